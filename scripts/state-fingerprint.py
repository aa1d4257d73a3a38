#!/usr/bin/env python3
"""Prints the fingerprint of a trace's state lines, as the determinism suite takes it (FNV-1a, 64 bits).

    scripts/state-fingerprint.py TRACE.jsonl
    scripts/state-fingerprint.py --pinned     the runs the determinism suite pins: "SEED SECONDS FINGERPRINT"
"""

import json
import re
import sys
from pathlib import Path

SOAK = Path(__file__).resolve().parent.parent / "tests/app/soak"


def fingerprint(path):
    h = 1469598103934665603
    with open(path, "rb") as f:
        for line in f:
            if json.loads(line).get("ev") != "state":
                continue
            for byte in line.rstrip(b"\n") + b"\n":
                h = ((h ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return format(h, "x")


def pinned():
    """determinism.golden: the summary, then "(seed S, T s of autoplay; ...)"; seeds.golden: a run a line."""
    golden = (SOAK / "determinism.golden").read_text()
    fp = re.search(r"fingerprint ([0-9a-f]+)", golden).group(1)
    seed, seconds = re.search(r"\(seed (\d+), (\d+) s of autoplay", golden).groups()
    runs = [(seed, seconds, fp)]
    seeds = SOAK / "seeds.golden"
    if seeds.exists():
        for m in re.finditer(r"^seed (\d+), (\d+) s: \d+ state lines, fingerprint ([0-9a-f]+)$", seeds.read_text(), re.M):
            runs.append(m.groups())
    return runs


if __name__ == "__main__":
    if sys.argv[1:] == ["--pinned"]:
        for run in pinned():
            print(" ".join(run))
        sys.exit(0)
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    print(fingerprint(sys.argv[1]))
