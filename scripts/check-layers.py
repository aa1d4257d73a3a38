#!/usr/bin/env python3
"""Fails when a source file includes across a layer line (docs/architecture.md, "Layers").

    scripts/check-layers.py [lines] [cycles]

lines:  third-party libraries stay in their floor (Bullet inside engine/physics/bullet, SDL, OpenGL and
        OpenAL inside engine/backends), the physics face keeps Bullet out of its headers, each engine
        folder uses only the floors below it, the engine never includes the game, content or program,
        and the game and content never include the backends; the autoplay bot never reads the trace
        (app/trace/), and the engine's, game's and content's suites never include the program (app/),
        which they do not link.
cycles: the folders of game/ include each other without a cycle.
With no argument, both. Other tests and bench/ may use everything and are not checked.
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CHECKED = ("engine", "game", "content", "app", "fuzz")
OURS = CHECKED + ("tests", "bench")
# Suites that link the layers below the program only.
SUITES_BELOW_APP = ("tests/engine", "tests/game", "tests/content")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# What each engine folder may include of the engine, besides itself.
ENGINE_FLOORS = {
    "core": set(),
    "object": {"core"},
    "physics": {"core", "object"},
    "render": {"core", "object"},
    "audio": {"core", "object"},
    "input": {"core", "object"},
    "ui": {"core", "object", "render", "input"},
    "platform": {"core", "object"},
    "backends": {"core", "object", "physics", "render", "audio", "ui", "input", "platform"},
}

BULLET = re.compile(r"^(bt[A-Z]\w*\.h|Bullet(Collision|Dynamics|SoftBody)/|LinearMath/)")
DEVICES = re.compile(r"^(SDL2?/|SDL[\w]*\.h$|epoxy/|GL/|GLES\d*/|EGL/|AL/|al\.h$|alc\.h$|efx\.h$)")
PHYSICS_INSIDE = "engine/physics/bullet/"


def sources():
    for top in CHECKED + SUITES_BELOW_APP:
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix in (".h", ".hpp", ".cpp", ".cc") and path.is_file():
                yield path.relative_to(ROOT).as_posix()


def includes(rel):
    with open(ROOT / rel, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(2)


def line_faults(rel, target):
    """Why including target from rel crosses a line, or None."""
    top = target.split("/", 1)[0]
    if rel.startswith(SUITES_BELOW_APP):  # a test may reach inside its layer; only the program is out
        return "a suite of the engine, game or content including app/, which it does not link" if top == "app" else None
    if top not in OURS:  # a library's header, whichever quotes it is written with
        if BULLET.match(target) and not rel.startswith(PHYSICS_INSIDE):
            return "Bullet outside engine/physics/bullet"
        if DEVICES.match(target) and not rel.startswith("engine/backends/"):
            return "SDL, OpenGL or OpenAL outside engine/backends"
        return None
    if target.startswith(PHYSICS_INSIDE):
        if not rel.startswith("engine/physics/"):
            return "the Bullet side of engine/physics, from outside it"
        if rel.endswith(".h") and not rel.startswith(PHYSICS_INSIDE):
            return "a public physics header showing its Bullet side"
    if rel.startswith("engine/"):
        if top in ("game", "content", "app"):
            return f"the engine including {top}/"
        if top == "engine":
            floor = rel.split("/")[1]
            used = target.split("/")[1] if target.count("/") >= 2 else ""
            allowed = ENGINE_FLOORS.get(floor)
            if allowed is not None and used and used != floor and used not in allowed:
                return f"engine/{floor} including engine/{used}, a floor above or beside it"
    elif rel.startswith(("game/", "content/")):
        if target.startswith("engine/backends/"):
            return "the game including the engine's backends"
        if top == "app" or (rel.startswith("game/") and top == "content"):
            return f"{rel.split('/')[0]}/ including {top}/, a layer below it"
    elif rel.startswith("app/autoplay/"):
        if target.startswith("app/trace/"):
            return "the autoplay bot reading the trace (the shown screen is content/shown_screen.h)"
    return None


def check_lines():
    faults = []
    for rel in sources():
        for number, target in includes(rel):
            why = line_faults(rel, target)
            if why:
                faults.append(f"{rel}:{number}: includes {target}: {why}")
    return faults


def game_graph():
    graph = {}
    for rel in sources():
        if not rel.startswith("game/") or rel.count("/") < 2:
            continue
        here = rel.split("/")[1]
        graph.setdefault(here, {})
        for number, target in includes(rel):
            parts = target.split("/")
            if parts[0] != "game" or len(parts) < 3 or parts[1] == here:
                continue
            graph[here].setdefault(parts[1], f"{rel}:{number}")
    return graph


def check_cycles():
    """Every cycle found by a depth-first walk, each with one include that makes each of its arrows."""
    graph = game_graph()
    faults, state, path = [], {}, []

    def walk(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == "open":
                cycle = path[path.index(nxt):] + [nxt]
                arrows = [f"    {a} -> {b}  ({graph[a][b]})" for a, b in zip(cycle, cycle[1:])]
                faults.append("game/ folders form a cycle: " + " -> ".join(cycle) + "\n" + "\n".join(arrows))
            elif nxt not in state:
                walk(nxt)
        path.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            walk(node)
    return faults


def main(argv):
    wanted = argv or ["lines", "cycles"]
    checks = {"lines": check_lines, "cycles": check_cycles}
    unknown = [w for w in wanted if w not in checks]
    if unknown:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = [fault for w in wanted for fault in checks[w]()]
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check-layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print(f"check-layers: {' and '.join(wanted)} hold")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
