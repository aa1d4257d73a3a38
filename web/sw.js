// The site's offline copy: every file of one build, kept under that build's name and served from there, so
// that the game starts with no network after a first visit. A new build is a new sw.js (its name and file
// list are written in at build time): the browser installs it beside the old, and once it takes over, the
// old build's copy is deleted.
"use strict";
const BUILD = "@DEADLANE_BUILD@";
const FILES = @DEADLANE_FILES@;
const CACHE = "deadlane-" + BUILD;

self.addEventListener("install", (event) => {
  // "no-cache": the server confirms each file (a 304 when the browser already holds this build's bytes)
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("deadlane-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page's options ride in its address (?seed=3&trace): the copy is the one page.
  const key = url.pathname.endsWith("/") ? new URL("index.html", url).href : url.origin + url.pathname;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key))
    .then((hit) => hit || fetch(request)));
});
