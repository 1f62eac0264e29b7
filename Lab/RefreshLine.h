// When the display refreshes, from the refresh times the frame statistics reported lately: a line
// of time against refresh index through the last reports, its period the median of the slopes
// across half of them and its place the median of theirs. Unlike a mean over every sample since the
// timing model's last reset, whose early phase samples keep the period of their time, it weighs the
// recent reports alike and follows a period that drifts; since its slopes span many refreshes, it
// is not drawn long when only the refreshes that came late enough to show a frame are reported; and
// a few reports from before a change of rate do not bend it. Pure arithmetic: the loop reports what
// the statistics said and asks.
#pragma once

#include <array>
#include <cstdint>

class RefreshLine {
public:
    // Reports the line goes through, and the fewest it predicts from.
    static constexpr int32_t Capacity = 128;
    static constexpr int32_t MinReports = 32;
    // Reports between two fits of the line.
    static constexpr int32_t ReportsBetweenFits = 8;

    // Refresh `index` of the numbering `numbering` came at `time` (clock ticks). A report of
    // another numbering, or a quarter of a refresh off the line through the reports before it (the
    // rate changed), starts the line again; one that is not after the last reported index adds
    // nothing.
    void Report(int32_t index, uint32_t numbering, double time);

    // Whether the line has MinReports reports of the numbering `numbering`.
    bool Ready(uint32_t numbering) const { return numbering == Numbering && Count >= MinReports && Period > 0.0; }
    // The predicted time of refresh `index`, and the index of the refresh under way at `time`:
    // only while Ready.
    double Predict(int32_t index) const;
    int32_t UnderWay(double time) const;

private:
    struct Sample {
        int32_t Index = 0;
        double Time = 0.0;
    };

    void Fit();

    std::array<Sample, Capacity> Samples{};
    int32_t Next = 0;
    int32_t Count = 0;
    int32_t SinceFit = 0;
    uint32_t Numbering = 0;
    // The line, about the newest report: its index, its fitted time and the period.
    int32_t AnchorIndex = 0;
    double AnchorTime = 0.0;
    double Period = 0.0;
};
