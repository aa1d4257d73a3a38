// End-to-end test of the browser build in the system's Chromium, on a phone's screen (844x390 CSS pixels,
// device pixel ratio 3, touch), then on other phones and a tablet (their tap targets and safe areas). It reads what the game shows through the trace the page prints to the
// console (the desktop's JSON lines), and taps the controls where the trace says they are.
//
//     node tests/web/e2e.js SITE_DIR ARTEFACT_DIR
//
// Chromium is the one on PATH (or $CHROMIUM); nothing is downloaded. Prints "N passed, N failed".
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const { execFileSync } = require("child_process");
const puppeteer = require("puppeteer-core");

const site = path.resolve(process.argv[2] || "build/web/site");
const artefacts = path.resolve(process.argv[3] || "build/web/e2e");
fs.mkdirSync(artefacts, { recursive: true });
const CSS_W = 844, CSS_H = 390, DPR = 3;
/// seconds a step may take on a software GPU before it fails
const PATIENCE = Number(process.env.DEADLANE_E2E_PATIENCE || 240);

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) {}
  }
  throw new Error("no chromium on PATH (install Debian's chromium or set CHROMIUM)");
}

function serve(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                  ".data": "application/octet-stream", ".svg": "image/svg+xml",
                  ".webmanifest": "application/manifest+json" };
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const results = [];
function check(name, ok, detail) {
  results.push({ name, ok: !!ok });
  console.log(`${ok ? "ok" : "FAILED"}  ${name}${detail ? "  (" + detail + ")" : ""}`);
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

async function main() {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/index.html?trace&seed=1`;
  const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  const profile = fs.mkdtempSync(path.join(require("os").tmpdir(), "deadlane-e2e-"));
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                                           userDataDir: profile });
  let trace = new Trace();
  const consoleLog = fs.createWriteStream(path.join(artefacts, "console.log"));
  try {
    const page = await browser.newPage();
    page.on("console", (m) => { const t = m.text(); consoleLog.write(t + "\n"); trace.add(t); });
    page.on("pageerror", (e) => { consoleLog.write("pageerror: " + e.message + "\n"); trace.add("pageerror: " + e.message); });
    await page.setViewport({ width: CSS_W, height: CSS_H, deviceScaleFactor: DPR, isMobile: true,
                             hasTouch: true, isLandscape: true });
    const cdp = await page.createCDPSession();

    // The motion sensors are overridden before the page asks for them: Chromium looks for sensors once,
    // when the page starts listening to devicemotion. The phone starts level.
    const g = 9.8;
    const overridden = new Set();
    const sensor = async (type, xyz) => {
      if (!overridden.has(type)) await cdp.send("Emulation.setSensorOverrideEnabled", { enabled: true, type });
      overridden.add(type);
      await cdp.send("Emulation.setSensorOverrideReadings", { type, reading: { xyz } });
    };
    await sensor("accelerometer", { x: 0, y: 0, z: g });
    await sensor("linear-acceleration", { x: 0, y: 0, z: 0 });
    await sensor("gyroscope", { x: 0, y: 0, z: 0 });

    await cdp.send("Browser.grantPermissions", { origin: new URL(url).origin, permissions: ["sensors"] });

    // Each haptic pulse the page asks of the phone, as navigator.vibrate hears it.
    await page.evaluateOnNewDocument(() => {
      window.vibrations = [];
      Object.defineProperty(Navigator.prototype, "vibrate", { configurable: true,
        value: (ms) => { window.vibrations.push(ms); return true; } });
    });

    const started = Date.now();
    await page.goto(url);
    const first = await trace.wait("first frame", (l) => l.ev === "log" && /first frame shown/.test(l.text));
    check("the game draws its first frame", first, `${((Date.now() - started) / 1000).toFixed(1)} s after the page was asked for; ${first.text}`);
    const canvas = await page.evaluate(() => { const c = document.getElementById("canvas"); return [c.width, c.height]; });
    check("the canvas fills the screen at the device's pixel ratio", canvas[0] === CSS_W * DPR && canvas[1] === CSS_H * DPR, canvas.join("x"));
    const firstControls = await trace.wait("the start screen's controls", (l) => l.ev === "controls" && l.at.Start);
    const firstFaults = tapTargetFaults(firstControls, SIZES[0], false);
    check("the start screen's tap targets are 44 CSS px or more and apart", firstFaults.length === 0, firstFaults.join("; "));
    await page.screenshot({ path: path.join(artefacts, "start.png") });

    // Taps where the trace says the control is: finger down, a frame or more, finger up.
    const tap = async (name, from = 0) => {
      const line = await trace.wait(`control ${name}`, (l) => l.ev === "controls" && l.at[name], from);
      const [w, h] = line.screen;
      const view = page.viewport();
      const x = line.at[name][0] * view.width / w, y = (h - line.at[name][1]) * view.height / h;
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
      await new Promise((r) => setTimeout(r, 150));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    };

    let mark = trace.mark();
    await tap("Start");
    await trace.wait("the game screen", (l) => l.ev === "screen" && l.name === "game", mark);
    check("tapping START starts a run", true);
    await trace.wait("the run's controls", (l) => l.ev === "controls" && l.at.Shoot, mark);

    // Tilt right, as a phone turned anticlockwise into landscape reads it: gravity along the device's -y.
    const stateAfter = (m) => trace.wait("a state line", (l) => l.ev === "state" && l.car, m);
    const before = await stateAfter(trace.mark());
    const angle = 30 * Math.PI / 180;
    await sensor("accelerometer", { x: 0, y: g * Math.sin(angle), z: g * Math.cos(angle) });
    mark = trace.mark();
    await stateAfter(mark);
    const after = await stateAfter(trace.mark());
    check("tilting the phone right moves the car right", after.car[0] > before.car[0] + 1,
          `x ${before.car[0].toFixed(2)} -> ${after.car[0].toFixed(2)}`);
    await page.screenshot({ path: path.join(artefacts, "run.png") });

    mark = trace.mark();
    await tap("Shoot", 0);
    const shot = await trace.wait("a shot", (l) => l.ev === "label" && /BulletText$/.test(l.path) && l.text === "49", mark, 30)
      .catch(() => null);
    check("the fire button fires (50 bullets -> 49)", shot);

    // The run ends (a crash or the fuel); the record is stored.
    const record = await trace.wait("the end of the run", (l) => l.ev === "setting" && l.key === "Time", mark);
    // the results card, once it has counted up the time played
    await trace.wait("the results card", (l) => l.ev === "label" && /finalCount\/Card\/Average$/.test(l.path), mark, 60)
      .catch(() => null);
    await page.screenshot({ path: path.join(artefacts, "game-over.png") });
    check("the run's end stores the record", record && record.value > 0, record && `Time ${record.value}`);
    // the record, written back to browser storage after the save (and on visibilitychange)
    await new Promise((r) => setTimeout(r, 1500));
    const pulses = trace.lines.filter((l) => l.ev === "haptic").map((l) => Math.round(l.seconds * 1000));
    const vibrations = await page.evaluate(() => window.vibrations);
    check("each haptic pulse of the trace vibrates the phone", JSON.stringify(pulses) === JSON.stringify(vibrations),
          `${pulses.length} pulses (${trace.lines.filter((l) => l.ev === "haptic").map((l) => l.kind).join(" ")}), ` +
          `navigator.vibrate ${JSON.stringify(vibrations)}`);
    const kept = await page.evaluate(() => new Promise((resolve) => {
      const dir = "/home/web_user/.local/share/deadlane";
      const open = indexedDB.open(dir);
      open.onerror = () => resolve(null);
      open.onsuccess = () => {
        const get = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").get(dir + "/best-run.replay");
        get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents).split("\n").slice(0, 2).join(" | ") : null);
        get.onerror = () => resolve(null);
      };
    }));
    check("the record run is kept as a replay in browser storage", kept && /#@replay 1 /.test(kept), kept);

    trace.lines.length = 0;
    await page.reload();
    await trace.wait("first frame after a reload", (l) => l.ev === "log" && /first frame shown/.test(l.text));
    const shown = trace.last((l) => l.ev === "label" && /RecordBox\/Time$/.test(l.path));
    check("after a reload the start screen shows the stored record", record && shown && shown.text === `Time: ${record.value}`,
          shown && shown.text);

    // WATCH BEST RUN plays the kept run; a tap leaves it at any moment, back to the start screen.
    mark = trace.mark();
    await tap("WatchBest");
    const watching = await trace.wait("the watch", (l) => l.ev === "log" && /watching the best run/.test(l.text), mark, 60)
      .catch(() => null);
    check("WATCH BEST RUN starts the kept run", watching);
    await trace.wait("the watched run's game screen", (l) => l.ev === "screen" && l.name === "game", mark, 120).catch(() => null);
    await page.screenshot({ path: path.join(artefacts, "watching.png") });
    mark = trace.mark();
    let left = null;
    for (let i = 0; i < 30 && !left; ++i) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: CSS_W / 2, y: CSS_H / 2, id: 2 }] });
      await new Promise((r) => setTimeout(r, 150));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      left = await trace.wait("back to the game", (l) => l.ev === "log" && /replay: the game/.test(l.text), mark, 1).catch(() => null);
    }
    const again = left && await trace.wait("the start screen again", (l) => l.ev === "controls" && l.at.WatchBest, mark, 60).catch(() => null);
    const stillShown = trace.last((l) => l.ev === "label" && /RecordBox\/Time$/.test(l.path));
    check("a tap leaves the watched run for the start screen, the record as it was",
          again && stillShown && record && stillShown.text === `Time: ${record.value}`, stillShown && stillShown.text);

    // A damaged settings file: the game sets it aside, starts from the backup and runs.
    const corrupted = await page.evaluate(() => new Promise((resolve) => {
      const dir = "/home/web_user/.local/share/deadlane";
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
          const put = store.put(entry, key);
          put.onsuccess = () => resolve("ok");
          put.onerror = () => resolve("cannot write");
        };
      };
    }));
    check("the stored settings file can be damaged for the test", corrupted === "ok", corrupted);
    trace.lines.length = 0;
    await page.reload();
    await trace.wait("first frame after the damage", (l) => l.ev === "log" && /first frame shown/.test(l.text));
    const setAside = trace.find((l) => l.ev === "log" && /settings\.json\.bad/.test(l.text) && /settings\.json\.bak/.test(l.text));
    check("the damaged file is set aside and the backup taken, as the trace says", setAside, setAside && setAside.text);
    mark = trace.mark();
    await tap("Start");
    const running = await trace.wait("a run after the damage", (l) => l.ev === "screen" && l.name === "game", mark, 60).catch(() => null);
    check("the game runs after the damage", running);
    await page.screenshot({ path: path.join(artefacts, "after-damage.png") });

    // Each phone and the tablet: the start screen's and the run's tap targets, from a fresh page.
    for (const size of SIZES) {
      await page.setViewport({ width: size.w, height: size.h, deviceScaleFactor: size.dpr, isMobile: true,
                               hasTouch: true, isLandscape: true });
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: size.safe }).catch(() => null);
      trace.lines.length = 0;
      await page.reload();
      await trace.wait(`first frame at ${size.name}`, (l) => l.ev === "log" && /first frame shown/.test(l.text));
      const { left, right, top, bottom } = size.safe;
      if (left || right || top || bottom) {
        const said = await trace.wait(`the safe area at ${size.name}`, (l) => l.ev === "log" && /safe area/.test(l.text), 0, 10)
          .catch(() => null);
        check(`at ${size.name} the game reads the page's safe area`,
              said && said.text.includes(`safe area ${left} ${right} ${top} ${bottom} `), said && said.text);
      }
      const px = [size.w * size.dpr, size.h * size.dpr];
      const onScreen = (l) => l.ev === "controls" && l.screen[0] === px[0] && l.screen[1] === px[1];
      const start = await trace.wait(`the start screen's controls at ${size.name}`, (l) => onScreen(l) && l.at.Start);
      const startFaults = tapTargetFaults(start, size, false);
      check(`at ${size.name} the start screen's tap targets are 44 CSS px or more and apart`, startFaults.length === 0,
            startFaults.join("; ") || Object.keys(start.at).join(", "));
      await page.screenshot({ path: path.join(artefacts, `start-${size.w}x${size.h}.png`) });
      const mark = trace.mark();
      await tap("Start");
      const run = await trace.wait(`the run's controls at ${size.name}`, (l) => onScreen(l) && l.at.Shoot, mark, 60)
        .catch(() => null);
      const runFaults = run ? tapTargetFaults(run, size, true) : ["no run"];
      check(`at ${size.name} the run's tap targets are 44 CSS px or more, apart and inside the safe area`,
            runFaults.length === 0, runFaults.join("; ") || Object.keys(run.at).join(", "));
      await new Promise((r) => setTimeout(r, 2000));  // the fade in
      await page.screenshot({ path: path.join(artefacts, `run-${size.w}x${size.h}.png`) });
    }
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} }).catch(() => null);

    // Held upright, the phone is asked to turn: the HUD is laid out for landscape.
    await page.setViewport({ width: CSS_H, height: CSS_W, deviceScaleFactor: DPR, isMobile: true, hasTouch: true,
                             isLandscape: false });
    const turn = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
    check("in portrait the page asks to turn the phone", turn === "flex", turn);
    await page.screenshot({ path: path.join(artefacts, "portrait.png") });
  } catch (e) {
    check("the test ran to its end", false, e.message);
  } finally {
    await browser.close();
    server.close();
    consoleLog.end();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`screenshots and the console in ${artefacts}`);
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
