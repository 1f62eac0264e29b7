"""How the pacing lab's tools run programs: the loops they set side by side, a traced virtual run
and what it ended with, and the key presses of a first-motion measurement, placed against the
display's vblanks and the system timer's grid. Tools/compare and Tools/gpu-load share them."""

import math
import os
import subprocess
import sys

from pacingtrace import (TICKS_PER_SECOND, TIMER_PERIOD_TICKS, input_latencies, nominal_vblanks, parse_time,
                         practical_limit, read_refreshes, run_traced)
from tooling import BUILD_HINT, LAB_PROGRAMS, PROGRAM_SETTINGS, machine_environment, refuse

# The lab's programs, then the two programs of the ten they are measured against.
COMPARED = LAB_PROGRAMS + ["Plainpane4", "Plainpane16"]

# The machine's exit status for a setting it refuses (the README's table of codes).
BAD_SETTINGS = 64
# A virtual run of 20 s takes well under a second; this long means it hung.
RUN_TIMEOUT_SECONDS = 120
# Runs at a time, unless the user says otherwise: the machine is shared.
WORKERS = min(6, os.cpu_count() or 1)

# A first-motion measurement presses Right this many times, each in a run of its own that starts
# from rest and ends this long after its press: a press that has not moved the picture by then
# counts as not moved.
PRESSES = 48
PRESS_WINDOW_SECONDS = 0.6
# A press is kept this far, in ticks, from the whole milliseconds at which the system timer wakes
# a wait, so that no figure hangs on the order of two events at the same instant or on the few
# calls between a wake and its read of the keys.
TIMER_CLEARANCE_TICKS = 50
# The fractional part of the golden ratio: the stride near that share of the presses visits them
# in an order that follows neither their phases nor their places on the grid.
GOLDEN_FRACTION = (math.sqrt(5.0) - 1.0) / 2.0


def run_settings(refresh_hz, jitter_us, gpu_ms, seed, script, duration):
    return {
        "PLAINPANE_SIM_REFRESH_HZ": f"{refresh_hz:g}",
        "PLAINPANE_SIM_JITTER_US": f"{jitter_us:g}",
        "PLAINPANE_SIM_GPU_MS": f"{gpu_ms:g}",
        "PLAINPANE_SIM_SEED": str(seed),
        "PLAINPANE_SIM_SCRIPT": script,
        "PLAINPANE_SIM_DURATION": duration,
    }


def run(tool, program, settings, folder, name, read):
    """One traced run: whether it ended well (when not, standard error says why), and what `read`
    finds in its trace, which is removed then so that a long measurement keeps its folder small."""
    prefix = os.path.join(folder, name)
    try:
        settings = {**settings, **PROGRAM_SETTINGS.get(os.path.basename(program), {})}
        completed = run_traced(program, settings, prefix, RUN_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        sys.stderr.write(f"{tool}: {name} did not end within {RUN_TIMEOUT_SECONDS} s\n")
        return False, None
    try:
        if completed.returncode != 0:
            lines = completed.stderr.strip().splitlines()
            sys.stderr.write(f"{tool}: {name} ended with status {completed.returncode}"
                             f"{': ' + lines[-1] if lines else ''}\n")
            return False, None
        return True, read(prefix)
    finally:
        for suffix in (".presents.csv", ".refreshes.csv"):
            if os.path.exists(prefix + suffix):
                os.remove(prefix + suffix)


def refuse_a_script_not_taken(tool, program, script, duration, what):
    """Refuses at once, in one line with the machine's reason, a script that the build's machine
    does not take (a command it does not know yet), instead of failing every run of it."""
    environment = machine_environment({"PLAINPANE_SIM_SCRIPT": script, "PLAINPANE_SIM_DURATION": duration,
                                       "PLAINPANE_SIM_QUIET": "1",
                                       **PROGRAM_SETTINGS.get(os.path.basename(program), {})})
    program = os.path.abspath(program)
    completed = subprocess.run([program], cwd=os.path.dirname(program), env=environment, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               timeout=RUN_TIMEOUT_SECONDS, check=False)
    if completed.returncode == BAD_SETTINGS:
        lines = completed.stderr.strip().splitlines()
        refuse(tool, f"{what} needs a machine that takes the script {script!r}; {os.path.basename(program)}'s "
                     f"refuses it: {lines[-1] if lines else 'no reason given'}")


def coprime_stride(count):
    """The step, near the golden section of `count` and sharing no factor with it, that visits
    every one of `count` places once in an order that jumps about."""
    stride = max(1, round(count * GOLDEN_FRACTION))
    while math.gcd(stride, count) != 1:
        stride += 1
    return stride


def radical_inverse(n):
    """n's binary digits mirrored behind the point: 0, 1/2, 1/4, 3/4, 1/8... Beside phases (n + 1/2)/N,
    these places spread the pairs evenly over the unit square (a Hammersley set)."""
    inverse, weight = 0.0, 0.5
    while n:
        inverse += weight * (n & 1)
        n >>= 1
        weight /= 2.0
    return inverse


def clear_of_the_timer(time):
    """A press time in ticks moved, when it falls within the clearance of a whole millisecond, to
    just past that clearance."""
    offset = time % TIMER_PERIOD_TICKS
    if offset < TIMER_CLEARANCE_TICKS:
        return time - offset + TIMER_CLEARANCE_TICKS
    if offset > TIMER_PERIOD_TICKS - TIMER_CLEARANCE_TICKS:
        return time - offset + TIMER_PERIOD_TICKS + TIMER_CLEARANCE_TICKS
    return time


def grid_distance(time, place):
    """How far a time in ticks sits from a place past the whole millisecond, around the grid."""
    apart = abs(time % TIMER_PERIOD_TICKS - place)
    return min(apart, TIMER_PERIOD_TICKS - apart)


def place_presses(refresh_hz, start, end, count=PRESSES):
    """`count` presses between `start` and `end` (seconds), each after another vblank of the
    display's grid: the vblanks there are split into `count` runs of consecutive ones, and each
    press takes the one of its run that sits nearest its own place against the 1 ms timer grid.
    The presses' phases, their offsets from their vblanks, are spread evenly over one refresh, and
    their places against the grid spread as evenly as the rate allows, neither following the other,
    and they come in an order that follows neither. Each press: its time ("at", seconds), its
    phase and its vblank's place past the last whole millisecond (ms). None when there are fewer
    vblanks than presses."""
    vblanks = nominal_vblanks(refresh_hz, start, end)
    if len(vblanks) < count:
        return None
    period = TICKS_PER_SECOND / refresh_hz
    stride = coprime_stride(count)
    presses = []
    for slot in range(count):
        group = vblanks[slot * len(vblanks) // count:(slot + 1) * len(vblanks) // count]
        n = slot * stride % count
        place = radical_inverse(n) * TIMER_PERIOD_TICKS
        vblank = min(group, key=lambda v: grid_distance(v, place))
        phase = (n + 0.5) / count
        at = clear_of_the_timer(vblank + round(phase * period))
        presses.append({"at": at / TICKS_PER_SECOND, "phase_ms": (at - vblank) / TIMER_PERIOD_TICKS,
                        "vblank_grid_ms": vblank % TIMER_PERIOD_TICKS / TIMER_PERIOD_TICKS})
    return presses


def press_event(at):
    return f"{at:.7f}s key Right down"


def first_motion(tool, program, settings, folder, name, at, gpu_ms):
    """One press from rest at `at` (seconds), in a run of its own with the machine settings given
    (their script and more): whether the run ended well, and then the press's latency and its
    practical limit with `gpu_ms` of GPU time, in ms (either None when no refresh came in time)."""
    end = at + PRESS_WINDOW_SECONDS
    # The machine refuses a script event after the end of the run; those would not touch the press.
    events = [event for event in settings.get("PLAINPANE_SIM_SCRIPT", "").split(";")
              if event.strip() and parse_time(event.split()[0]) <= end]
    script = "; ".join([event.strip() for event in events] + [press_event(at)])

    def figures(prefix):
        refreshes = read_refreshes(prefix)
        latencies = input_latencies(refreshes, [(at, None)])
        return latencies[0] if latencies else None, practical_limit(refreshes, at, gpu_ms)

    settings = {**settings, "PLAINPANE_SIM_SCRIPT": script, "PLAINPANE_SIM_DURATION": f"{end:.7f}s"}
    return run(tool, program, settings, folder, f"{name}.press{at:.7f}s", figures)


def chosen_programs(tool, folder, names):
    """The programs named, as paths; refuses the run when any is not built in the folder."""
    if not os.path.isdir(folder):
        refuse(tool, f"{folder} is not a folder; name the folder of the built programs, "
                     f"build/default/bin once you {BUILD_HINT}")
    missing = [name for name in names if not os.access(os.path.join(folder, name), os.X_OK)]
    if missing:
        there = [name for name in names if name not in missing]
        refuse(tool, f"{folder} lacks {', '.join(missing)}; {BUILD_HINT}"
                     + (f", or run only those there with --programs {','.join(there)}" if there else ""))
    return [os.path.join(folder, name) for name in names]
