#!/usr/bin/python3
"""Tools/compare on the built programs: it refuses a folder that lacks a program it is to compare,
and one real run of Plainpane16 in one case gives a row whose presses landed where they should.

The folder of the built programs is given in PROGRAM_FOLDER."""

import json
import os
import subprocess
import tempfile
import unittest

COMPARE = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "Tools", "compare")
PROGRAMS = os.path.abspath(os.environ["PROGRAM_FOLDER"])
# The trace gives refresh times to the microsecond, the script presses to a tenth of one.
TIME_RESOLUTION_MS = 0.002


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

    def test_plainpane16_at_60_hz_shows_every_press_on_the_vblank_grid(self):
        completed = compare(PROGRAMS, "--programs", "Plainpane16", "--refresh-hz", "60", "--jitter-us", "0",
                            "--gpu-ms", "1", "--json")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        [row] = json.loads(completed.stdout)
        self.assertEqual((row["program"], row["refresh_hz"], row["jitter_us"], row["gpu_ms"]),
                         ("Plainpane16", 60, 0, 1))
        self.assertEqual((row["motion_run_failed"], row["press_runs_failed"]), (False, 0))
        self.assertEqual(row["new_frame_share"], 1.0)
        self.assertLess(row["motion_error"], 0.01)
        period = 1000.0 / 60
        phases, latencies = row["press_phases_ms"], row["latencies_ms"]
        self.assertEqual(row["presses_moved"], 12)
        # The presses are spread evenly over one refresh...
        self.assertEqual(len(phases), 12)
        for k, phase in enumerate(phases):
            self.assertAlmostEqual(phase, k * period / 12, delta=TIME_RESOLUTION_MS)
        # ...and each really went down at its phase: with no jitter every photon lands on the same
        # vblank grid, so phase plus latency is the same modulo a refresh for all of them.
        landings = [(phase + latency) % period for phase, latency in zip(phases, latencies)]
        for landing in landings:
            self.assertAlmostEqual(min(abs(landing - landings[0]), period - abs(landing - landings[0])), 0.0,
                                   delta=TIME_RESOLUTION_MS)
        self.assertTrue(all(0 < latency < 3 * period for latency in latencies), latencies)
        self.assertAlmostEqual(row["latency_median_ms"], (sorted(latencies)[5] + sorted(latencies)[6]) / 2)
        self.assertEqual(row["latency_worst_ms"], max(latencies))

    def test_a_run_that_fails_is_named_and_its_figures_say_so(self):
        # The machine refuses a refresh rate above 1000 Hz, so every run of that case fails.
        completed = compare(PROGRAMS, "--programs", "Plainpane16", "--refresh-hz", "60,5000", "--jitter-us", "0",
                            "--gpu-ms", "1", "--markdown")
        self.assertEqual(completed.returncode, 1)
        failures = completed.stderr.splitlines()
        self.assertEqual(len(failures), 13, completed.stderr)
        self.assertTrue(all(line.startswith("compare: Plainpane16.5000Hz.") and "ended with status 64" in line
                            for line in failures), completed.stderr)
        rows = completed.stdout.splitlines()[2:]
        self.assertTrue(rows[0].startswith("| Plainpane16 | 60 | 0 us | 1 ms | 100.0 % | "), rows[0])
        self.assertEqual(rows[1], "| Plainpane16 | 5000 | 0 us | 1 ms | run failed | run failed | run failed "
                                  "| run failed | run failed |")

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
                                   "| motion error | MsUntilDisplayed median |")
        self.assertEqual(lines[1], "|---|---|---|---|---|---|---|---|---|")
        self.assertTrue(lines[2].startswith("| Plainpane16 | 60 | 0 us | 1 ms | 100.0 % | "), lines[2])
        self.assertTrue(lines[3].startswith("| Plainpane16 | 144 | 0 us | 1 ms | 100.0 % | "), lines[3])
        self.assertEqual(lines[4], f"plot: {plot}")


if __name__ == "__main__":
    unittest.main()
