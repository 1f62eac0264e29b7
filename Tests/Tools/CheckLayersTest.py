#!/usr/bin/python3
"""Tools/check-layers on small trees of its own: a checkout whose includes and namespaces follow the
table of its ARCHITECTURE.md passes; an upward include, a namespace of another layer, a header the
row does not allow, an include of no file and a folder without a row each fail, naming the file and
the line; a table that names a path the tree does not hold is refused."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "Tools", "check-layers")

PAGE = """# Architecture

| folder | namespace | may include |
|---|---|---|
| `Simulator/include` | none | platform headers |
| `Simulator/Machine` | `Sim` | nothing else |
| `Simulator/Win32` | `Win32` | `Simulator/Machine`, platform headers |
| `Engine` | none | platform headers |
"""

CLEAN = {
    "Simulator/include/windows.h": "#pragma once\n",
    "Simulator/Machine/Clock.h": "#pragma once\n#include <cstdint>\nnamespace Sim {\nstruct Clock {};\n}\n",
    "Simulator/Win32/Events.cpp": ('#include "Simulator/Machine/Clock.h"\n#include <windows.h>\n'
                                   "namespace Sim {\nclass Machine;\n} // namespace Sim\n"
                                   "namespace Win32 {\nnamespace {\nint Count = 1'000;\n}\n"
                                   'const char* Text = "namespace Sim {";\n} // namespace Win32\n'),
    "Engine/Main.cpp": "#include <windows.h>\n// namespace Engine {\nint Main() { return 0; }\n",
}


class CheckLayersTest(unittest.TestCase):
    def check(self, changes, page=PAGE):
        """The tool's status and what it printed, on the clean tree with `changes` (path: text)."""
        with tempfile.TemporaryDirectory(prefix="plainpane-check-layers-") as root:
            for path, text in {"ARCHITECTURE.md": page, **CLEAN, **changes}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as file:
                    file.write(text)
            subprocess.run(["git", "init", "-q", root], check=True)
            subprocess.run(["git", "-C", root, "add", "-A"], check=True)
            done = subprocess.run([TOOL, "--root", root], capture_output=True, text=True)
            return done.returncode, done.stdout + done.stderr

    def test_a_tree_that_follows_its_table_passes(self):
        status, printed = self.check({})
        self.assertEqual(status, 0, printed)

    def test_an_upward_include_fails_naming_the_file_the_line_and_the_arrow(self):
        status, printed = self.check({"Simulator/Machine/Clock.h": '#pragma once\n#include "Simulator/Win32/Events.cpp"\n'})
        self.assertEqual(status, 1)
        self.assertIn("Simulator/Machine/Clock.h:2: includes Simulator/Win32/Events.cpp: Simulator/Machine -> "
                      "Simulator/Win32 is not an arrow of ARCHITECTURE.md", printed)

    def test_a_header_of_a_kind_the_row_does_not_allow_fails(self):
        status, printed = self.check({"Engine/Main.cpp": "#include <unistd.h>\n#include <vector>\n"})
        self.assertEqual(status, 1)
        self.assertIn("Engine/Main.cpp:1: includes <unistd.h>, one of the host headers", printed)
        self.assertNotIn("vector", printed)

    def test_an_include_of_no_file_fails(self):
        status, printed = self.check({"Engine/Main.cpp": '#include "Main.h"\n'})
        self.assertEqual(status, 1)
        self.assertIn('Engine/Main.cpp:1: includes "Main.h", which is no file of the repository', printed)

    def test_a_namespace_of_another_layer_fails_and_one_in_the_program_too(self):
        status, printed = self.check({
            "Simulator/Win32/Waits.cpp": "namespace Win32 {\n}\nnamespace Sim {\nint Waits = 0;\n}\n",
            "Engine/Loop.cpp": "namespace Engine {\nint Loop = 0;\n}\n",
        })
        self.assertEqual(status, 1)
        self.assertIn("Simulator/Win32/Waits.cpp:3: namespace Sim in Simulator/Win32, whose namespace is Win32",
                      printed)
        self.assertIn("Engine/Loop.cpp:1: namespace Engine, where the row of Engine in ARCHITECTURE.md allows none",
                      printed)

    def test_a_folder_without_a_row_fails(self):
        status, printed = self.check({"Simulator/Display/Monitor.cpp": "int Monitor = 0;\n"})
        self.assertEqual(status, 1)
        self.assertIn("Simulator/Display/Monitor.cpp: its folder Simulator/Display has no row", printed)

    def test_a_table_naming_a_path_that_is_not_there_is_refused(self):
        status, printed = self.check({}, PAGE.replace("`Simulator/Machine`, platform", "`Simulator/Machin`, platform"))
        self.assertEqual(status, 2)
        self.assertIn("'Simulator/Machin' is neither a kind of header nor a path of the repository", printed)


if __name__ == "__main__":
    unittest.main()
