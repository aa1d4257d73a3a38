// Figures of the browser build on a phone's screen in the system's Chromium (not a test): time to the
// first frame, CPU time per frame (the game's frame on the page's thread: simulation, building the frame
// and issuing WebGL calls), and the trace of a seeded autoplay run at a fixed frame time, for comparing
// with the desktop's headless run of the same seed.
//
//     node tests/web/figures.js SITE_DIR OUT_DIR [GAME_SECONDS]
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");
const http = require("http");

const site = path.resolve(process.argv[2] || "build/web/site");
const out = path.resolve(process.argv[3] || "build/web/figures");
const seconds = Number(process.argv[4] || 40);
fs.mkdirSync(out, { recursive: true });

const chromium = process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const server = http.createServer((req, res) => {
  const rel = new URL(req.url, "http://x").pathname.replace(/^\/+/, "") || "index.html";
  const file = path.join(site, rel);
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { "Content-Type": file.endsWith(".wasm") ? "application/wasm" : file.endsWith(".html") ? "text/html" : "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});

server.listen(0, "127.0.0.1", async () => {
  const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
  const trace = fs.createWriteStream(path.join(out, "web-trace.jsonl"));
  const bench = [];
  let done;
  const finished = new Promise((r) => (done = r));
  let firstFrame = null;
  const asked = Date.now();
  page.on("console", (m) => {
    const t = m.text();
    if (/^first frame shown/.test(t)) firstFrame = { log: t, sincePageAsked: (Date.now() - asked) / 1000 };
    if (/^bench: /.test(t)) bench.push(t);
    if (!t.startsWith("{\"t\":")) return;
    trace.write(t + "\n");
    const l = JSON.parse(t);
    if (l.ev === "state" && l.t >= seconds) done();
  });
  const port = server.address().port;
  await page.goto(`http://127.0.0.1:${port}/index.html?trace&autoplay&bench&seed=1&dt=0.016666666666666666`);
  await Promise.race([finished, new Promise((r) => setTimeout(r, 900 * 1000))]);
  await page.screenshot({ path: path.join(out, "autoplay.png") });
  await browser.close();
  server.close();
  trace.end();
  const report = { firstFrame, bench };
  fs.writeFileSync(path.join(out, "figures.json"), JSON.stringify(report, null, 2));
  console.log(JSON.stringify(report, null, 2));
});
