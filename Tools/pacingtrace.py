"""A program's run on the simulated machine in virtual time, and the pacing figures read from its
trace: what Tools/scenario and Tools/compare measure alike."""

import csv
import math
import os
import statistics
import subprocess

from tooling import machine_environment

# Holds at least this long, in seconds, count for the motion error: shorter ones are mostly their
# start and their end.
STEADY_HOLD = 1.0

# Machine time in counter ticks (10 MHz): a script's times and the trace's are since the machine
# started, when the counter read an hour. The system timer, at the 1 ms resolution every program
# asks for, wakes waits on whole milliseconds of the counter, and the display's vblanks sit on whole
# periods of it (Simulator/Machine/Time.h, Machine::TimeoutDeadline, Display/Monitor.cpp).
TICKS_PER_SECOND = 10_000_000
TIMER_PERIOD_TICKS = TICKS_PER_SECOND // 1000
MACHINE_START_TICKS = 3600 * TICKS_PER_SECOND
# The least CPU time a frame takes from reading its input to handing its commands to the GPU: in a
# timeline of Plainpane4 at 60 Hz (PLAINPANE_SIM_TIMELINE), where no wait falls between, the frame
# reads Right 35 platform calls before its ExecuteCommandLists returns and the GPU starts, each
# call taking the machine's default 1 us (PLAINPANE_SIM_CALL_US).
CPU_WORK_MS = 0.035


def percentile(values, fraction):
    """Nearest-rank percentile; None for no values."""
    if not values:
        return None
    ordered = sorted(values)
    rank = max(1, math.ceil(fraction * len(ordered)))
    return ordered[rank - 1]


def parse_time(text):
    """A machine time such as 500ms, 2.5s or 750us, in seconds."""
    for suffix, scale in (("us", 1e-6), ("ms", 1e-3), ("s", 1.0)):
        if text.endswith(suffix):
            return float(text[: -len(suffix)]) * scale
    raise ValueError(f"not a time: {text!r}")


def key_intervals(script, key):
    """The (down, up) times in seconds at which `key` is held; up is None when never released."""
    intervals = []
    for event in script.split(";"):
        words = event.split()
        if len(words) == 4 and words[1] == "key" and words[2] == key:
            at = parse_time(words[0])
            if words[3] == "down":
                intervals.append([at, None])
            elif intervals and intervals[-1][1] is None:
                intervals[-1][1] = at
    return intervals


def run_traced(program, settings, prefix, timeout):
    """Runs the program headless in virtual time with the machine settings given, its trace written
    to `prefix`; returns the completed process (raises subprocess.TimeoutExpired past `timeout`)."""
    environment = machine_environment({"PLAINPANE_SIM_TRACE": prefix, "PLAINPANE_SIM_QUIET": "1", **settings})
    program = os.path.abspath(program)
    return subprocess.run([program], cwd=os.path.dirname(program), env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout, check=False)


def read_csv(path):
    with open(path, newline="") as file:
        return list(csv.DictReader(file))


def read_refreshes(prefix):
    """Each refresh of the trace: its time in seconds, whether it showed a new frame, the drawn x."""
    return [{"time": float(r["TimeInSeconds"]), "new": r["New"] == "1",
             "x": float(r["ItemX"]) if r["ItemX"] else None}
            for r in read_csv(prefix + ".refreshes.csv")]


def motion_error(refreshes, intervals):
    """Standard deviation of the per-refresh change of ItemX while a key is held, relative to its
    mean. Counted from the first refresh that moved (before it the press has not shown yet) to the
    last refresh before the release."""
    changes = []
    for down, up in intervals:
        if up is not None and up - down < STEADY_HOLD:
            continue
        xs = [r["x"] for r in refreshes if r["time"] > down and (up is None or r["time"] < up) and r["x"] is not None]
        start = next((i for i in range(1, len(xs)) if xs[i] != xs[0]), None)
        if start is not None:
            changes += [xs[i + 1] - xs[i] for i in range(start, len(xs) - 1)]
    if len(changes) < 2:
        return None
    mean = statistics.fmean(changes)
    return statistics.pstdev(changes) / abs(mean) if mean else None


def input_latencies(refreshes, intervals):
    """From each key press to the first refresh whose drawn x differs from what was drawn at the
    press, in milliseconds."""
    latencies = []
    for down, _ in intervals:
        before = [r for r in refreshes if r["time"] <= down and r["x"] is not None]
        if not before:
            continue
        start_x = before[-1]["x"]
        moved = next((r for r in refreshes if r["time"] > down and r["x"] is not None and r["x"] != start_x), None)
        if moved:
            latencies.append((moved["time"] - down) * 1000.0)
    return latencies


def ticks(seconds):
    """Machine time in seconds since the start, as counter ticks (the trace gives it to the us)."""
    return round(seconds * TICKS_PER_SECOND)


def nominal_vblanks(refresh_hz, start, end):
    """The times in ticks of the vblanks a display without jitter makes from `start` to before
    `end` (seconds since the machine started), at a rate that has not changed since."""
    period = TICKS_PER_SECOND / refresh_hz
    # One before the first, against the division's rounding; the loop skips it.
    count = math.floor((MACHINE_START_TICKS + ticks(start)) / period) - 1
    times = []
    # The display rounds each to the nearest tick, halves away from zero.
    while (time := math.floor(count * period + 0.5) - MACHINE_START_TICKS) < ticks(end):
        if time >= ticks(start):
            times.append(time)
        count += 1
    return times


def practical_limit(refreshes, press, gpu_ms, cpu_work_ms=CPU_WORK_MS):
    """The least first-motion latency, in ms, that a program on the 1 ms timer can have for a key
    going down at `press` (seconds): it wakes at a whole millisecond not before the key, reads it,
    works `cpu_work_ms` and lets the GPU work `gpu_ms`, all before the vblank that shows the frame.
    That is the first of the run's refreshes V at which the last whole millisecond at or before
    V - gpu_ms - cpu_work_ms is not before the key. None when no refresh of the run is late enough."""
    key = ticks(press)
    woken = -(-key // TIMER_PERIOD_TICKS) * TIMER_PERIOD_TICKS
    earliest = woken + round((gpu_ms + cpu_work_ms) * TIMER_PERIOD_TICKS)
    shown = next((ticks(r["time"]) for r in refreshes if ticks(r["time"]) >= earliest), None)
    return None if shown is None else (shown - key) / TIMER_PERIOD_TICKS


def figures(prefix, script, warmup):
    """The pacing figures of one traced run."""
    refreshes = read_refreshes(prefix)
    presents = read_csv(prefix + ".presents.csv")
    settled = [r for r in refreshes if r["time"] >= warmup]
    shown = [float(p["MsUntilDisplayed"]) for p in presents
             if p["Dropped"] == "0" and float(p["TimeInSeconds"]) >= warmup]
    intervals = key_intervals(script, "Right")
    latencies = input_latencies(refreshes, intervals)
    return {
        "refreshes": len(refreshes),
        "new_frame_share": sum(r["new"] for r in settled) / len(settled) if settled else None,
        "ms_until_displayed_median": statistics.median(shown) if shown else None,
        "ms_until_displayed_p99": percentile(shown, 0.99),
        "motion_error": motion_error(refreshes, intervals),
        "input_latency_ms": statistics.fmean(latencies) if latencies else None,
        "input_latency_max_ms": max(latencies) if latencies else None,
        "presents": len(presents),
        "dropped": sum(p["Dropped"] == "1" for p in presents),
        # Neither shown nor dropped: the run ended before it reached the screen (its Dropped blank).
        "on_the_way": sum(p["Dropped"] == "" for p in presents),
    }
