#!/usr/bin/env python3
"""Fails when a source file includes across a layer line (docs/architecture.md, "Layers").

    scripts/check-layers.py [--root DIR] [--build DIR] [lines] [cycles] [draws] [angles]

lines:  third-party libraries stay in their floor (Bullet inside engine/physics/bullet, SDL, OpenGL and
        OpenAL inside engine/backends), the physics face keeps Bullet out of its headers, each engine
        folder uses only the floors below it, the engine never includes the game, content or program,
        and the game and content never include the backends; the autoplay bot never reads the trace
        (app/trace/), and the engine's, game's and content's suites never include the program (app/),
        which they do not link.
        A folder of game/ includes only itself and the folders it links (the order in game/CMakeLists.txt).
        Each include is taken as the compiler resolved it: the build's dependency files (--build, default
        build/default, after a build) give every file a translation unit reached, so a relative include
        ("../weapons/shootter.h") or one through a macro counts where it lands.
cycles: the folders of game/ include each other without a cycle.
draws:  no full expression of engine/, game/, content/ or app/ draws two random numbers: the order in which
        a call's arguments are evaluated is the compiler's choice, so such a call builds a different scene
        on another compiler or processor.
angles: no file of engine/, game/, content/ or app/ but engine/backends/ and engine/core/portable_math calls
        the C library's atan2, atan, asin, acos or tan (std::, global or with an f or l), nor glm's atan,
        asin, acos, tan, eulerAngles, angle, pitch, yaw, roll, slerp or perspective, which reach them: they
        give different last bits on x86-64 and arm64, so a seeded run parts ways; engine::portable has
        the ones that agree everywhere (and engine::slerp, Camera::projectionMatrix use them).
With no argument, all four. Other tests and bench/ may use everything and are not checked.
"""

import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = None  # the build folder whose dependency files are read (set by main)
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

# A library's header by the text of its include or by the path the compiler found it at.
BULLET = re.compile(r"(^|/)(bt[A-Z]\w*\.h$|Bullet(Collision|Dynamics|SoftBody)/|LinearMath/|bullet/)")
DEVICES = re.compile(r"(^|/)(SDL2?/|SDL[\w]*\.h$|epoxy/|GL/|GLES\d*/|EGL/|AL/|al\.h$|alc\.h$|efx\.h$)")
PHYSICS_INSIDE = "engine/physics/bullet/"


def sources():
    for top in CHECKED + SUITES_BELOW_APP:
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix in (".h", ".hpp", ".cpp", ".cc") and path.is_file():
                yield path.relative_to(ROOT).as_posix()


def ours(path):
    """The path relative to the root when it is a file of the tree, else None."""
    try:
        rel = Path(os.path.normpath(path)).relative_to(ROOT).as_posix()
    except ValueError:
        return None
    return rel if rel.split("/", 1)[0] in OURS else None


def resolve(rel, quoted, target):
    """Where the compiler finds an include of rel: a quoted one beside the file first, then from the root
    (the one include folder of ours); a file of the tree as its path from the root, else the text."""
    places = ([(ROOT / rel).parent / target] if quoted else []) + [ROOT / target]
    for place in places:
        if place.is_file():
            found = ours(place)
            if found:
                return found
    return target


def includes(rel):
    """Each include of the file: its line, its text and the file it resolves to."""
    with open(ROOT / rel, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(2), resolve(rel, m.group(1) == '"', m.group(2))


def game_order():
    """Each folder of game/ and the folders it links, from game/CMakeLists.txt."""
    text = (ROOT / "game/CMakeLists.txt").read_text(encoding="utf-8")
    table = re.search(r"set\(game_order(.*?)\)", text, re.S)
    return {m.group(1): set(m.group(2).split()) for m in re.finditer(r'"(\w+):([^"]*)"', table.group(1) if table else "")}


def closure(direct):
    """What each key reaches through the table, itself left out."""
    reach = {}

    def walk(node, seen):
        for nxt in direct.get(node, ()):
            if nxt not in seen:
                seen.add(nxt)
                walk(nxt, seen)
        return seen

    for node in direct:
        reach[node] = walk(node, set()) - {node}
    return reach


ENGINE_REACH = closure(ENGINE_FLOORS)


def folder_fault(rel, target, game_reach):
    """Why a file of ours reaching another file of ours crosses a line, or None."""
    top = target.split("/", 1)[0]
    if rel.startswith(SUITES_BELOW_APP):  # a test may reach inside its layer; only the program is out
        return "a suite of the engine, game or content including app/, which it does not link" if top == "app" else None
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
            allowed = ENGINE_REACH.get(floor)
            if allowed is not None and used and used != floor and used not in allowed:
                return f"engine/{floor} including engine/{used}, a floor above or beside it"
    elif rel.startswith(("game/", "content/")):
        if target.startswith("engine/backends/"):
            return "the game including the engine's backends"
        if top == "app" or (rel.startswith("game/") and top == "content"):
            return f"{rel.split('/')[0]}/ including {top}/, a layer below it"
        if rel.startswith("game/") and top == "game" and rel.count("/") >= 2 and target.count("/") >= 2:
            here, there = rel.split("/")[1], target.split("/")[1]
            if here != there and here in game_reach and there not in game_reach[here]:
                return f"game/{here} including game/{there}, which it does not link (game/CMakeLists.txt)"
    elif rel.startswith("app/autoplay/"):
        if target.startswith("app/trace/"):
            return "the autoplay bot reading the trace (the shown screen is content/shown_screen.h)"
    return None


def library_fault(rel, target):
    """Why a file of ours reaching a library's header (its text, or its path as the compiler found it)
    crosses a line, or None."""
    if rel.startswith(SUITES_BELOW_APP):
        return None
    if BULLET.search(target) and not rel.startswith(PHYSICS_INSIDE):
        return "Bullet outside engine/physics/bullet"
    if DEVICES.search(target) and not rel.startswith("engine/backends/"):
        return "SDL, OpenGL or OpenAL outside engine/backends"
    return None


def compiled_units():
    """Each translation unit of ours the build compiled and every file it reached, as the compiler's
    dependency files list them: files of the tree by their path from the root, others as found."""
    units = {}
    if BUILD is None or not BUILD.is_dir():
        return units
    if (BUILD / "build.ninja").is_file():  # ninja keeps the dependencies in its own log
        out = subprocess.run(["ninja", "-C", str(BUILD), "-t", "deps"], capture_output=True, text=True).stdout
        lists = [block.splitlines()[1:] for block in out.split("\n\n") if block.strip()]
        lists = [[line.strip() for line in lines if line.strip()] for lines in lists]
    else:
        lists = []
        for depfile in BUILD.rglob("*.o.d"):
            text = depfile.read_text(encoding="utf-8", errors="replace").replace("\\\n", " ")
            rule = text.split(": ", 1)[1] if ": " in text else ""
            lists.append([p.replace("\\ ", " ") for p in re.split(r"(?<!\\)\s+", rule) if p])
    for deps in lists:
        paths = [d if os.path.isabs(d) else str(BUILD / d) for d in deps]
        unit = ours(paths[0]) if paths else None
        # a unit since moved or removed leaves its old dependency file behind
        if unit and unit.startswith(CHECKED + SUITES_BELOW_APP) and (ROOT / unit).is_file():
            units[unit] = [ours(p) or os.path.normpath(p) for p in paths[1:]]
    return units


def edges():
    """Every include of the checked files, resolved: (file, line, text, resolved)."""
    return [(rel, number, text, target) for rel in sources() for number, text, target in includes(rel)]


def check_lines():
    faults, faulty = [], set()  # faulty: files already told of, whose reach is not told again
    game_reach = closure(game_order())
    resolved = edges()
    for rel, number, text, target in resolved:
        why = folder_fault(rel, target, game_reach) if ours(ROOT / target) == target else library_fault(rel, text)
        if why:
            shown = text if text == target else f"{text} ({target})"
            faults.append(f"{rel}:{number}: includes {shown}: {why}")
            faulty.add(rel)
    units = compiled_units()
    if not units:
        faults.append(f"no dependency files of a build in {BUILD}: build first (cmake --build --preset default), "
                      "the check reads the includes as the compiler resolved them")
        return faults
    below = {}
    for rel, _, text, target in resolved:
        below.setdefault(rel, []).append((text, target))
    told = set()
    for unit, reached in sorted(units.items()):
        for target in reached:
            if target.split("/", 1)[0] in OURS:
                why = folder_fault(unit, target, game_reach)
            elif unit.startswith("engine/physics/") and BULLET.search(target):
                why = None  # the face's sources build the inside, whose headers show Bullet
            elif DEVICES.search(target) and unit.startswith(("app/", "fuzz/")):
                why = None  # the program may include the backends, whose sources show the devices
            else:
                why = library_fault(unit, target)
            way = route(below, unit, target, BULLET if BULLET.search(target) else DEVICES)
            if why and way and faulty.intersection(way):
                continue
            if why and (unit, why) not in told:  # a library's first header a unit reaches stands for the rest
                shown = "through " + " -> ".join(way[1:]) if way else "(an include only the compiler resolved)"
                faults.append(f"{unit}: reaches {target} {shown}: {why}")
                told.add((unit, why))
    return faults


def route(below, start, goal, library):
    """The files from start whose includes, read as text, lead to goal (or, for a library's header, to an
    include of that library), the include last; None when only the compiler resolved the way."""
    external = goal.split("/", 1)[0] not in OURS
    paths, seen = [[start]], {start}
    while paths:
        path = paths.pop(0)
        for text, nxt in below.get(path[-1], []):
            if nxt == goal or (external and nxt == text and library.search(text)):
                return path + [nxt]
            if nxt not in seen and nxt in below:
                seen.add(nxt)
                paths.append(path + [nxt])
    return None


def game_graph():
    graph = {}
    for rel, number, _, target in edges():
        if not rel.startswith("game/") or rel.count("/") < 2:
            continue
        here = rel.split("/")[1]
        graph.setdefault(here, {})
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


DRAW_METHODS = r"(?:range|value|insideUnitSphere|nextBits)"
GENERATOR = re.compile(r"\b(?:engine::)?Random\s*&?\s*(\w+)\s*[;,)=({]|\bauto\s*&\s*(\w+)\s*=\s*(?:engine::)?random\(\)")
# a helper whose whole body draws: `int draw(int a, int b) { return engine::random().range(a, b); }`
DRAW_HELPER = re.compile(r"\b(\w+)\s*\([^()]*\)\s*\{\s*return\s+(?:engine::)?random\(\)\s*\.\s*" + DRAW_METHODS)
CODE_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
CONTROL = re.compile(r"^\s*(?:(?:else\s+)?if|while|for|switch)\s*\(")


def blanked(text):
    """The code with comments and literals blanked out, its lines kept."""
    return CODE_NOISE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def full_expressions(code):
    """(offset, text) of each stretch of code that is one full expression or a part sequenced on its own:
    statements are split at ; { }, a control header from its statement, and at the top level of a
    statement at && || , ? and : (whose sides are evaluated in order)."""
    pieces, begin = [], 0
    for m in re.finditer(r"[;{}]", code):
        pieces.append((begin, code[begin:m.start()]))
        begin = m.end()
    pieces.append((begin, code[begin:]))
    out = []
    for at, piece in pieces:
        header = CONTROL.match(piece)
        if header:  # the condition is a full expression; the statement after it is another
            depth, i = 1, header.end()
            while i < len(piece) and depth:
                depth += {"(": 1, ")": -1}.get(piece[i], 0)
                i += 1
            out.append((at + header.end(), piece[header.end():i - 1]))
            at, piece = at + i, piece[i:]
        depth, begin = 0, 0
        i = 0
        while i < len(piece):
            c = piece[i]
            if c in "([":
                depth += 1
            elif c in ")]":
                depth -= 1
            elif depth == 0 and (piece.startswith(("&&", "||"), i) or c in ",?" or (c == ":" and not piece.startswith("::", i) and piece[i - 1:i] != ":")):
                out.append((at + begin, piece[begin:i]))
                begin = i + (2 if piece.startswith(("&&", "||"), i) else 1)
                i = begin
                continue
            i += 1
        out.append((at + begin, piece[begin:]))
    return out


def check_draws():
    faults = []
    for rel in sources():
        if rel.startswith(SUITES_BELOW_APP) or rel.startswith("engine/core/random"):
            continue
        code = blanked((ROOT / rel).read_text(encoding="utf-8", errors="replace"))
        names = {n for m in GENERATOR.finditer(code) for n in m.groups() if n}
        receivers = [r"(?:engine::)?random\(\)"] + [re.escape(n) for n in sorted(names)]
        draw = r"(?:\b(?:" + "|".join(receivers) + r")\s*(?:\.|->)\s*" + DRAW_METHODS + r"\s*\("
        helpers = {m.group(1) for m in DRAW_HELPER.finditer(code)}
        if helpers:
            draw += r"|(?<![\w.>:])(?:" + "|".join(sorted(helpers)) + r")\s*\("
        draw = re.compile(draw + ")")
        for at, text in full_expressions(code):
            found = list(draw.finditer(text))
            if len(found) > 1:
                line = code.count("\n", 0, at + found[1].start()) + 1
                faults.append(f"{rel}:{line}: {len(found)} random draws in one expression, in an order each "
                              "compiler picks: give each its own statement")
    return faults


ANGLE_CALL = re.compile(
    r"\bstd\s*::\s*(?:atan2|atan|asin|acos|tan)[fl]?\s*\("
    r"|(?<![\w.>:])(?:::\s*)?(?:atan2|atan|asin|acos|tan)[fl]?\s*\("
    r"|\bglm\s*::\s*(?:atan|asin|acos|tan|eulerAngles|angle|pitch|yaw|roll|slerp|perspective\w*)\s*\(")
ANGLES_ALLOWED = ("engine/backends/", "engine/core/portable_math.")


def check_angles():
    faults = []
    for rel in sources():
        if rel.startswith(SUITES_BELOW_APP) or rel.startswith(ANGLES_ALLOWED):
            continue
        code = blanked((ROOT / rel).read_text(encoding="utf-8", errors="replace"))
        for m in ANGLE_CALL.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            call = re.sub(r"\s+", "", m.group(0)).rstrip("(")
            faults.append(f"{rel}:{line}: {call} gives other bits on another processor: use "
                          "engine::portable's (engine/core/portable_math.h)")
    return faults


def main(argv):
    global ROOT, BUILD
    build = None
    while argv and argv[0] in ("--root", "--build") and len(argv) > 1:
        if argv[0] == "--root":
            ROOT = Path(argv[1]).resolve()
        else:
            build = Path(argv[1]).resolve()
        argv = argv[2:]
    BUILD = build or ROOT / "build/default"
    wanted = argv or ["lines", "cycles", "draws", "angles"]
    checks = {"lines": check_lines, "cycles": check_cycles, "draws": check_draws, "angles": check_angles}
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
