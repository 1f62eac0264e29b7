#!/usr/bin/python3
"""Tools/fuzz refuses every bad argument before it starts anything: one line on standard error
that names the argument and says what it takes, status 2, and no campaign folder made or
touched."""

import os
import subprocess
import tempfile
import unittest

FUZZ = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "Tools", "fuzz")
PROCESSORS = os.cpu_count() or 1


def fuzz(*arguments):
    return subprocess.run([FUZZ, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=60, check=False)


class FuzzToolTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        # A stand-in for the built fuzzer, where a case needs one: a refused campaign never runs it.
        self.fuzzer = os.path.join(self.scratch.name, "HlslCompileFuzzer")
        with open(self.fuzzer, "w") as file:
            file.write("#!/bin/sh\necho ran >> \"$0.ran\"\n")
        os.chmod(self.fuzzer, 0o755)
        self.earlier = os.path.join(self.scratch.name, "earlier")
        os.makedirs(self.earlier)
        with open(os.path.join(self.earlier, "found"), "w") as file:
            file.write("an earlier campaign's\n")
        self.plain_file = os.path.join(self.scratch.name, "plain")
        with open(self.plain_file, "w") as file:
            file.write("not a folder\n")

    def assertRefused(self, arguments, says):
        before = sorted(os.listdir(self.scratch.name))
        completed = fuzz(*arguments)
        self.assertEqual(completed.returncode, 2, completed.stderr)
        self.assertEqual(completed.stdout, "")
        self.assertEqual(len(completed.stderr.splitlines()), 1, completed.stderr)
        self.assertTrue(completed.stderr.startswith("fuzz: "), completed.stderr)
        self.assertIn(says, completed.stderr)
        self.assertEqual(sorted(os.listdir(self.scratch.name)), before, "the refused campaign made or ran something")
        self.assertEqual(os.listdir(self.earlier), ["found"])

    def test_each_bad_argument_is_refused_in_one_line_naming_it(self):
        folder = os.path.join(self.scratch.name, "new")
        cases = [
            (["--time", "10x"], "--time '10x' is not a duration such as 90s, 10m, 1h or 1h30m"),
            (["--time", ""], "--time '' is not a duration"),
            (["--time", "1m30"], "--time '1m30' is not a duration"),
            (["--time=-5m"], "--time '-5m' is not a duration"),
            (["--time", "0s"], "--time 0s is shorter than a fuzzer process needs; give at least 5s"),
            (["--time", "4s"], "--time 4s is shorter than"),
            (["--processes", "0"], f"--processes '0' is not a number of processes from 1 to {PROCESSORS}"),
            (["--processes", "two"], "--processes 'two' is not a number of processes"),
            (["--processes", "2.5"], "--processes '2.5' is not a number of processes"),
            (["--processes", str(PROCESSORS + 1)], f"from 1 to {PROCESSORS}, this machine's processors"),
            (["--seed", "-1"], "--seed '-1' is not a non-negative integer"),
            (["--seed", "x"], "--seed 'x' is not a non-negative integer"),
            (["--fuzzer", os.path.join(self.scratch.name, "missing")],
             "missing is not a built fuzzer; build it with: cmake --preset fuzz && cmake --build --preset fuzz"),
            (["--fuzzer", self.plain_file], "plain is not a built fuzzer"),
            (["--fuzzer", self.fuzzer, "--corpus", os.path.join(self.scratch.name, "none")],
             "--corpus " + os.path.join(self.scratch.name, "none") + " is not a folder"),
            (["--fuzzer", self.fuzzer, "--folder", self.earlier], f"--folder {self.earlier} is not empty"),
            (["--fuzzer", self.fuzzer, "--folder", self.plain_file], f"--folder {self.plain_file} is a file"),
            (["--fuzzer", self.fuzzer, "--folder", os.path.join(self.plain_file, "campaign")], "cannot be made"),
        ]
        for arguments, says in cases:
            with self.subTest(arguments=arguments):
                self.assertRefused(arguments + (["--folder", folder] if "--folder" not in arguments else []), says)


if __name__ == "__main__":
    unittest.main()
