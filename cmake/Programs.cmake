# Every program, the one list that the build, the tests (Tests/Support/Programs.h) and the tools
# (Tools/tooling.py) read. The ten programs: the same source, differing only in the tick period
# (milliseconds, as a C++ expression) and in whether frames interpolate between ticks.
set(PLAINPANE_PROGRAMS
    Plainpane200 Plainpane200Raw Plainpane16 Plainpane100 Plainpane4
    Plainpane5Raw Plainpane50 Plainpane10 Plainpane100Raw Plainpane33)

set(PLAINPANE_Plainpane200_PERIOD 200.0)
set(PLAINPANE_Plainpane200_INTERPOLATION 1)
set(PLAINPANE_Plainpane200Raw_PERIOD 200.0)
set(PLAINPANE_Plainpane200Raw_INTERPOLATION 0)
set(PLAINPANE_Plainpane16_PERIOD "1000.0/60.0")
set(PLAINPANE_Plainpane16_INTERPOLATION 1)
set(PLAINPANE_Plainpane100_PERIOD 100.0)
set(PLAINPANE_Plainpane100_INTERPOLATION 1)
set(PLAINPANE_Plainpane4_PERIOD 4.0)
set(PLAINPANE_Plainpane4_INTERPOLATION 1)
set(PLAINPANE_Plainpane5Raw_PERIOD 5.0)
set(PLAINPANE_Plainpane5Raw_INTERPOLATION 0)
set(PLAINPANE_Plainpane50_PERIOD 50.0)
set(PLAINPANE_Plainpane50_INTERPOLATION 1)
set(PLAINPANE_Plainpane10_PERIOD 10.0)
set(PLAINPANE_Plainpane10_INTERPOLATION 1)
set(PLAINPANE_Plainpane100Raw_PERIOD 100.0)
set(PLAINPANE_Plainpane100Raw_INTERPOLATION 0)
set(PLAINPANE_Plainpane33_PERIOD "1000.0/30.0")
set(PLAINPANE_Plainpane33_INTERPOLATION 1)

# The lab: programs beside the ten that differ from them in their main loop (PLAINPANE_X_LOOP, a
# file under Lab/) or their build constants, to compare other ways of pacing frames on the same
# machine. The ten take the engine's main loop.
set(PLAINPANE_LAB_PROGRAMS PeerVsync PeerWaitable PeerAccumulator PlainpaneAdaptive)

# Blocking presents into a swap chain without the waitable object; a variable step. Its GPU draws
# into buffers that its earlier presents still queue or show, nothing on the platform holding the
# work back, which the machine reports as a broken rule: every run of it, by the tests and the
# tools, has the rules reported and goes on (PLAINPANE_X_SETTINGS: machine settings without their
# PLAINPANE_SIM_ prefix).
set(PLAINPANE_PeerVsync_LOOP Lab/PeerVsync.cpp)
set(PLAINPANE_PeerVsync_FRAME_LATENCY_WAITABLE 0)
set(PLAINPANE_PeerVsync_SETTINGS VALIDATION=warn)
# The waitable object at latency 1, then a variable step.
set(PLAINPANE_PeerWaitable_LOOP Lab/PeerWaitable.cpp)
set(PLAINPANE_PeerWaitable_FRAME_LATENCY_WAITABLE 1)
# The waitable object at latency 1, then fixed ticks from an accumulator, interpolated.
set(PLAINPANE_PeerAccumulator_LOOP Lab/PeerAccumulator.cpp)
set(PLAINPANE_PeerAccumulator_FRAME_LATENCY_WAITABLE 1)
# The variable-step loops scale one tick's distance by the measured time; the accumulator's ticks
# are 4 ms.
foreach(program PeerVsync PeerWaitable PeerAccumulator)
    set(PLAINPANE_${program}_PERIOD 4.0)
    set(PLAINPANE_${program}_INTERPOLATION 1)
endforeach()
# One wait per frame, to the timer's last interrupt before a deadline a measured lead before the
# refresh; 2 ms ticks run back to back after it.
set(PLAINPANE_PlainpaneAdaptive_LOOP Lab/AdaptiveLoop.cpp)
set(PLAINPANE_PlainpaneAdaptive_PERIOD 2.0)
set(PLAINPANE_PlainpaneAdaptive_INTERPOLATION 1)
