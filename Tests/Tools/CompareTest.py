#!/usr/bin/python3
"""Tools/compare on the built programs: it refuses a folder that lacks a program it is to compare
and every mistaken option, one real run of Plainpane16 in one case gives a row whose presses
landed where they should, and the practical limit's CPU work is what Plainpane4's frames spend.

The folder of the built programs is given in PROGRAM_FOLDER."""

import collections
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "Tools")
sys.path.insert(0, TOOLS)
import pacingtrace  # noqa: E402
import tooling  # noqa: E402

COMPARE = os.path.join(TOOLS, "compare")
PROGRAMS = os.path.abspath(os.environ["PROGRAM_FOLDER"])
# The trace gives refresh times to the microsecond, the script presses to a tenth of one.
TIME_RESOLUTION_MS = 0.002
PRESSES = 48
VK_RIGHT = 0x27


def compare(*arguments):
    return subprocess.run([COMPARE, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=300, check=False)


class CompareTest(unittest.TestCase):
    def test_a_folder_lacking_a_program_is_refused_in_one_line_naming_what_is_missing(self):
        with tempfile.TemporaryDirectory() as folder:
            os.symlink(os.path.join(PROGRAMS, "Plainpane16"), os.path.join(folder, "Plainpane16"))
            completed = compare(folder)
        self.assertEqual(completed.returncode, 2)
        self.assertEqual(completed.stdout, "")
        self.assertEqual(len(completed.stderr.splitlines()), 1, completed.stderr)
        for missing in ("PeerVsync", "PeerWaitable", "PeerAccumulator", "PlainpaneAdaptive", "Plainpane4"):
            self.assertIn(missing, completed.stderr)
        self.assertIn("--programs Plainpane16", completed.stderr)

    def test_a_mistaken_option_is_refused_in_one_line_before_any_run(self):
        cases = [
            (["--tables", "main,chart"], "no table 'chart'; the tables are main, steps"),
            (["--refresh-hz", "0"], "--refresh-hz 0: a refresh rate is above 0 Hz"),
            (["--refresh-hz", "60,nan"], "is not a comma-separated list of numbers"),
            (["--tables", "steps", "--step-refresh-hz", "144,30"], "--step-refresh-hz 30: "),
            (["--tables", "steps", "--plot", "plots"], "--plot draws the main table"),
            (["--workers", "0"], "--workers 0: at least one run must go at a time"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                completed = compare(PROGRAMS, *arguments)
                self.assertEqual(completed.returncode, 2)
                self.assertEqual(completed.stdout, "")
                self.assertEqual(len(completed.stderr.splitlines()), 1, completed.stderr)
                self.assertIn(message, completed.stderr)

    def test_the_steps_table_on_a_machine_that_refuses_its_script_is_refused_with_the_machine_reason(self):
        # A stand-in for a build whose machine does not know the script's command yet.
        reason = "simulator: PLAINPANE_SIM_SCRIPT=...: '5s gpu-ms 4': unknown command"
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "Plainpane16")
            with open(program, "w") as file:
                file.write(f"#!/bin/sh\necho \"{reason}\" >&2\nexit 64\n")
            os.chmod(program, 0o755)
            completed = compare(folder, "--programs", "Plainpane16", "--tables", "steps")
        self.assertEqual(completed.returncode, 2)
        self.assertEqual(completed.stdout, "")
        self.assertEqual(completed.stderr.splitlines(), [
            "compare: the steps table needs a machine that takes the script '5s gpu-ms 4; 10s gpu-ms 1'; "
            f"Plainpane16's refuses it: {reason}"])

    def test_the_limits_cpu_work_is_the_least_plainpane4_spends_from_reading_right_to_submitting(self):
        with tempfile.TemporaryDirectory() as folder:
            timeline = os.path.join(folder, "run.json")
            environment = tooling.machine_environment({"PLAINPANE_SIM_QUIET": "1", "PLAINPANE_SIM_DURATION": "2s",
                                                       "PLAINPANE_SIM_TIMELINE": timeline})
            subprocess.run([os.path.join(PROGRAMS, "Plainpane4")], cwd=PROGRAMS, env=environment, check=True,
                           timeout=60)
            with open(timeline) as file:
                events = [e for e in json.load(file) if e.get("tid") == 1 and e["ph"] in "iX"]
        spans, read = [], None
        for event in sorted(events, key=lambda e: e["ts"]):
            if event["name"] == "GetAsyncKeyState" and event["args"]["key"] == VK_RIGHT:
                read = event["ts"]
            elif event["name"] == "ExecuteCommandLists" and read is not None:
                spans.append(event["ts"] + event["dur"] - read)
                read = None
        self.assertGreater(len(spans), 100)
        self.assertAlmostEqual(min(spans) / 1000.0, pacingtrace.CPU_WORK_MS, places=6)

    def test_plainpane16_at_60_hz_presses_on_other_vblanks_phases_and_grid_places_after_settling(self):
        completed = compare(PROGRAMS, "--programs", "Plainpane16", "--refresh-hz", "60", "--jitter-us", "0",
                            "--gpu-ms", "1", "--json")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        [row] = json.loads(completed.stdout)
        self.assertEqual((row["table"], row["program"], row["refresh_hz"], row["jitter_us"], row["gpu_ms"]),
                         ("main", "Plainpane16", 60, 0, 1))
        self.assertEqual((row["motion_run_failed"], row["press_runs_failed"]), (False, 0))
        self.assertEqual(row["new_frame_share"], 1.0)
        self.assertLess(row["motion_error"], 0.01)
        self.assertEqual(row["presses_moved"], PRESSES)
        period = 1000.0 / 60
        times = [at * 1000.0 for at in row["press_times_s"]]
        # Every press once the loop has settled, each after a vblank of its own...
        self.assertEqual(len(times), PRESSES)
        self.assertGreaterEqual(min(times), 2000.0)
        vblanks = [math.floor(at / period) for at in times]
        self.assertEqual(len(set(vblanks)), PRESSES)
        # ...at phases spread evenly over one refresh (a press may be moved a few us off a whole
        # millisecond)...
        phases = sorted(at - vblank * period for at, vblank in zip(times, vblanks))
        for k, phase in enumerate(phases):
            self.assertAlmostEqual(phase, (k + 0.5) * period / PRESSES, delta=0.006)
        # ...and after vblanks at every place a 60 Hz vblank takes against the 1 ms timer grid
        # (0, 1/3 and 2/3 of a millisecond past a whole one), each for about a third of the presses.
        places = collections.Counter(round((vblank * period) % 1.0 * 3) % 3 for vblank in vblanks)
        self.assertEqual(set(places), {0, 1, 2})
        self.assertTrue(all(count >= PRESSES // 4 for count in places.values()), places)
        # Each really went down at its time: with no jitter every photon lands on the vblank grid.
        for at, latency, limit in zip(times, row["latencies_ms"], row["limits_ms"]):
            for landing in (at + latency, at + limit):
                offset = landing % period
                self.assertAlmostEqual(min(offset, period - offset), 0.0, delta=TIME_RESOLUTION_MS)
            # Plainpane16 reads its input only when the timer wakes a tick, so no press beats its limit.
            self.assertGreaterEqual(latency, limit - TIME_RESOLUTION_MS)
            self.assertTrue(0 < latency < 3 * period, latency)
        latencies = sorted(row["latencies_ms"])
        self.assertAlmostEqual(row["latency_median_ms"], (latencies[23] + latencies[24]) / 2)
        self.assertEqual(row["latency_worst_ms"], latencies[-1])
        limits = sorted(row["limits_ms"])
        self.assertAlmostEqual(row["limit_median_ms"], (limits[23] + limits[24]) / 2)
        self.assertAlmostEqual(row["limit_ratio"], row["latency_median_ms"] / row["limit_median_ms"])

    def test_the_steps_table_steps_the_gpu_time_and_presses_in_each_window(self):
        # At 360 Hz 4 ms of GPU time cannot fit in a refresh: the step up shows, the step down ends it.
        completed = compare(PROGRAMS, "--programs", "Plainpane16", "--tables", "steps", "--step-refresh-hz", "360",
                            "--json")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        [row] = json.loads(completed.stdout)
        self.assertEqual((row["table"], row["program"], row["refresh_hz"], row["jitter_us"], row["step_run_failed"]),
                         ("steps", "Plainpane16", 360, 0, False))
        self.assertGreaterEqual(row["repeated_after_up"], 180)
        self.assertLess(row["repeated_after_down"], row["repeated_after_up"])
        windows = {"before": (4000.0, 1.0), "up": (6000.0, 4.0), "down": (11000.0, 1.0)}
        period = 1000.0 / 360
        for window, (start, gpu_ms) in windows.items():
            figures = row[window]
            times = [at * 1000.0 for at in figures["press_times_s"]]
            self.assertEqual(figures["press_runs_failed"], 0)
            self.assertEqual(len({math.floor(at / period) for at in times}), PRESSES)
            self.assertTrue(all(start <= at < start + 1000.0 for at in times), (window, min(times), max(times)))
            # Each press's limit needs the GPU time of its window: the first refresh it names is at
            # least that much (and the CPU work) after the key.
            self.assertTrue(all(limit >= gpu_ms for limit in figures["limits_ms"]), window)
        # With 4 ms of work on a 2.8 ms refresh no press shows within its first refresh.
        self.assertGreater(row["up"]["limit_median_ms"], row["before"]["limit_median_ms"] + 2.0)

    def test_a_run_that_fails_is_named_and_its_figures_say_so(self):
        # The machine refuses a refresh rate above 1000 Hz, so every run of that case fails.
        completed = compare(PROGRAMS, "--programs", "Plainpane16", "--refresh-hz", "60,5000", "--jitter-us", "0",
                            "--gpu-ms", "1", "--markdown")
        self.assertEqual(completed.returncode, 1)
        failures = completed.stderr.splitlines()
        self.assertEqual(len(failures), 1 + PRESSES, completed.stderr)
        self.assertTrue(all(line.startswith("compare: Plainpane16.5000Hz.") and "ended with status 64" in line
                            for line in failures), completed.stderr)
        rows = completed.stdout.splitlines()[2:]
        self.assertTrue(rows[0].startswith("| Plainpane16 | 60 | 0 us | 1 ms | 100.0 % | "), rows[0])
        self.assertEqual(rows[1], "| Plainpane16 | 5000 | 0 us | 1 ms" + " | run failed" * 7 + " |")

    def test_the_markdown_table_has_a_row_per_case_and_the_plot_is_drawn(self):
        with tempfile.TemporaryDirectory() as folder:
            completed = compare(PROGRAMS, "--programs", "Plainpane16", "--refresh-hz", "60,144", "--jitter-us", "0",
                                "--gpu-ms", "1", "--markdown", "--plot", folder)
            self.assertEqual(completed.returncode, 0, completed.stderr)
            plot = os.path.join(folder, "compare-latency.png")
            with open(plot, "rb") as file:
                self.assertEqual(file.read(8), b"\x89PNG\r\n\x1a\n")
        lines = completed.stdout.splitlines()
        self.assertEqual(lines[0], "| program | Hz | jitter | GPU | new frames | first motion median | worst "
                                   "| practical limit | ratio | motion error | MsUntilDisplayed median |")
        self.assertEqual(lines[1], "|---|---|---|---|---|---|---|---|---|---|---|")
        self.assertTrue(lines[2].startswith("| Plainpane16 | 60 | 0 us | 1 ms | 100.0 % | "), lines[2])
        self.assertTrue(lines[3].startswith("| Plainpane16 | 144 | 0 us | 1 ms | 100.0 % | "), lines[3])
        self.assertEqual(lines[4], f"plot: {plot}")


if __name__ == "__main__":
    unittest.main()
