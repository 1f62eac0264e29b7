#!/usr/bin/python3
"""Tools/fuzz refuses every bad argument before it starts anything: one line on standard error
that names the argument and says what it takes, status 2, and no campaign folder made or
touched. It sorts failing inputs by what their replays report: one line per fault, the same for
inputs that differ only in where the fault is met, from reports of each kind (Fixtures/fuzz: those
of a small fuzzer built to fail each way, its source folder written @ROOT@). And it tells a fault
of the corpus itself from one the fuzzer found."""

import os
import subprocess
import tempfile
import unittest

import toolmodule

HERE = os.path.dirname(os.path.realpath(__file__))
FUZZ = os.path.normpath(os.path.join(HERE, "..", "..", "Tools", "fuzz"))
PROCESSORS = os.cpu_count() or 1


def load_tool():
    return toolmodule.load(FUZZ, "fuzz_tool")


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


class FaultLineTest(unittest.TestCase):
    def setUp(self):
        self.tool = load_tool()
        self.tool.ROOT = "/fixture/root"

    def report(self, name, replace=()):
        with open(os.path.join(HERE, "Fixtures", "fuzz", name)) as file:
            text = file.read().replace("@ROOT@", self.tool.ROOT)
        for old, new in replace:
            self.assertIn(old, text)
            text = text.replace(old, new)
        return text

    def test_each_kind_of_report_gives_its_fault_in_one_line(self):
        cases = [
            ("internal-error.txt", 77, "the compiler caught a fault of its own: error: internal compiler error: "
                                       "output register N component N is never written"),
            ("heap-buffer-overflow.txt", 1, "AddressSanitizer: heap-buffer-overflow Simulator/Toy.cpp:7 in "
                                            "Hlsl::OverflowHeap(unsigned char const*, unsigned long)"),
            ("signed-overflow.txt", 1, "runtime error: signed integer overflow: N + N cannot be represented in type "
                                       "'int' at Simulator/Toy.cpp:8"),
            ("leak.txt", 77, "AddressSanitizer: N byte(s) leaked in N allocation(s). (in Hlsl::Keep at "
                             "Simulator/Toy.cpp:9)"),
            ("timeout.txt", 70, "libFuzzer: timeout (in Hlsl::Spin at Simulator/Toy.cpp:10)"),
        ]
        for name, status, fault in cases:
            with self.subTest(report=name):
                self.assertEqual(self.tool.signature(self.report(name), status), fault)

    def test_inputs_that_meet_a_fault_elsewhere_share_its_line_and_other_faults_do_not(self):
        same = [
            ("internal-error.txt", [("main as ps_5_1", "main_vs as vs_5_1"), ("(3,14)", "(12,1)"),
                                    ("register 1 component 2", "register 0 component 3")]),
            ("heap-buffer-overflow.txt", [("0x602000000056", "0x6020000000b6"), ("7:84 in", "7:90 in")]),
            ("signed-overflow.txt", [("2 + 2147483647", "9 + 2147483647")]),
            ("leak.txt", [("26 byte(s)", "90 byte(s)"), ("Toy.cpp:9:51", "Toy.cpp:9:40")]),
        ]
        for name, changes in same:
            with self.subTest(report=name):
                self.assertEqual(self.tool.signature(self.report(name, changes), 1),
                                 self.tool.signature(self.report(name), 1))
        other = [
            ("internal-error.txt", [("is never written", "is written twice")]),
            ("heap-buffer-overflow.txt", [("heap-buffer-overflow @ROOT@/Simulator/Toy.cpp:7",
                                           "heap-buffer-overflow @ROOT@/Simulator/Toy.cpp:70")]),
            ("leak.txt", [("in Hlsl::Keep(unsigned long)", "in Hlsl::Hold(unsigned long)")]),
            ("timeout.txt", [("Toy.cpp:10:24", "Toy.cpp:11:24")]),
        ]
        for name, changes in other:
            with self.subTest(report=name):
                changes = [(old.replace("@ROOT@", self.tool.ROOT), new.replace("@ROOT@", self.tool.ROOT))
                           for old, new in changes]
                self.assertNotEqual(self.tool.signature(self.report(name, changes), 1),
                                    self.tool.signature(self.report(name), 1))


class CorpusFaultTest(unittest.TestCase):
    """A process that stops on an input of the corpus, before it fuzzes, stops the campaign; one
    that stops on an input it made does not (the logs of two real campaigns, cut short)."""

    def test_only_a_fault_met_while_loading_the_corpus_is_the_corpus_s(self):
        tool = load_tool()
        for name, loading in (("log-corpus-input-fails.txt", True), ("log-fault-found.txt", False)):
            with self.subTest(log=name):
                self.assertEqual(tool.failed_while_loading(os.path.join(HERE, "Fixtures", "fuzz", name)), loading)


if __name__ == "__main__":
    unittest.main()
