#!/usr/bin/env python3
"""The layer check against a small tree of planted back-includes, compiled for its dependency files as
the real build is: each planted include is caught where it is written (relative, from the root, through
a macro or a header), and the includes the layers allow pass. Then its check of random draws, against
expressions that draw twice in an order the compiler picks and statements that draw in order.

    tests/scripts/check_layers_test.py [COMPILER]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parents[2] / "scripts/check-layers.py"
COMPILER = sys.argv[1] if len(sys.argv) > 1 else "g++"

# The headers of the tree, and what they include.
HEADERS = {
    "engine/core/log.h": "",
    "engine/object/object.h": '#include "engine/core/log.h"',
    "engine/physics/bullet/bullet_scene.h": "#include <btBulletDynamicsCommon.h>",
    "engine/physics/physics.h": '#include "bullet/bullet_scene.h"',
    "engine/backends/gl/gl_api.h": "#include <SDL2/SDL.h>",
    "game/pool/pool.h": '#include "engine/object/object.h"',
    "game/zombies/zombies_behaviour.h": '#include "../pool/pool.h"',
    "game/zombies/hit_events.h": '#include "../weapons/shootter.h"',
    "game/weapons/shootter.h": '#include "game/zombies/zombies_behaviour.h"',
    "content/scene.h": '#include "game/weapons/shootter.h"',
    "app/cli/options.h": "",
    "app/trace/trace_writer.h": "",
}
GAME_ORDER = 'set(game_order\n    "pool:"\n    "zombies: pool"\n    "weapons: zombies pool")\n'

# Each planted source: its text, and the fault expected (where, and a part of the reason), or None.
PLANTED = [
    ("game/zombies/relative.cpp", '#include "../weapons/shootter.h"', "game/zombies/relative.cpp:1", "does not link"),
    ("game/zombies/from_root.cpp", '#include "game/weapons/shootter.h"', "game/zombies/from_root.cpp:1", "does not link"),
    ("game/zombies/angled.cpp", "#include <game/weapons/shootter.h>", "game/zombies/angled.cpp:1", "does not link"),
    ("game/zombies/macro.cpp", '#define AT "../weapons/shootter.h"\n#include AT', "game/zombies/macro.cpp: reaches game/weapons/shootter.h", "does not link"),
    ("game/zombies/through_header.cpp", '#include "hit_events.h"', "game/zombies/hit_events.h:2", "does not link"),
    ("game/pool/cycle.cpp", '#include "../zombies/zombies_behaviour.h"', "game/pool/cycle.cpp:1", "does not link"),
    ("game/pool/content.cpp", '#include "../../content/scene.h"', "game/pool/content.cpp:1", "a layer below it"),
    ("game/pool/backends.cpp", '#include "../../engine/backends/gl/gl_api.h"', "game/pool/backends.cpp:1", "backends"),
    ("game/pool/bullet.cpp", "#include <btBulletDynamicsCommon.h>", "game/pool/bullet.cpp:1", "Bullet outside"),
    ("game/pool/sdl.cpp", "#include <SDL2/SDL.h>", "game/pool/sdl.cpp:1", "SDL, OpenGL or OpenAL"),
    ("engine/core/up.cpp", '#include "../object/object.h"', "engine/core/up.cpp:1", "a floor above or beside"),
    ("engine/object/game.cpp", '#include "../../game/pool/pool.h"', "engine/object/game.cpp:1", "the engine including game/"),
    ("engine/render/inside.cpp", '#include "../physics/bullet/bullet_scene.h"', "engine/render/inside.cpp:1", "from outside it"),
    ("engine/render/face.cpp", '#include "../physics/physics.h"', "engine/physics/physics.h:2", "public physics header"),
    ("content/app.cpp", '#include "../app/cli/options.h"', "content/app.cpp:1", "a layer below it"),
    ("app/autoplay/trace.cpp", '#include "../trace/trace_writer.h"', "app/autoplay/trace.cpp:1", "reading the trace"),
    ("tests/game/app_test.cpp", '#include "../../app/cli/options.h"', "tests/game/app_test.cpp:1", "which it does not link"),
    # what the layers allow
    ("game/weapons/down.cpp", '#include "../zombies/zombies_behaviour.h"\n#include "../pool/pool.h"', None, None),
    ("engine/physics/inside.cpp", '#include "bullet/bullet_scene.h"', None, None),
    ("app/runners/window.cpp", '#include "engine/backends/gl/gl_api.h"\n#include "content/scene.h"', None, None),
    ("tests/engine/bullet_test.cpp", '#include "engine/physics/bullet/bullet_scene.h"', None, None),
    ("content/game.cpp", '#include "game/weapons/shootter.h"', None, None),
]


class PlantedIncludes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = Path(tempfile.mkdtemp(prefix="deadlane-layers-"))
        build = cls.root / "build"
        for rel, text in list(HEADERS.items()) + [(rel, text) for rel, text, _, _ in PLANTED]:
            (cls.root / rel).parent.mkdir(parents=True, exist_ok=True)
            (cls.root / rel).write_text("#pragma once\n" * rel.endswith(".h") + text + "\n")
        (cls.root / "game/CMakeLists.txt").write_text(GAME_ORDER)
        for rel, _, _, _ in PLANTED:
            depfile = build / (rel + ".o.d")
            depfile.parent.mkdir(parents=True, exist_ok=True)
            subprocess.run([COMPILER, "-std=c++20", "-M", "-MF", str(depfile), "-I", str(cls.root),
                            "-I/usr/include/bullet", str(cls.root / rel)], check=True)
        run = subprocess.run([sys.executable, str(CHECKER), "--root", str(cls.root), "--build", str(build)],
                             capture_output=True, text=True)
        cls.status, cls.faults = run.returncode, run.stderr.splitlines()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_each_planted_include_is_caught_where_it_is_written(self):
        self.assertEqual(self.status, 1)
        for rel, _, where, why in PLANTED:
            if where:
                with self.subTest(rel):
                    found = [f for f in self.faults if f.startswith(where)]
                    self.assertTrue(found, f"{rel} not caught:\n" + "\n".join(self.faults))
                    self.assertIn(why, found[0])

    def test_the_includes_the_layers_allow_pass(self):
        for rel, _, where, _ in PLANTED:
            if not where:
                with self.subTest(rel):
                    self.assertFalse([f for f in self.faults if f.startswith(rel)])

    def test_a_cycle_is_named_with_its_includes(self):
        told = "\n".join(self.faults)
        self.assertIn("game/ folders form a cycle: pool -> zombies -> pool\n    pool -> zombies  (game/pool/cycle.cpp:1)", told)


# Each body, inside `void f(engine::Random& rng, T a, T b)`: whether it draws twice in one expression.
DRAWS = [
    ("g(rng.range(0, 1), rng.range(0, 2));", True),
    ("part(a, shade(b, rng.range(0.7f, 1.f)),\n     Vec3(rng.range(1.f, 2.f), 0.f, 1.f));", True),
    ("auto& random = engine::random();\nconst Vec3 v = a * random.range(1, 2) + b * random.range(2, 3);", True),
    ("const Color c = shade(rng.range(0.f, 1.f) < 0.5f ? a : b, rng.range(0.8f, 1.1f));", True),
    ("g(engine::random().value(), engine::random().value());", True),
    ("g(draw(0, 1), draw(1, 2));", True),
    ("const int x = rng.range(0, 1);\nconst int y = rng.range(0, 2);\ng(x, y);", False),
    ("const int x = a ? draw(0, 1) : draw(1, 2);", False),
    ("if (rng.range(0, 2) == 0) a = rng.range(0, 3);", False),
    ("const bool both = rng.range(0, 2) == 0 && rng.range(0, 2) == 0;", False),
    ("// g(rng.range(0, 1), rng.range(0, 2));\nlog(\"rng.range(0, 1) rng.range(0, 2)\");", False),
    ("g(a.value(), b.value());", False),
]
HELPER = "int draw(int a, int b) {\n    return engine::random().range(a, b);\n}\n"


class TwoDraws(unittest.TestCase):
    def test_an_expression_that_draws_twice_is_caught_and_draws_in_order_pass(self):
        root = Path(tempfile.mkdtemp(prefix="deadlane-draws-"))
        try:
            (root / "content").mkdir()
            for n, (body, _) in enumerate(DRAWS):
                (root / f"content/case{n}.cpp").write_text(
                    HELPER + "void f(engine::Random& rng, T a, T b) {\n" + body + "\n}\n")
            run = subprocess.run([sys.executable, str(CHECKER), "--root", str(root), "draws"],
                                 capture_output=True, text=True)
            for n, (body, twice) in enumerate(DRAWS):
                with self.subTest(body):
                    self.assertEqual(f"content/case{n}.cpp:" in run.stderr, twice, run.stderr)
        finally:
            shutil.rmtree(root, ignore_errors=True)


# Each body, in a file of game/: whether it calls an angle function that differs between processors.
ANGLES = [
    ("const float a = std::atan2(y, x);", True),
    ("const float a = std::atan2f(y, x);", True),
    ("const float a = atan2f(y, x);", True),
    ("const float a = ::acos(c);", True),
    ("const float t = std :: tan (x);", True),
    ("const float a = glm::asin(s);", True),
    ("const Vec3 e = glm::eulerAngles(q);", True),
    ("const Quat q = glm::slerp(a, b, f);", True),
    ("const Mat4 m = glm::perspectiveLH_NO(f, a, n, far);", True),
    ("const float a = engine::portable::atan2(y, x);", False),
    ("const float t = portable::tan(x) + o.atan(x) + p->asin(x);", False),
    ("const Quat q = engine::slerp(a, b, f);", False),
    ("const float s = std::sin(x) * std::cos(x) * std::tanh(x) * std::sqrt(x);", False),
    ("// std::atan2(y, x)\nlog(\"glm::acos(c)\");", False),
]


class Angles(unittest.TestCase):
    def test_an_angle_call_that_differs_between_processors_is_caught(self):
        root = Path(tempfile.mkdtemp(prefix="deadlane-angles-"))
        try:
            for top in ("game", "engine/backends", "engine/core"):
                (root / top).mkdir(parents=True)
            for n, (body, _) in enumerate(ANGLES):
                (root / f"game/case{n}.cpp").write_text("void f() {\n" + body + "\n}\n")
            # where the processors' own functions stay allowed
            for rel in ("engine/backends/gl.cpp", "engine/core/portable_math.cpp"):
                (root / rel).write_text("float f(float y, float x) { return std::atan2(y, x); }\n")
            run = subprocess.run([sys.executable, str(CHECKER), "--root", str(root), "angles"],
                                 capture_output=True, text=True)
            for n, (body, differs) in enumerate(ANGLES):
                with self.subTest(body):
                    self.assertEqual(f"game/case{n}.cpp:" in run.stderr, differs, run.stderr)
            self.assertNotIn("engine/backends/gl.cpp:", run.stderr)
            self.assertNotIn("engine/core/portable_math.cpp:", run.stderr)
        finally:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if shutil.which(COMPILER) is None or not os.path.exists("/usr/include/SDL2/SDL.h") or not os.path.isdir("/usr/include/bullet"):
        print("skipped: needs the compiler, SDL2's and Bullet's headers")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1])
