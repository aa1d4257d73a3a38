// End-to-end test of the browser build in real browsers, on a phone's screen (844x390 CSS pixels, device
// pixel ratio 3, touch), then on other phones and a tablet (their tap targets and safe areas): the system's
// Chromium (headless) and Debian's Firefox ESR (in a window: it draws WebGL2 only there; under Xvfb when
// there is no display). It reads what the game shows through the trace
// the page prints to the console (the desktop's JSON lines), and taps the controls where the trace says
// they are. The site is served by scripts/web-serve.py, as scripts/web.sh serves it.
//
//     node tests/web/e2e.js SITE_DIR ARTEFACT_DIR
//
// Browsers: $DEADLANE_E2E_BROWSERS (default "chromium,firefox"); Chromium is the one on PATH (or
// $CHROMIUM), Firefox $FIREFOX or firefox-esr on PATH; nothing is downloaded. A browser that is not
// installed, or Firefox with no display to open a window on, is skipped with the reason. Prints
// "N passed, N failed".
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync, spawn } = require("child_process");
const puppeteer = require("puppeteer-core");

const site = path.resolve(process.argv[2] || "build/web/site");
const artefacts = path.resolve(process.argv[3] || "build/web/e2e");
fs.mkdirSync(artefacts, { recursive: true });
const CSS_W = 844, CSS_H = 390, DPR = 3;
/// seconds a step may take on a software GPU before it fails
const PATIENCE = Number(process.env.DEADLANE_E2E_PATIENCE || 240);
/// ms after the run's end at which the page is reloaded (the first reload comes at once)
const RELOAD_DELAYS = [150, 600];
const GAME_DIR = "/home/web_user/.local/share/deadlane";
/// a seed whose road puts a blocker in the car's lane about 12 s into a run the player does not steer
const CRASH_SEED = 4;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function onPath(names) {
  for (const name of names) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) {}
  }
  return null;
}

/// scripts/web-serve.py on `port` (0: any); resolves to { port, stop() }.
function serve(root, port = 0) {
  const child = spawn("python3", [path.join(__dirname, "../../scripts/web-serve.py"), root, "--port", String(port)],
                      { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /serving http:\/\/[^:]+:(\d+)\//.exec(out);
      if (m) resolve({ port: Number(m[1]), stop: () => new Promise((r) => {
        if (child.exitCode !== null || child.signalCode !== null) { r(); return; }
        child.once("exit", r);
        child.kill();
      }) });
    });
    child.once("exit", (code) => reject(new Error(`web-serve.py ended (${code}): ${out}`)));
  });
}

// The phones and the tablet the page is tried on, in CSS pixels, with the edges each keeps for its notch,
// rounded corners and home indicator (safe-area insets).
const SIZES = [
  { name: "844x390 at 3", w: 844, h: 390, dpr: 3, safe: { left: 47, right: 47, top: 0, bottom: 21 } },
  { name: "667x375 at 2", w: 667, h: 375, dpr: 2, safe: { left: 0, right: 0, top: 0, bottom: 0 } },
  { name: "932x430 at 3", w: 932, h: 430, dpr: 3, safe: { left: 59, right: 59, top: 0, bottom: 21 } },
  { name: "800x360 at 3 (20:9)", w: 800, h: 360, dpr: 3, safe: { left: 32, right: 0, top: 0, bottom: 0 } },
  { name: "1024x768 tablet at 2", w: 1024, h: 768, dpr: 2, safe: { left: 0, right: 0, top: 0, bottom: 20 } },
];
/// CSS pixels: the least touch target each way
const MIN_TAP = 44;

/// The touch areas of a "controls" trace line in CSS pixels, top-left origin: [{name, x, y, w, h}].
function tapTargets(line, size) {
  const [sw, sh] = line.screen;
  const k = size.w / sw;
  return Object.keys(line.at).map((name) => {
    const [cx, cy] = line.at[name];
    const [tw, th] = (line.touch && line.touch[name]) || [0, 0];
    return { name, x: (cx - tw / 2) * k, y: (sh - cy - th / 2) * k, w: tw * k, h: th * k };
  });
}

/// Every tap target of the line at least MIN_TAP each way, inside the screen, apart from every other,
/// and (`inside`) inside the safe area; a list of what is wrong.
function tapTargetFaults(line, size, inside) {
  const targets = tapTargets(line, size), faults = [];
  const eps = 0.5;
  for (const t of targets) {
    if (t.w < MIN_TAP - eps || t.h < MIN_TAP - eps) faults.push(`${t.name} ${t.w.toFixed(0)}x${t.h.toFixed(0)}`);
    if (t.x < -eps || t.y < -eps || t.x + t.w > size.w + eps || t.y + t.h > size.h + eps) faults.push(`${t.name} off the screen`);
    if (inside && (t.x < size.safe.left - eps || t.x + t.w > size.w - size.safe.right + eps ||
                   t.y + t.h > size.h - size.safe.bottom + eps))
      faults.push(`${t.name} in the safe area's insets`);
  }
  for (let i = 0; i < targets.length; ++i)
    for (let j = i + 1; j < targets.length; ++j) {
      const a = targets[i], b = targets[j];
      if (a.x < b.x + b.w - eps && b.x < a.x + a.w - eps && a.y < b.y + b.h - eps && b.y < a.y + a.h - eps)
        faults.push(`${a.name} meets ${b.name}`);
    }
  return faults;
}

const results = [];
let prefix = "";
function check(name, ok, detail) {
  results.push({ name: prefix + name, ok: !!ok });
  console.log(`${ok ? "ok" : "FAILED"}  ${prefix}${name}${detail ? "  (" + detail + ")" : ""}`);
}
function skip(name, why) {
  console.log(`skipped  ${name}: ${why}`);
}

class Trace {
  constructor() { this.lines = []; this.other = []; this.waiters = []; }
  add(text) {
    if (text.startsWith("{\"t\":")) {
      try { this.lines.push(JSON.parse(text)); } catch (e) { this.other.push(text); }
    } else {
      this.other.push(text);
    }
    for (const w of this.waiters.slice()) w();
  }
  mark() { return this.lines.length; }
  find(pick, from = 0) { for (let i = from; i < this.lines.length; ++i) if (pick(this.lines[i])) return this.lines[i]; return null; }
  last(pick, from = 0) { for (let i = this.lines.length - 1; i >= from; --i) if (pick(this.lines[i])) return this.lines[i]; return null; }
  count(pick, from = 0) { let n = 0; for (let i = from; i < this.lines.length; ++i) if (pick(this.lines[i])) ++n; return n; }
  /// The first line from `from` on that pick accepts, once it comes.
  wait(what, pick, from = 0, seconds = PATIENCE) {
    return new Promise((resolve, reject) => {
      const tryNow = () => {
        const found = this.find(pick, from);
        if (!found) return false;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== tryNow);
        resolve(found);
        return true;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== tryNow);
        reject(new Error(`no ${what} within ${seconds} s`));
      }, seconds * 1000);
      if (!tryNow()) this.waiters.push(tryNow);
    });
  }
  /// Resolves when the page's own (non-trace) console says something matching re.
  waitText(what, re, seconds = PATIENCE) {
    return new Promise((resolve, reject) => {
      const tryNow = () => {
        const found = this.other.find((t) => re.test(t));
        if (!found) return false;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== tryNow);
        resolve(found);
        return true;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== tryNow);
        reject(new Error(`no ${what} within ${seconds} s`));
      }, seconds * 1000);
      if (!tryNow()) this.waiters.push(tryNow);
    });
  }
}

const isLog = (re) => (l) => l.ev === "log" && re.test(l.text);
const FIRST_FRAME = isLog(/first frame shown/);
const isState = (l) => l.ev === "state" && l.car;

/// A page of the game with its trace; `driver` knows the browser's ways of touching and tilting.
class GamePage {
  constructor(driver, page, name) {
    this.driver = driver;
    this.page = page;
    this.name = name;
    this.trace = new Trace();
    const log = fs.createWriteStream(path.join(artefacts, `${driver.name}-${name}-console.log`));
    page.on("console", (m) => { const t = m.text(); log.write(t + "\n"); this.trace.add(t); });
    page.on("pageerror", (e) => { log.write("pageerror: " + e.message + "\n"); this.trace.add("pageerror: " + e.message); });
    this.encodings = {};
    page.on("response", (r) => {
      const file = path.basename(new URL(r.url()).pathname);
      this.encodings[file] = r.headers()["content-encoding"] || "identity";
    });
  }
  async open(url) {
    await this.driver.phone(this, true);
    await this.page.goto(url);
    return this.trace.wait("first frame", FIRST_FRAME);
  }
  async reload() {
    this.trace.lines.length = 0;
    this.trace.other.length = 0;
    await this.page.reload();
    return this.trace.wait("first frame after a reload", FIRST_FRAME);
  }
  shot(name) { return this.page.screenshot({ path: path.join(artefacts, `${this.driver.name}-${name}.png`) }); }
  /// A finger down at CSS pixels (x, y), held a little, then up.
  async tapAt(x, y) {
    await this.page.bringToFront();
    await this.page.touchscreen.touchStart(x, y);
    await sleep(150);
    await this.page.touchscreen.touchEnd();
  }
  /// Taps where the trace says the control is.
  async tap(name, from = 0) {
    const line = await this.trace.wait(`control ${name}`, (l) => l.ev === "controls" && l.at[name], from);
    const [w, h] = line.screen;
    const view = this.page.viewport() || { width: CSS_W, height: CSS_H };
    await this.tapAt(line.at[name][0] * view.width / w, (h - line.at[name][1]) * view.height / h);
  }
  /// The pause overlay's buttons (engine/backends/sdl/pause_menu.cpp): Resume in the middle, Quit below.
  tapResume() { return this.tapAt(CSS_W / 2, CSS_H / 2); }
  tapQuit() { return this.tapAt(CSS_W / 2, CSS_H * 0.67); }
  /// Makes the page read as hidden (or shown again) and tells it, as the browser does when the player
  /// switches away.
  setHidden(hidden) {
    return this.page.evaluate((h) => {
      Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
      Object.defineProperty(document, "hidden", { value: h, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  }
  async startRun() {
    const mark = this.trace.mark();
    await this.tap("Start");
    await this.trace.wait("the game screen", (l) => l.ev === "screen" && l.name === "game", mark);
    await this.trace.wait("the run's controls", (l) => l.ev === "controls" && l.at.Shoot, mark);
  }
  /// Plays on for `states` state lines (game seconds; the fuel's clock, which the record counts, starts
  /// about 1 s after the game screen), then pauses with the pause button and quits to the
  /// start screen: the run ends as at the fuel's end. Resolves to the stored record's line, or null.
  async quitRun(states) {
    const mark = this.trace.mark();
    for (let i = 0; i < states; ++i) await this.trace.wait("a state line", isState, this.trace.mark());
    await this.pauseButton();
    await this.trace.wait("the pause", isLog(/^paused/), mark, 30);
    const end = this.trace.mark();
    await this.tapQuit();
    return this.trace.wait("the record stored", (l) => l.ev === "setting" && l.key === "Time", end, 30).catch(() => null);
  }
  async pauseButton() {
    const box = await this.page.evaluate(() => {
      const b = document.getElementById("pause");
      const r = b.getBoundingClientRect();
      return { shown: getComputedStyle(b).display !== "none", x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    if (box.shown) await this.tapAt(box.x, box.y);
    else await this.page.keyboard.press("Escape");
    return box.shown;
  }
  stored() {
    return this.page.evaluate((dir) => new Promise((resolve) => {
      const out = { local: {}, idb: {} };
      try {
        for (let i = 0; i < localStorage.length; ++i) {
          const k = localStorage.key(i);
          out.local[k] = localStorage.getItem(k);
        }
      } catch (e) {}
      const open = indexedDB.open(dir);
      open.onerror = () => resolve(out);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) { resolve(out); return; }
        const store = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA");
        const all = store.openCursor();
        all.onsuccess = () => {
          const c = all.result;
          if (!c) { db.close(); resolve(out); return; }
          const v = c.value;
          out.idb[c.key] = { t: v.timestamp ? new Date(v.timestamp).getTime() : 0,
                             text: v.contents ? new TextDecoder().decode(v.contents) : null };
          c.continue();
        };
        all.onerror = () => resolve(out);
      };
    }), GAME_DIR);
  }
  shownRecord() {
    const l = this.trace.last((x) => x.ev === "label" && /RecordBox\/Time$/.test(x.path));
    return l && l.text;
  }
}

const chromium = {
  name: "chromium",
  // ServiceWorkerRegistration.update() takes 60 s here: under the DevTools protocol's attachment the new
  // worker waits that long before it starts (Firefox takes a second)
  holdsNewServiceWorkers: "under the DevTools protocol Chromium holds a new service worker 60 s before it starts; checked in Firefox",
  find() { return process.env.CHROMIUM || onPath(["chromium", "chromium-browser", "google-chrome"]); },
  async launch(exe, extraArgs = []) {
    const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--autoplay-policy=no-user-gesture-required", ...extraArgs];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
    return puppeteer.launch({ executablePath: exe, headless: true, args,
                              userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "deadlane-e2e-")) });
  },
  async phone(game, landscape) {
    await game.page.setViewport({ width: landscape ? CSS_W : CSS_H, height: landscape ? CSS_H : CSS_W,
                                  deviceScaleFactor: DPR, isMobile: true, hasTouch: true, isLandscape: landscape });
  },
  /// The motion sensors are overridden before the page asks for them: Chromium looks for sensors once,
  /// when the page starts listening to devicemotion. The phone starts level.
  async sensors(game, origin) {
    const cdp = await game.page.createCDPSession();
    game.cdp = cdp;
    game.overridden = new Set();
    await this.tilt(game, 0);
    await cdp.send("Browser.grantPermissions", { origin, permissions: ["sensors"] });
  },
  /// Tilt right by `degrees`, as a phone turned anticlockwise into landscape reads it: gravity along the
  /// device's -y.
  async tilt(game, degrees) {
    const g = 9.8, a = degrees * Math.PI / 180;
    const readings = { accelerometer: { x: 0, y: g * Math.sin(a), z: g * Math.cos(a) },
                       "linear-acceleration": { x: 0, y: 0, z: 0 }, gyroscope: { x: 0, y: 0, z: 0 } };
    for (const [type, xyz] of Object.entries(readings)) {
      if (!game.overridden.has(type)) await game.cdp.send("Emulation.setSensorOverrideEnabled", { enabled: true, type });
      game.overridden.add(type);
      await game.cdp.send("Emulation.setSensorOverrideReadings", { type, reading: { xyz } });
    }
  },
};

const firefox = {
  name: "firefox",
  find() { return process.env.FIREFOX || onPath(["firefox-esr", "firefox"]); },
  launch(exe) {
    return puppeteer.launch({
      browser: "firefox", executablePath: exe, headless: false,
      extraPrefsFirefox: {
        "dom.w3c_touch_events.enabled": 1,      // touch events, as on a phone
        "media.autoplay.default": 0,            // sound may start without a gesture
        "media.autoplay.block-webaudio": false,
        "full-screen-api.enabled": false,       // a full-screen window would change the page's size
      },
    });
  },
  async phone(game, landscape) {
    await game.page.setViewport({ width: landscape ? CSS_W : CSS_H, height: landscape ? CSS_H : CSS_W,
                                  deviceScaleFactor: DPR, hasTouch: true });
  },
  async sensors(game) { await this.tilt(game, 0); },
  /// Firefox has no sensor emulation: the page is sent the device motion events a phone would send, as
  /// the screen's rotation (0 in a desktop window) makes them read.
  async tilt(game, degrees) {
    await game.page.evaluate((deg) => {
      const g = 9.8, a = deg * Math.PI / 180, angle = (screen.orientation && screen.orientation.angle) || 0;
      const right = { 0: [-1, 0], 90: [0, 1], 180: [1, 0], 270: [0, -1] }[angle] || [-1, 0];
      const send = () => window.dispatchEvent(new DeviceMotionEvent("devicemotion", {
        accelerationIncludingGravity: { x: right[0] * g * Math.sin(a), y: right[1] * g * Math.sin(a), z: g * Math.cos(a) },
        acceleration: { x: 0, y: 0, z: 0 }, rotationRate: { alpha: 0, beta: 0, gamma: 0 }, interval: 16 }));
      clearInterval(window.deadlaneMotion);
      send();
      window.deadlaneMotion = setInterval(send, 100);
    }, degrees).catch(() => {});
  },
};

/// A page of the game in `context`; the main one has the phone's motion sensors.
async function newGame(driver, context, name, origin) {
  const page = await context.newPage();
  const game = new GamePage(driver, page, name);
  await driver.phone(game, true);
  if (origin) await driver.sensors(game, origin);
  return game;
}

/// The main path of a player, in one page: start, tilt, shoot, pause in every way a phone pauses, quit
/// with a record, reload at once, a damaged settings file, a run to its crash and a new record, watching it.
async function mainPath(driver, browser, url, origin) {
  const game = await newGame(driver, browser.defaultBrowserContext(), "main", origin);
  // Each haptic pulse the page asks of the phone, as navigator.vibrate hears it.
  await game.page.evaluateOnNewDocument(() => {
    window.vibrations = [];
    Object.defineProperty(Navigator.prototype, "vibrate", { configurable: true,
      value: (ms) => { window.vibrations.push(ms); return true; } });
  });
  const started = Date.now();
  const first = await game.open(url);
  check("the game draws its first frame", first, `${((Date.now() - started) / 1000).toFixed(1)} s after the page was asked for; ${first.text}`);
  const canvas = await game.page.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height]; });
  check("the canvas fills the screen at the device's pixel ratio", canvas[0] === CSS_W * DPR && canvas[1] === CSS_H * DPR, canvas.join("x"));
  check("the site's files come gzipped", game.encodings["deadlane.wasm"] === "gzip" && game.encodings["deadlane.js"] === "gzip",
        `wasm ${game.encodings["deadlane.wasm"]}, js ${game.encodings["deadlane.js"]}`);
  const icons = await game.page.evaluate(async () => {
    const manifest = await (await fetch("manifest.webmanifest")).json();
    const want = manifest.icons.filter((i) => i.type === "image/png").map((i) => ({ src: i.src, size: i.sizes, purpose: i.purpose }));
    want.push({ src: document.querySelector("link[rel=apple-touch-icon]").getAttribute("href"), size: "180x180" });
    const got = [];
    for (const w of want) {
      const img = new Image();
      img.src = w.src;
      await img.decode().catch(() => {});
      got.push(`${w.src} ${img.naturalWidth}x${img.naturalHeight}${w.size === img.naturalWidth + "x" + img.naturalHeight ? "" : " (want " + w.size + ")"}`);
    }
    return { got, maskable: want.some((w) => w.purpose === "maskable") };
  });
  check("the manifest's PNG icons (and the apple-touch-icon) load at their sizes",
        icons.maskable && icons.got.length >= 4 && icons.got.every((g) => !/want/.test(g)), icons.got.join(", "));
  const firstControls = await game.trace.wait("the start screen's controls", (l) => l.ev === "controls" && l.at.Start);
  const firstFaults = tapTargetFaults(firstControls, { w: CSS_W, h: CSS_H }, false);
  check("the start screen's tap targets are 44 CSS px or more and apart", firstFaults.length === 0, firstFaults.join("; "));
  await game.shot("start");

  await game.startRun();
  check("tapping START starts a run", true);

  const trace = game.trace;
  const before = await trace.wait("a state line", isState, trace.mark());
  await driver.tilt(game, 30);
  await trace.wait("a state line", isState, trace.mark());
  const after = await trace.wait("a state line", isState, trace.mark());
  check("tilting the phone right moves the car right", after.car[0] > before.car[0] + 1,
        `x ${before.car[0].toFixed(2)} -> ${after.car[0].toFixed(2)}`);
  await driver.tilt(game, 0);
  await game.shot("run");

  let mark = trace.mark();
  await game.tap("Shoot", 0);
  const shot = await trace.wait("a shot", (l) => l.ev === "label" && /BulletText$/.test(l.path) && l.text === "49", mark, 30)
    .catch(() => null);
  check("the fire button fires (50 bullets -> 49)", shot);

  // The touch screen's pause button: a proper tap target, inside the screen, and it pauses.
  const button = await game.page.evaluate(() => {
    const b = document.getElementById("pause");
    const r = b.getBoundingClientRect();
    return { shown: getComputedStyle(b).display !== "none", w: r.width, h: r.height, x: r.x, y: r.y };
  });
  check("a touch screen shows a pause button of at least 44x44 CSS px inside the screen during a run",
        button.shown && button.w >= 44 && button.h >= 44 && button.x >= 0 && button.y >= 0 &&
        button.x + button.w <= CSS_W && button.y + button.h <= CSS_H, JSON.stringify(button));
  mark = trace.mark();
  await game.pauseButton();
  const byButton = await trace.wait("the pause", isLog(/^paused/), mark, 30).catch(() => null);
  const states = trace.mark();
  await sleep(1500);
  const hiddenButton = await game.page.evaluate(() => getComputedStyle(document.getElementById("pause")).display);
  check("the pause button pauses the run (no game second passes)", byButton && trace.count(isState, states) === 0 &&
        trace.find(isLog(/page: the pause button/), mark), byButton && byButton.text);
  check("the pause button hides while paused", hiddenButton === "none", hiddenButton);
  await game.shot("paused");
  mark = trace.mark();
  await game.tapResume();
  const resumed = await trace.wait("the resume", isLog(/^resumed/), mark, 30).catch(() => null);
  check("Resume on the pause overlay goes on with the run", resumed && await trace.wait("a state line", isState, mark, 30).catch(() => null));

  // Upright: the turn cover, and the run stands still behind it; back in landscape it waits on the overlay.
  mark = trace.mark();
  await driver.phone(game, false);
  const upright = await trace.wait("the pause when upright", isLog(/page: the phone was turned upright/), mark, 30).catch(() => null);
  const uprightStates = trace.mark();
  await sleep(2500);
  const turn = await game.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  check("turned upright mid-run, the page asks to turn the phone and the run pauses",
        upright && turn === "flex" && trace.count(isState, uprightStates) === 0,
        `cover ${turn}, ${trace.count(isState, uprightStates)} game seconds passed`);
  await game.shot("run-upright");
  await driver.phone(game, true);
  await sleep(1500);
  check("turned back, the run waits on the pause overlay", trace.count(isState, uprightStates) === 0 &&
        !trace.find(isLog(/^resumed/), mark));
  await game.shot("run-upright-back");
  mark = trace.mark();
  await game.tapResume();
  await trace.wait("the resume", isLog(/^resumed/), mark, 30).catch(() => null);

  // Hidden: the sound suspends with the run, and on return the run waits on the overlay.
  await sleep(300);
  const soundBefore = await game.page.evaluate(() => Module.deadlanePage.soundStates());
  const soundOut = soundBefore.some((s) => s === "running");
  mark = trace.mark();
  await game.setHidden(true);
  const hidden = await trace.wait("the pause when hidden", isLog(/page: the page was hidden/), mark, 30).catch(() => null);
  const hiddenStates = trace.mark();
  await sleep(1500);
  const soundHidden = await game.page.evaluate(() => Module.deadlanePage.soundStates());
  check("hidden, the run pauses and the sound suspends", hidden && trace.count(isState, hiddenStates) === 0 &&
        soundHidden.length > 0 && soundHidden.every((s) => s !== "running"), `sound ${soundHidden.join(",")}`);
  await game.setHidden(false);
  await sleep(1200);
  const soundBack = await game.page.evaluate(() => Module.deadlanePage.soundStates());
  check("shown again, the run waits on the pause overlay, silent", trace.count(isState, hiddenStates) === 0 &&
        soundBack.every((s) => s !== "running"), `sound ${soundBack.join(",")}`);
  mark = trace.mark();
  await game.tapResume();
  await trace.wait("the resume", isLog(/^resumed/), mark, 30).catch(() => null);
  const soundOn = await game.page.waitForFunction(() => Module.deadlanePage.soundStates().some((s) => s === "running"),
                                                  { timeout: 5000 }).then(() => null).catch(() => null) ||
                  await game.page.evaluate(() => Module.deadlanePage.soundStates());
  // (a browser with no sound device here, as Firefox under Xvfb, never runs its sound at all)
  check("Resume brings the sound back", !soundOut || soundOn.some((s) => s === "running"),
        soundOut ? `sound ${soundOn.join(",")}` : `no sound output in this browser here: ${soundBefore.join(",")} all along`);

  // Blur (a notification pulled down, another window): the run pauses.
  mark = trace.mark();
  await game.page.evaluate(() => window.dispatchEvent(new Event("blur")));
  const blurred = await trace.wait("the pause on blur", isLog(/page: the page lost the focus/), mark, 30).catch(() => null);
  check("losing the focus pauses the run", blurred);

  // Quit to start from the overlay: the run ends as at the fuel's end, its record stored; a reload at
  // once keeps it.
  const end = trace.mark();
  await game.tapQuit();
  const record = await trace.wait("the record stored", (l) => l.ev === "setting" && l.key === "Time", end, 60).catch(() => null);
  check("Quit to start ends the run and stores the record", record && record.value > 0, record && `Time ${record.value}`);
  await game.reload();
  check("a reload at once after the run's end keeps the record", record && game.shownRecord() === `Time: ${record.value}`,
        game.shownRecord());

  // A damaged settings file: the game sets it aside, starts from the backup and runs. The file is damaged
  // from a page of the site without the game, which would write its own copy back as it goes.
  await game.page.goto(`${origin}/icon.svg`);
  await sleep(300);
  const corrupted = await game.page.evaluate((dir) => new Promise((resolve) => {
    const open = indexedDB.open(dir);
    open.onerror = () => resolve("cannot open " + dir);
    open.onsuccess = () => {
      const db = open.result;
      const store = db.transaction("FILE_DATA", "readwrite").objectStore("FILE_DATA");
      const key = dir + "/settings.json";
      const get = store.get(key);
      get.onsuccess = () => {
        if (!get.result) { resolve("no " + key); return; }
        const entry = get.result;
        entry.contents = new TextEncoder().encode("{\"version\": 1, \"Time\": 12, trunc");
        entry.timestamp = new Date();
        localStorage.removeItem("deadlane:" + key);  // the quick copy is lost too
        const put = store.put(entry, key);
        put.onsuccess = () => { db.close(); resolve("ok"); };
        put.onerror = () => resolve("cannot write");
      };
    };
  }), GAME_DIR);
  check("the stored settings file can be damaged for the test", corrupted === "ok", corrupted);
  trace.lines.length = 0;
  await game.page.goto(url.replace(/seed=\d+/, `seed=${CRASH_SEED}`));
  await trace.wait("first frame after the damage", FIRST_FRAME);
  const setAside = trace.find((l) => l.ev === "log" && /settings\.json\.bad/.test(l.text) && /settings\.json\.bak/.test(l.text));
  check("the damaged file is set aside and the backup taken, as the trace says", setAside, setAside && setAside.text);
  mark = trace.mark();
  await game.tap("Start");
  const running = await trace.wait("a run after the damage", (l) => l.ev === "screen" && l.name === "game", mark, 60).catch(() => null);
  check("the game runs after the damage", running);
  await game.shot("after-damage");

  // The run goes on, unsteered, into a blocker: the crash's pulse, and any before it, vibrate the phone.
  const crash = await trace.wait("the crash", (l) => l.ev === "haptic" && l.kind === "crash", mark, 90).catch(() => null);
  await sleep(300);
  const haptics = trace.lines.filter((l) => l.ev === "haptic");
  const pulses = haptics.map((l) => Math.round(l.seconds * 1000));
  const vibrations = await game.page.evaluate(() => window.vibrations);
  check("each haptic pulse of the trace vibrates the phone",
        crash && JSON.stringify(pulses) === JSON.stringify(vibrations),
        `${pulses.length} pulses (${haptics.map((l) => l.kind).join(" ")}), navigator.vibrate ${JSON.stringify(vibrations)}`);

  // The run is the longest yet: its record is stored, and the run is kept to be watched (in IndexedDB alone,
  // written back after the save: a reload at once may come before it).
  const best = await trace.wait("the new record", (l) => l.ev === "setting" && l.key === "Time", mark, 30).catch(() => null);
  let replay = null;
  for (let i = 0; i < 20 && !replay; ++i) {
    await sleep(500);
    replay = (await game.stored()).idb[GAME_DIR + "/best-run.replay"];
  }
  const kept = replay && replay.text && replay.text.split("\n").slice(0, 2).join(" | ");
  check("the record run is kept as a replay in browser storage", best && kept && /#@replay 1 /.test(kept),
        `${best ? "Time " + best.value : "no record"}; ${kept || "no best-run.replay"}`);
  await game.reload();

  // WATCH BEST RUN plays the kept run; a tap leaves it at any moment, back to the start screen.
  mark = trace.mark();
  await game.tap("WatchBest");
  const watching = await trace.wait("the watch", isLog(/watching the best run/), mark, 60).catch(() => null);
  check("WATCH BEST RUN starts the kept run", watching);
  await trace.wait("the watched run's game screen", (l) => l.ev === "screen" && l.name === "game", mark, 120).catch(() => null);
  await game.shot("watching");
  mark = trace.mark();
  let left = null;
  for (let i = 0; i < 30 && !left; ++i) {
    await game.tapAt(CSS_W / 2, CSS_H / 2);
    left = await trace.wait("back to the game", isLog(/replay: the game/), mark, 1).catch(() => null);
  }
  const again = left && await trace.wait("the start screen again", (l) => l.ev === "controls" && l.at.WatchBest, mark, 60)
    .catch(() => null);
  check("a tap leaves the watched run for the start screen, the record as it was",
        again && best && game.shownRecord() === `Time: ${best.value}`, game.shownRecord());
  return game;
}

/// Each phone and the tablet, their safe-area insets emulated: the game logs the page's safe area, and the
/// start screen's and the run's tap targets are 44 CSS px or more and apart, the run's inside the safe
/// area. A page load a size, in a profile of its own.
async function everySize(driver, browser, url, origin) {
  if (driver !== chromium) {
    skip(`${driver.name}: tap targets and safe areas at every size`,
         "the safe-area insets are emulated through the DevTools protocol (Chromium only); checked in Chromium");
    return;
  }
  const context = await browser.createBrowserContext();
  try {
    const game = await newGame(driver, context, "sizes", origin);
    const trace = game.trace;
    for (const [i, size] of SIZES.entries()) {
      await game.page.setViewport({ width: size.w, height: size.h, deviceScaleFactor: size.dpr, isMobile: true,
                                    hasTouch: true, isLandscape: true });
      await game.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: size.safe });
      trace.lines.length = 0;
      if (i === 0) await game.page.goto(url);
      else await game.page.reload();
      await trace.wait(`first frame at ${size.name}`, FIRST_FRAME);
      const { left, right, top, bottom } = size.safe;
      if (left || right || top || bottom) {
        const said = await trace.wait(`the safe area at ${size.name}`, isLog(/safe area/), 0, 10).catch(() => null);
        check(`at ${size.name} the game reads the page's safe area`,
              said && said.text.includes(`safe area ${left} ${right} ${top} ${bottom} `), said && said.text);
      }
      const px = [size.w * size.dpr, size.h * size.dpr];
      const onScreen = (l) => l.ev === "controls" && l.screen[0] === px[0] && l.screen[1] === px[1];
      const start = await trace.wait(`the start screen's controls at ${size.name}`, (l) => onScreen(l) && l.at.Start);
      const startFaults = tapTargetFaults(start, size, false);
      check(`at ${size.name} the start screen's tap targets are 44 CSS px or more and apart`, startFaults.length === 0,
            startFaults.join("; ") || Object.keys(start.at).join(", "));
      await game.shot(`start-${size.w}x${size.h}`);
      const mark = trace.mark();
      await game.tap("Start");
      const run = await trace.wait(`the run's controls at ${size.name}`, (l) => onScreen(l) && l.at.Shoot, mark, 60)
        .catch(() => null);
      const runFaults = run ? tapTargetFaults(run, size, true) : ["no run"];
      check(`at ${size.name} the run's tap targets are 44 CSS px or more, apart and inside the safe area`,
            runFaults.length === 0, runFaults.join("; ") || Object.keys(run.at).join(", "));
      await sleep(1000);  // into the fade
      await game.shot(`run-${size.w}x${size.h}`);
    }
  } finally {
    await context.close();
  }
}

/// A reload `delay` ms after a run's end, in a profile of its own; with `stalled`, IndexedDB never takes
/// a write (as when the tab is killed before its write-back finishes): the quick copy alone keeps the record.
async function reloadAfter(driver, browser, url, delay, stalled) {
  const context = await browser.createBrowserContext();
  try {
    const game = await newGame(driver, context, `reload-${delay}`);
    if (stalled)
      await game.page.evaluateOnNewDocument(() => {
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
          if (mode === "readwrite" && /deadlane/.test(this.name)) throw new DOMException("stalled for the test", "AbortError");
          return transaction.call(this, stores, mode, ...rest);
        };
      });
    await game.open(url);
    await game.startRun();
    const record = await game.quitRun(6);
    if (delay) await sleep(delay);
    await game.reload();
    check(`a reload ${delay} ms after the run's end keeps the record${stalled ? ", with IndexedDB taking no write" : ""}`, record && game.shownRecord() === `Time: ${record.value}`,
          `${record ? "stored Time " + record.value : "no record stored"}, shown ${game.shownRecord()}`);
  } finally {
    await context.close();
  }
}

/// Two tabs of one profile: the second says so and writes nothing; the first stores a record and is
/// closed at once; the second takes over, goes to the background, and a third tab still finds the record.
async function twoTabs(driver, browser, url, origin) {
  const context = await browser.createBrowserContext();
  try {
    const a = await newGame(driver, context, "tab-a");
    await a.open(url);
    const b = await newGame(driver, context, "tab-b");
    await b.open(url);
    const inMemory = b.trace.find(isLog(/in use by another running game/));
    const notice = await b.page.evaluate(() => {
      const n = document.getElementById("notice");
      return getComputedStyle(n).display !== "none" ? n.textContent : "";
    });
    check("a second tab says plainly that the game is open in another tab", inMemory && /open in another tab/.test(notice), notice);
    await b.shot("second-tab");
    const beforeB = await b.stored();
    await b.setHidden(true);
    await sleep(800);
    await b.setHidden(false);
    const afterB = await b.stored();
    check("the second tab writes nothing (hidden and shown again)", JSON.stringify(beforeB) === JSON.stringify(afterB));

    await a.page.bringToFront();
    await a.startRun();
    const record = await a.quitRun(6);
    await a.page.close();
    await b.page.bringToFront();
    const handed = await b.trace.wait("the hand-over", isLog(/this one keeps the settings now/), 0, 30).catch(() => null);
    check("closing the first tab hands the game on to the second", handed, handed && handed.text);
    await b.setHidden(true);
    await sleep(800);
    await b.setHidden(false);
    const c = await newGame(driver, context, "tab-c");
    await c.open(url);
    const stored = await c.stored();
    const file = stored.idb[GAME_DIR + "/settings.json"], backup = stored.idb[GAME_DIR + "/settings.json.bak"];
    fs.writeFileSync(path.join(artefacts, `${driver.name}-tabs-storage.json`), JSON.stringify(stored, null, 1));
    check("a tab closed at once after its record keeps it, and the tab that took over writes no stale files",
          record && c.shownRecord() === `Time: ${record.value}` && file && new RegExp(`"Time": *${record.value}\\b`).test(file.text) && backup,
          `${record ? "stored Time " + record.value : "no record stored"}, the next tab shows ${c.shownRecord()}; ` +
          `settings.json ${file ? "kept" : "lost"}, settings.json.bak ${backup ? "kept" : "lost"}`);
  } finally {
    await context.close();
  }
}

/// The same without Web Locks (a page served over plain http from another machine has none): the
/// second tab still keeps nothing, and takes over when the first closes.
async function twoTabsWithoutLocks(driver, browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const noLocks = () => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined, configurable: true });
    const tabs = [];
    for (const name of ["lease-a", "lease-b"]) {
      const game = await newGame(driver, context, name);
      await game.page.evaluateOnNewDocument(noLocks);
      await game.open(url);
      tabs.push(game);
    }
    const [a, b] = tabs;
    check("without Web Locks, a second tab still keeps nothing", a.trace.find(isLog(/^settings: /)) === null &&
          b.trace.find(isLog(/in use by another running game/)));
    await a.page.close();
    await b.page.bringToFront();
    const handed = await b.trace.wait("the hand-over", isLog(/this one keeps the settings now/), 0, 30).catch(() => null);
    check("without Web Locks, closing the first tab hands the game on", handed);
  } finally {
    await context.close();
  }
}

/// What a device without WebAssembly, WebGL2 or storage is shown (each simulated in the page).
async function cannotRun(driver, browser, url) {
  const cases = [
    ["no WebAssembly", "WebAssembly", () => { delete window.WebAssembly; }],
    ["no WebGL2 context", "WebGL 2", () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    }],
    ["storage refused", "refuses the game storage", () => {
      const refuse = () => { throw new DOMException("The operation is insecure.", "SecurityError"); };
      Object.defineProperty(window, "indexedDB", { get: () => ({ open: refuse }), configurable: true });
      Object.defineProperty(window, "localStorage", { get: refuse, configurable: true });
    }],
  ];
  const context = await browser.createBrowserContext();
  try {
    for (const [what, says, inject] of cases) {
      const page = await context.newPage();
      const game = new GamePage(driver, page, what.replace(/ /g, "-"));
      await driver.phone(game, true);
      await page.evaluateOnNewDocument(inject);
      await page.goto(url);
      const shown = await page.waitForFunction(() => {
        const c = document.getElementById("cannot");
        return getComputedStyle(c).display !== "none" && c.textContent;
      }, { timeout: PATIENCE * 1000 }).then((h) => h.jsonValue()).catch(() => "");
      await game.shot(`cannot-${what.replace(/ /g, "-")}`);
      check(`${what}: the page says what is missing and what to try`, shown.includes(says) && /Try|try|Update|Turn on|allow/.test(shown),
            shown.replace(/\s+/g, " ").slice(0, 90));
      if (what === "storage refused") {
        const clicked = await page.evaluate(() => { const b = document.querySelector("#cannot button"); b.click(); return getComputedStyle(document.getElementById("cannot")).display; });
        const first = await game.trace.wait("first frame", FIRST_FRAME, 0, 60).catch(() => null);
        check("storage refused: the player can play without saving", clicked === "none" && first);
      }
      await page.close();
    }
  } finally {
    await context.close();
  }
}

/// A new build on the server (written into the folder it serves): the next visit installs its copy and
/// drops the old one, the visit after it plays the new build; then, with no server at all, the game still
/// starts. Stops `server`.
async function offline(game, server, served) {
  const controlled = await game.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                                                     { timeout: 60000 }).then(() => true).catch(() => false);
  check("the service worker takes charge of the page after the first visit", controlled);
  const old = (await game.page.evaluate(() => caches.keys()))[0];
  if (game.driver.holdsNewServiceWorkers) {
    skip(`${game.driver.name}: a new build replaces the offline copy`, game.driver.holdsNewServiceWorkers);
  } else {
    await nextBuild(game, served, old);
  }
  await server.stop();
  let first = null;
  try {
    first = await game.reload();
  } catch (e) {}
  const now = await game.page.evaluate(() => caches.keys());
  check("after a visit the game starts offline, from the copy named by the build",
        first && now.length === 1 && /^deadlane-[0-9a-f]{16}$/.test(now[0]), `caches ${now.join(",")}`);
  await game.shot("offline");
}

async function nextBuild(game, served, old) {
  fs.appendFileSync(path.join(served, "index.html"), "<!-- the next build -->\n");
  execFileSync("python3", [path.join(__dirname, "../../web/tools/finish_site.py"), path.join(__dirname, "../../web/sw.js"), served]);
  await game.reload();
  const replaced = await game.page.waitForFunction((was) => caches.keys().then((k) => k.length === 1 && k[0] !== was ? k[0] : null),
                                                   { timeout: 60000, polling: 250 }, old).then((h) => h.jsonValue()).catch(() => null);
  await game.reload();
  const html = await game.page.content();
  check("a new build replaces the offline copy", replaced && html.includes("the next build"), `${old} -> ${replaced || "not replaced"}`);
}

async function runBrowser(driver, exe) {
  prefix = `${driver.name}: `;
  const t0 = Date.now();
  // a copy of the site, which the offline test turns into the next build
  const served = fs.mkdtempSync(path.join(os.tmpdir(), "deadlane-site-"));
  fs.cpSync(site, served, { recursive: true, preserveTimestamps: true });
  let server = await serve(served);
  const origin = `http://127.0.0.1:${server.port}`;
  const url = `${origin}/index.html?trace&seed=1`;
  const browser = await driver.launch(exe);
  try {
    console.log(`== ${driver.name} ${await browser.version()}`);
    let lap = Date.now();
    const timed = async (what, step) => {
      const result = await step();
      console.log(`   (${what}: ${((Date.now() - lap) / 1000).toFixed(0)} s)`);
      lap = Date.now();
      return result;
    };
    // DEADLANE_E2E_ONLY=tabs (or main, reload, cannot, sizes) runs that part alone
    const only = process.env.DEADLANE_E2E_ONLY;
    const part = (name) => !only || only.split(",").includes(name);
    const main = part("main") ? await timed("a player's path", () => mainPath(driver, browser, url, origin)) : null;
    if (part("reload"))
      for (const [i, delay] of RELOAD_DELAYS.entries())
        await timed(`reload ${delay} ms after`, () => reloadAfter(driver, browser, url, delay, i === 0));
    if (part("tabs")) await timed("two tabs", () => twoTabs(driver, browser, url, origin));
    if (part("tabs")) await timed("two tabs without Web Locks", () => twoTabsWithoutLocks(driver, browser, url));
    if (part("cannot")) await timed("what cannot run", () => cannotRun(driver, browser, url));
    if (part("sizes")) await timed("every size", () => everySize(driver, browser, url, origin));
    if (main) await timed("a new build, offline", () => offline(main, server, served));
  } catch (e) {
    check("the test ran to its end", false, e.stack || e.message);
  } finally {
    await browser.close().catch(() => {});
    await server.stop().catch(() => {});
    fs.rmSync(served, { recursive: true, force: true });
  }
  if (driver === chromium) {
    // a browser with WebGL turned off, for real
    server = await serve(site);
    const off = await driver.launch(exe, ["--disable-webgl", "--disable-webgl2"]);
    try {
      const page = await off.newPage();
      await page.goto(`http://127.0.0.1:${server.port}/index.html`);
      const shown = await page.waitForFunction(() => {
        const c = document.getElementById("cannot");
        return getComputedStyle(c).display !== "none" && c.textContent;
      }, { timeout: 60000 }).then((h) => h.jsonValue()).catch(() => "");
      check("with WebGL turned off the page says so and what to try", /WebGL 2/.test(shown), shown.replace(/\s+/g, " ").slice(0, 90));
    } finally {
      await off.close().catch(() => {});
      await server.stop().catch(() => {});
    }
  }
  console.log(`== ${driver.name}: ${((Date.now() - t0) / 1000).toFixed(0)} s`);
}

function sizes() {
  const parts = [];
  for (const f of ["deadlane.wasm", "deadlane.js", "deadlane.data", "index.html"]) {
    const file = path.join(site, f);
    if (!fs.existsSync(file)) continue;
    const raw = fs.statSync(file).size;
    const gz = fs.existsSync(file + ".gz") ? fs.statSync(file + ".gz").size : raw;
    parts.push(`${f} ${(gz / 1024).toFixed(0)} KB gzip (${(raw / 1024).toFixed(0)} KB)`);
  }
  console.log(`download: ${parts.join(", ")}`);
}

async function main() {
  sizes();
  const wanted = (process.env.DEADLANE_E2E_BROWSERS || "chromium,firefox").split(",").map((s) => s.trim()).filter(Boolean);
  for (const driver of [chromium, firefox].filter((d) => wanted.includes(d.name))) {
    const exe = driver.find();
    if (!exe) { skip(driver.name, "not installed"); continue; }
    if (driver === firefox && !process.env.DISPLAY) { skip(driver.name, "no display to open its window on (install xvfb)"); continue; }
    await runBrowser(driver, exe);
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`screenshots and the console in ${artefacts}`);
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
