#!/usr/bin/python3
"""Tools/gpu-load on the built programs: it refuses every mistaken option in one line, its sweep
runs the GPU times up to the last step below a refresh and lists exactly the ones where a program
shows fewer new frames than Plainpane4, and its stall step's stalls reach the program at every
vblank of their span.

The folder of the built programs is given in PROGRAM_FOLDER."""

import json
import os
import subprocess
import unittest

import toolmodule

TOOLS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "Tools")
GPU_LOAD = os.path.join(TOOLS, "gpu-load")
PROGRAMS = os.path.abspath(os.environ["PROGRAM_FOLDER"])


def gpu_load(*arguments):
    return subprocess.run([GPU_LOAD, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=300, check=False)


def tool_module():
    """The tool itself, to check what it derives from rows it is given."""
    return toolmodule.load(GPU_LOAD, "gpu_load")


class GpuLoadTest(unittest.TestCase):
    def test_a_mistaken_option_is_refused_in_one_line_before_any_run(self):
        cases = [
            ([PROGRAMS, "--figures", "sweep,chart"], "no figure 'chart'; the figures are sweep, stall-step"),
            ([PROGRAMS, "--programs", "PlainpaneAdaptive"], "the sweep sets every program beside Plainpane4"),
            ([PROGRAMS, "--sweep-step-ms", "0"], "--sweep-step-ms 0: a step is above 0 ms"),
            ([PROGRAMS, "--sweep-step-ms", "nan"], "--sweep-step-ms nan: a step is above 0 ms"),
            ([PROGRAMS, "--stall-hz", "-60"], "--stall-hz -60: a refresh rate is above 0 Hz"),
            ([PROGRAMS, "--stall-ms", "1,two"], "--stall-ms '1,two' is not a comma-separated list of numbers"),
            ([PROGRAMS, "--stall-ms", "1,-2"], "--stall-ms -2: a stall is 0 ms or more"),
            ([PROGRAMS, "--workers", "0"], "--workers 0: at least one run must go at a time"),
            (["/nonexistent"], "/nonexistent is not a folder"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                completed = gpu_load(*arguments)
                self.assertEqual(completed.returncode, 2)
                self.assertEqual(completed.stdout, "")
                self.assertEqual(len(completed.stderr.splitlines()), 1, completed.stderr)
                self.assertIn(message, completed.stderr)

    def test_the_sweep_runs_every_step_below_a_refresh_and_counts_until_the_run_ends(self):
        completed = gpu_load(PROGRAMS, "--programs", "Plainpane4", "--figures", "sweep", "--sweep-hz", "60,144",
                             "--sweep-step-ms", "3.5", "--json")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        rows = json.loads(completed.stdout)
        self.assertEqual([(r["refresh_hz"], r["gpu_ms"]) for r in rows],
                         [(60, 0), (60, 3.5), (60, 7), (60, 10.5), (60, 14), (144, 0), (144, 3.5)])
        # From 0.5 s to the end of the 6 s run, not the refreshes after the machine closed the window.
        self.assertEqual([r["programs"]["Plainpane4"]["refreshes"] for r in rows], [330] * 5 + [792] * 2)

    def test_the_sweep_lists_exactly_the_gpu_times_where_a_program_shows_fewer_than_plainpane4(self):
        tool = tool_module()
        rows = [{"gpu_ms": gpu, "programs": {"Plainpane4": {"new": reference}, "Other": other}}
                for gpu, reference, other in [(0.0, 100, {"new": 100}), (0.1, 100, {"new": 99}),
                                              (0.2, 100, None), (0.3, 99, {"new": 100}), (0.4, 100, {"new": 50})]]
        self.assertEqual(tool.fewer_than_reference(rows, "Other"), [0.1, 0.4])

    def test_the_stall_step_stalls_every_vblank_of_its_span(self):
        # 12 ms at every vblank on top of 1 ms: no frame's work fits in a 60 Hz refresh any more.
        completed = gpu_load(PROGRAMS, "--programs", "Plainpane4,Plainpane16", "--figures", "stall-step",
                             "--stall-hz", "60", "--stall-ms", "0,16", "--json")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        unstalled, stalled = json.loads(completed.stdout)
        self.assertEqual((unstalled["stall_ms"], stalled["stall_ms"]), (0, 16))
        for program in ("Plainpane4", "Plainpane16"):
            self.assertEqual(unstalled["programs"][program], {"refreshes": 120, "new": 120})
            # Every frame from 2 s on takes at least two refreshes: at most every other one is new.
            self.assertEqual(stalled["programs"][program]["refreshes"], 120)
            self.assertLessEqual(stalled["programs"][program]["new"], 61)
        script = tool_module().stall_script(60, 16)
        self.assertEqual(len(script.split(";")), 120)
        self.assertTrue(script.startswith("2.0000000s gpu-stall 16; 2.0166667s gpu-stall 16"), script[:60])


if __name__ == "__main__":
    unittest.main()
