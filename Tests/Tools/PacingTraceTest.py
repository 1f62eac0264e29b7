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

    def test_practical_limit_is_the_first_refresh_a_timer_wake_after_the_key_can_make(self):
        # Refreshes every 100 ms; the frame needs the CPU work and then `gpu` ms before the refresh.
        cpu = pacingtrace.CPU_WORK_MS
        cases = [
            # (key in s, GPU ms, limit in ms)
            (0.35, 30.0, 50.0),                   # a key on a whole millisecond: that wake reads it
            (0.3500001, 30.0, 49.9999),           # just after one: the next whole millisecond
            (0.36896, 30.0, 31.04),               # woken at 369 ms, done at 399.035 ms: in time
            (0.3695, 30.0, 130.5),                # woken at 370 ms, done 35 us after the 400 ms refresh
            (0.3695, 30.0 - cpu, 30.5),           # done exactly at the refresh: in time
            (0.3695, 30.0 - cpu + 0.0001, 130.5),  # a tenth of a microsecond later: not
            (0.305, 250.0, 295.0),                # work longer than two refreshes: the third
        ]
        for key, gpu, limit in cases:
            with self.subTest(key=key, gpu=gpu):
                self.assertAlmostEqual(pacingtrace.practical_limit(self.refreshes, key, gpu), limit, places=6)
        self.assertIsNone(pacingtrace.practical_limit(self.refreshes, 2.39, 30.0))

    def test_nominal_vblanks_are_those_the_display_makes_without_jitter(self):
        # From the machine's start the vblanks sit on whole periods; the trace gives them to the us.
        # 59.94 Hz puts the machine's start on a vblank too, but none on the whole second after it.
        cases = [(60, 2.0, 60, [20_000_000, 20_166_667, 20_333_333]),
                 (144, 1.0, 144, [10_000_000, 10_069_444, 10_138_889]),
                 (59.94, 1.0, 60, [10_010_010, 10_176_844, 10_343_677])]
        for hz, start, count, first in cases:
            with self.subTest(hz=hz):
                vblanks = pacingtrace.nominal_vblanks(hz, start, start + 1.0)
                self.assertEqual(vblanks[:3], first)
                self.assertEqual(len(vblanks), count)
                self.assertTrue(all(pacingtrace.ticks(start) <= v < pacingtrace.ticks(start + 1.0) for v in vblanks))

    def test_percentile_is_nearest_rank(self):
        values = [5, 1, 4, 2, 3]
        self.assertEqual(pacingtrace.percentile(values, 0.5), 3)
        self.assertEqual(pacingtrace.percentile(values, 0.99), 5)
        self.assertEqual(pacingtrace.percentile(values, 0.0), 1)
        self.assertIsNone(pacingtrace.percentile([], 0.5))


if __name__ == "__main__":
    unittest.main()
