#!/usr/bin/env python3
"""clang-tidy 14 (the checks in .clang-tidy) over the game's own sources, engine/, game/, content/ and app/,
as the build compiles them; fails on any finding.

    scripts/tidy.py [--build DIR] [--jobs N]

A unit that passed is not checked again until it, a file it includes (the build's dependency file says
which) or the configuration changes: a stamp of each is kept in DIR/tidy-passed (default build/default).
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CHECKED = ("engine", "game", "content", "app")


def depends(build, entry):
    """The files the unit's compilation read, from its dependency file; just the source without one."""
    words = entry["command"].split()
    output = words[words.index("-o") + 1] if "-o" in words[:-1] else entry.get("output", "")
    depfile = Path(entry["directory"]) / (output + ".d")
    if not depfile.is_file():
        return [entry["file"]]
    text = depfile.read_text(encoding="utf-8", errors="replace").replace("\\\n", " ")
    return [p for p in text.split(": ", 1)[-1].split() if p]


def stamp(build, entry, config):
    h = hashlib.sha256(config + entry["command"].encode())
    for path in sorted(set(depends(build, entry))):
        try:
            h.update(path.encode() + Path(path).read_bytes())
        except OSError:
            h.update(path.encode())
    return h.hexdigest()


def main(argv):
    build, jobs = ROOT / "build/default", min(os.cpu_count() or 1, 4)
    while argv:
        if argv[0] == "--build" and len(argv) > 1:
            build, argv = Path(argv[1]).resolve(), argv[2:]
        elif argv[0] == "--jobs" and len(argv) > 1:
            jobs, argv = int(argv[1]), argv[2:]
        else:
            print(__doc__.strip(), file=sys.stderr)
            return 2
    tidy = shutil.which("clang-tidy-14") or shutil.which("clang-tidy")
    if not tidy:
        print("tidy: clang-tidy 14 is not installed (scripts/install-deps.sh)", file=sys.stderr)
        return 1
    commands = build / "compile_commands.json"
    if not commands.is_file():
        print(f"tidy: no {commands}: configure and build first (cmake --preset default)", file=sys.stderr)
        return 1
    config = (ROOT / ".clang-tidy").read_bytes()
    units = [e for e in json.loads(commands.read_text())
             if Path(e["file"]).resolve().is_relative_to(ROOT)
             and Path(e["file"]).resolve().relative_to(ROOT).parts[0] in CHECKED]
    passed_dir = build / "tidy-passed"
    passed_dir.mkdir(exist_ok=True)

    def check(entry):
        key = stamp(build, entry, config)
        if (passed_dir / key).exists():
            return entry["file"], True, ""
        run = subprocess.run([tidy, "-p", str(build), "--quiet", entry["file"]], capture_output=True, text=True)
        ok = run.returncode == 0 and "warning:" not in run.stdout and "error:" not in run.stdout
        if ok:
            (passed_dir / key).touch()
        return entry["file"], ok, run.stdout + ("" if ok else run.stderr)

    start = time.monotonic()
    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(check, units))
    failed = [(f, out) for f, ok, out in results if not ok]
    for f, out in failed:
        print(out.strip(), file=sys.stderr)
    print(f"tidy: {len(units) - len(failed)} of {len(units)} units clean in {time.monotonic() - start:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
