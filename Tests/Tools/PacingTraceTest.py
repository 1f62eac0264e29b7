#!/usr/bin/python3
"""The pacing figures the tools read from a trace, on a small hand-made trace whose figures are
known: a toy display at 10 Hz, Right held from 0.35 s to 1.4 s and tapped from 1.75 s to 2.35 s."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "Tools"))
import pacingtrace  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.realpath(__file__)), "Fixtures", "held")
SCRIPT = "0.35s key Right down; 1.4s key Right up; 1750ms key Right down; 2.35s key Right up; 2.5s key Left down"


class PacingTraceTest(unittest.TestCase):
    def setUp(self):
        self.refreshes = pacingtrace.read_refreshes(FIXTURE)
        self.intervals = pacingtrace.key_intervals(SCRIPT, "Right")

    def test_holds_of_a_key_pair_each_press_with_its_release(self):
        self.assertEqual(pacingtrace.key_intervals(SCRIPT, "Right"), [[0.35, 1.4], [1.75, 2.35]])
        self.assertEqual(pacingtrace.key_intervals(SCRIPT, "Left"), [[2.5, None]])

    def test_latency_runs_to_the_first_refresh_whose_drawn_x_moved_not_the_first_new_frame(self):
        # The new frame at 0.4 s still draws x = 0; x moves at 0.5 s. The tap moves x at 2.0 s,
        # after a new frame and a repeat that both still draw where the object rested.
        latencies = pacingtrace.input_latencies(self.refreshes, self.intervals)
        self.assertEqual(len(latencies), 2)
        self.assertAlmostEqual(latencies[0], 150.0, places=6)
        self.assertAlmostEqual(latencies[1], 250.0, places=6)

    def test_motion_error_counts_the_steady_hold_from_its_first_move_to_before_its_release(self):
        # Steps 0.1 0.1 0.1 0 0.2 0.1 0.1 0.1: mean 0.1, standard deviation 0.05. Counting the
        # refresh at the release (one more 0.1) or the tap (three of 0.2) would change both.
        self.assertAlmostEqual(pacingtrace.motion_error(self.refreshes, self.intervals), 0.5, places=9)

    def test_figures_leave_out_the_warm_up_and_presents_not_shown(self):
        figures = pacingtrace.figures(FIXTURE, SCRIPT, 0.5)
        # From 0.5 s on, 20 refreshes of which 5 repeat a frame.
        self.assertEqual(figures["refreshes"], 24)
        self.assertEqual(figures["new_frame_share"], 0.75)
        # Shown after the warm-up: 20, 30 and 40 ms; the 100 ms before it, the dropped 0 ms and the
        # last present, still on its way at the end with its figures blank, are out.
        self.assertEqual(figures["ms_until_displayed_median"], 30.0)
        self.assertEqual(figures["ms_until_displayed_p99"], 40.0)
        self.assertEqual((figures["presents"], figures["dropped"], figures["on_the_way"]), (6, 1, 1))
        self.assertAlmostEqual(figures["input_latency_ms"], 200.0, places=6)
        self.assertAlmostEqual(figures["input_latency_max_ms"], 250.0, places=6)

    def test_percentile_is_nearest_rank(self):
        values = [5, 1, 4, 2, 3]
        self.assertEqual(pacingtrace.percentile(values, 0.5), 3)
        self.assertEqual(pacingtrace.percentile(values, 0.99), 5)
        self.assertEqual(pacingtrace.percentile(values, 0.0), 1)
        self.assertIsNone(pacingtrace.percentile([], 0.5))


if __name__ == "__main__":
    unittest.main()
