#!/usr/bin/python3
"""A user's mistake gets one line saying what to do and status 2 from every tool, never a traceback:
each Python tool of Tools/ given a mistake of its own (a program, a folder or a file that is not
there), and every such tool given one, so that a new tool joins the test."""

import os
import subprocess
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "Tools")

MISTAKES = {
    "check-format": ["/nonexistent/Plainpane16.cpp"],
    "check-layers": ["--root", "/nonexistent"],
    "compare": ["/nonexistent"],
    "figures": ["/nonexistent/Plainpane16"],
    "fingerprint": ["/nonexistent", os.path.join(tempfile.gettempdir(), "plainpane-mistakes-fingerprint")],
    "frame-cost": ["/nonexistent/Plainpane16"],
    "fuzz": ["--fuzzer", "/nonexistent/HlslCompileFuzzer"],
    "gpu-load": ["/nonexistent"],
    "load-sweep": ["/nonexistent"],
    "realtime-figures": ["/nonexistent/Plainpane16"],
    "scenario": ["/nonexistent/Plainpane16"],
    "speed": ["/nonexistent/Plainpane16"],
}


def python_tools():
    """The executables of Tools/ that Python runs."""
    tools = []
    for name in sorted(os.listdir(TOOLS)):
        path = os.path.join(TOOLS, name)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            with open(path, "rb") as file:
                if b"python" in file.readline():
                    tools.append(name)
    return tools


class MistakesTest(unittest.TestCase):
    def test_every_python_tool_has_a_mistake_here(self):
        self.assertEqual(sorted(MISTAKES), python_tools())

    def test_a_mistake_gets_one_line_and_status_2(self):
        for tool, arguments in MISTAKES.items():
            with self.subTest(tool=tool):
                done = subprocess.run([os.path.join(TOOLS, tool), *arguments], capture_output=True, text=True,
                                      stdin=subprocess.DEVNULL, timeout=60)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertTrue(done.stderr.startswith(tool + ": "), done.stderr)
                self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
