// The adaptive loop's frames presented whose measuring is not finished. A frame is measured when
// its GPU work is seen done: its work is a sample of the lead's. It is judged when the statistics
// report its refresh or a later one: reported, the refresh showed it (and the report gives the
// error of its prediction); passed over, the frame missed it. A miss of a frame whose work fitted
// its lead and was done before its refresh's predicted time is one only the refresh coming early
// explains, and sets the lead's margin.
#pragma once

#include "Lab/AdaptiveLead.h"

#include <array>
#include <cmath>
#include <cstdint>

struct PresentedFrame {
    int32_t Refresh = -1; // -1: no frame
    uint32_t Numbering = 0;
    double Predicted = 0.0;  // the refresh's predicted time, clock ticks
    uint64_t FenceValue = 0; // the fence's value once its GPU work is done
    double GpuFrom = 0.0;    // when its GPU work could start, clock ticks
    double CpuMs = 0.0;      // the CPU's part of its work
    int32_t Ticks = 0;       // the ticks it ran, and how long they took
    double TicksMs = 0.0;
    bool Measured = false; // its work is a sample of the lead's
    bool Fitted = false;   // its lead was its work and the margin
    double DoneAt = NAN;   // when its GPU work was seen done
};

class PresentedFrames {
public:
    // Frames kept: a frame's refresh is reported once a later frame has been presented.
    static constexpr int32_t Capacity = 4;

    explicit PresentedFrames(AdaptiveLead& lead) : Lead(lead) {}

    void Add(const PresentedFrame& frame);
    // The GPU work that brings the fence to `fenceValue` was seen done at `time` (clock ticks).
    void GpuDone(uint64_t fenceValue, double time);
    // The statistics report that refresh `index` of the numbering `numbering`, at `time`, showed
    // the last present to reach the screen.
    void Reported(int32_t index, uint32_t numbering, double time);

private:
    void Judge(const PresentedFrame& frame, bool shown);

    AdaptiveLead& Lead;
    std::array<PresentedFrame, Capacity> Frames{};
    int32_t Next = 0;
};
