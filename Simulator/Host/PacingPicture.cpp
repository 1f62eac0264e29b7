/*
 * Draws the pacing history as one picture: a heading with the last second's figures, a strip of
 * coloured cells for the refreshes, and two graphs of frame times over the same span. Draw fixes
 * the newest refresh's time first, and Column turns times into x positions relative to it, so
 * strip, axes and graphs line up. A Plot describes a graph as data, with its scale in refresh
 * periods, and DrawPlot lays the grid before the series so that the values stay on top. The canvas
 * is a member that the next Draw paints over.
 */
#include "Simulator/Host/PacingPicture.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace Host {

namespace {

constexpr int LineHeight = 14;
constexpr int TextLeft = 6;
constexpr int PlotLeft = PacingPicture::PlotLeft;
constexpr int PlotRight = PacingPicture::PlotRight;
constexpr int StripTop = PacingPicture::StripTop;
constexpr int StripHeight = PacingPicture::StripHeight;
constexpr int PlotHeight = PacingPicture::PlotHeight;
constexpr int FirstPlotTop = PacingPicture::FirstPlotTop;
constexpr int SecondPlotTop = PacingPicture::SecondPlotTop;
constexpr int FontPixels = PacingPicture::FontPixels;
constexpr int MarkHeight = 4; // of an off-scale value's mark, above the plot
constexpr int LabelGap = 4;   // the least space between two off-scale values' labels

constexpr Rgb Background{24, 24, 28};
constexpr Rgb Text{230, 230, 230};
constexpr Rgb AxisText{160, 160, 170};
constexpr Rgb Grid{58, 58, 66};
constexpr Rgb Seconds{44, 44, 52};
constexpr Rgb NewFrame{60, 190, 80};
constexpr Rgb Repeated{220, 50, 50};

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// What one graph shows: its place, its scale in refreshes, and its series.
struct PacingPicture::Series {
    const char* Label;
    Rgb Colour;
    // Gives nothing for a frame that lacks the value, which then gets no point. Being a plain
    // function pointer, it takes only lambdas that capture nothing.
    std::optional<double> (*Value)(const PacingSample& sample);
    bool Line; // joined from frame to frame; dots otherwise
};

struct PacingPicture::Plot {
    const char* Title;
    int Top;
    int Bottom;
    int Refreshes; // the scale, in refresh periods
    double PeriodMs;
    std::vector<Series> Lines;

    double ScaleMs() const { return Refreshes * PeriodMs; }
    // 0 ms lies on Bottom and the full scale on Top; a larger value is held at Top, and adding 0.5
    // rounds to the nearest row. At 60 Hz with 4 refreshes the scale is 66.7 ms, so 16.7 ms lies a
    // quarter of the way up.
    int Row(double ms) const { return Bottom - int(std::min(ms, ScaleMs()) / ScaleMs() * (Bottom - Top) + 0.5); }
};

PacingPicture::PacingPicture(const std::string& setting)
    : Letters(FontPath, FontPixels, setting, FontPackage), Pixels(Width, Height)
{
}

// Maps the shown span onto the plot: Newest - Shown falls on PlotLeft and Newest on PlotRight. An
// earlier time falls left of the plot, so callers stop or clamp there. Multiplying before dividing
// matters, because these are integers and the quotient alone would be 0 for times inside the span.
int PacingPicture::Column(Sim::Ticks at) const
{
    return PlotLeft + int((at - (Newest - Shown)) * (PlotRight - PlotLeft) / Shown);
}

// The result refers to the picture's own canvas and changes with the next call. An empty history
// gives the bare background. rateHz must be above 0, since the period and both graphs' scales come
// from dividing by it.
const Canvas& PacingPicture::Draw(const PacingHistory& history, const std::string& program, double rateHz)
{
    Pixels.Fill(0, 0, Width, Height, Background);
    if (history.Size() == 0)
        return Pixels;
    // Set before anything is drawn, because Column and the loops over the samples measure from it.
    Newest = history.FromNewest(0).Time;
    double periodMs = 1000.0 / rateHz;
    DrawHeading(history, program, rateHz);
    DrawStrip(history);
    DrawPlot(history,
             Plot{"each frame, ms:",
                  FirstPlotTop,
                  FirstPlotTop + PlotHeight,
                  4,
                  periodMs,
                  {{"between presents", {235, 235, 235}, [](const PacingSample& s) { return s.MsFrameTime; }, true},
                   {"GPU time", {110, 210, 120}, [](const PacingSample& s) { return std::optional(s.MsGpu); }, false},
                   {"between display changes",
                    {250, 170, 40},
                    [](const PacingSample& s) { return s.MsSinceChange; },
                    false}}});
    // These three times end at the same refresh, so a frame's dots stand in one column and their
    // distances can be read as time: the gap from input read to Present call is how old the input
    // was at the call.
    DrawPlot(
        history,
        Plot{"before the vblank that showed it, ms:",
             SecondPlotTop,
             SecondPlotTop + PlotHeight,
             6,
             periodMs,
             {{"Present call",
               {100, 160, 255},
               [](const PacingSample& s) { return std::optional(s.MsToPhoton); },
               false},
              {"last input read", {235, 130, 235}, [](const PacingSample& s) { return s.MsInputToPhoton; }, false},
              {"GPU done", {230, 215, 90}, [](const PacingSample& s) { return std::optional(s.MsReady); }, false}}});
    DrawTimeAxis(SecondPlotTop + PlotHeight, SecondPlotTop + PlotHeight + 16, true);
    int line = int(Height) - 6 - LineHeight;
    Pixels.Text(Letters, TextLeft, line,
                "The machine sees calls, not deadlines: \"last input read\" is the newest key state a frame can hold,",
                AxisText);
    Pixels.Text(Letters, TextLeft, line + LineHeight,
                "\"GPU done\" how early it was ready. Grid: a line a refresh; beyond the scale: marked with the value.",
                AxisText);
    return Pixels;
}

void PacingPicture::DrawHeading(const PacingHistory& history, const std::string& program, double rateHz)
{
    SecondFigures last = history.LastSecond();
    int line = LineHeight;
    Pixels.Text(Letters, TextLeft, line, program + " on a " + Format("%g", rateHz) + " Hz display (simulated)", Text);
    Pixels.Text(Letters, TextLeft, line += LineHeight,
                "last second: " + std::to_string(last.Refreshes) + " refreshes, " + std::to_string(last.NewFrames) +
                    " new frames, " + std::to_string(last.Dropped) + " dropped, " + std::to_string(last.Refused) +
                    " refused; longest without a new frame " + Format("%.1f ms", last.LongestWithoutNewMs),
                Text);
    if (!last.AnyShown) {
        Pixels.Text(Letters, TextLeft, line + LineHeight, "no frame reached the screen in the last second", Text);
        return;
    }
    // The low is the rate of the 99th percentile frame time: 20 ms gives 50.0 fps. It is left out
    // when that time is 0, which also avoids dividing by zero.
    std::string low = last.P99FrameMs > 0 ? " (1% low " + Format("%.1f fps", 1000.0 / last.P99FrameMs) + ")" : "";
    Pixels.Text(Letters, TextLeft, line += LineHeight,
                "between presents: median " + Format("%.2f ms", last.MedianFrameMs) + ", 99th " +
                    Format("%.2f ms", last.P99FrameMs) + low + "; GPU time: median " +
                    Format("%.2f ms", last.MedianGpuMs),
                Text);
    std::string input = last.MedianInputToPhotonMs ? Format("%.2f ms", *last.MedianInputToPhotonMs) : "none";
    Pixels.Text(Letters, TextLeft, line + LineHeight,
                "to its vblank, median: from Present " + Format("%.2f ms", last.MedianToPhotonMs) + " (99th " +
                    Format("%.2f", last.P99ToPhotonMs) + "), from input read " + input + ", from GPU done " +
                    Format("%.2f ms", last.MedianReadyMs),
                Text);
}

// One cell per refresh, reaching back to the refresh before it, so that a long stall shows as a
// long red cell; nothing before the first frame.
void PacingPicture::DrawStrip(const PacingHistory& history)
{
    Pixels.Text(Letters, TextLeft, StripTop - 6, "refreshes: green a new frame, red a repeated one", Text);
    // The oldest sample has no earlier neighbour to reach back to, so it serves only as another
    // cell's left edge.
    for (size_t age = 0; age + 1 < history.Size(); ++age) {
        const PacingSample& sample = history.FromNewest(age);
        if (sample.Time <= Newest - Shown)
            break;
        if (sample.Blank)
            continue;
        // The refresh before may lie outside the span, so the left edge is held at the plot's. A
        // cell is at least one pixel wide, or refreshes closer together than a column would
        // vanish.
        int left = std::max(Column(history.FromNewest(age + 1).Time), PlotLeft);
        int right = std::max(Column(sample.Time), left + 1);
        Pixels.Fill(left, StripTop, right - left, StripHeight, sample.New ? NewFrame : Repeated);
    }
    DrawTimeAxis(StripTop + StripHeight, StripTop + StripHeight + 16, true);
}

// A line at every second back from the newest refresh, labelled with how long ago it was.
void PacingPicture::DrawTimeAxis(int top, int bottom, bool labels)
{
    for (int second = 0; second * Sim::TicksPerSecond <= Shown; ++second) {
        int x = Column(Newest - second * Sim::TicksPerSecond);
        Pixels.Fill(x, top, 1, 3, AxisText);
        if (!labels)
            continue;
        // Only the oldest label carries the unit: a span of 3 seconds would read now, -1, -2, -3
        // s.
        std::string label = second == 0                             ? "now"
                            : second == Shown / Sim::TicksPerSecond ? "-" + std::to_string(second) + " s"
                                                                    : "-" + std::to_string(second);
        int width = Letters.Width(label);
        // Centred on its tick, but pushed inward where it would run off the picture's edge.
        Pixels.Text(Letters, std::clamp(x - width / 2, 0, int(Width) - width), bottom - 2, label, AxisText);
    }
}

void PacingPicture::DrawGrid(const Plot& plot)
{
    for (int second = 0; second * Sim::TicksPerSecond <= Shown; ++second)
        Pixels.Fill(Column(Newest - second * Sim::TicksPerSecond), plot.Top, 1, plot.Bottom - plot.Top + 1, Seconds);
    // Counts both ends, so a scale of 4 refreshes has 5 lines: at 60 Hz 0.0, 16.7, 33.3, 50.0 and
    // 66.7.
    for (int refreshes = 0; refreshes <= plot.Refreshes; ++refreshes) {
        int y = plot.Row(refreshes * plot.PeriodMs);
        Pixels.Fill(PlotLeft, y, PlotRight - PlotLeft + 1, 1, Grid);
        // From 100 ms on the decimal is dropped: at 24 Hz, 83.3 is followed by 125.
        std::string label = Format(plot.PeriodMs * refreshes < 100 ? "%.1f" : "%.0f", refreshes * plot.PeriodMs);
        Pixels.Text(Letters, PlotLeft - 4 - Letters.Width(label), y + 4, label, AxisText);
    }
}

void PacingPicture::DrawPlot(const PacingHistory& history, const Plot& plot)
{
    // Text returns where the next piece can start, so the series names follow the title in their
    // own colours and serve as the legend.
    int x = Pixels.Text(Letters, TextLeft, plot.Top - 24, plot.Title, Text);
    for (const Series& series : plot.Lines)
        x = Pixels.Text(Letters, x + 10, plot.Top - 24, series.Label, series.Colour);
    DrawGrid(plot);
    // Cleared for each graph but shared by its series: an earlier series in the list gets its
    // labels placed first.
    Labelled.assign(Width, false);
    for (const Series& series : plot.Lines)
        DrawSeries(history, plot, series);
}

void PacingPicture::DrawSeries(const PacingHistory& history, const Plot& plot, const Series& series)
{
    // Survives samples without a value, so a line runs straight across repeated refreshes to the
    // next frame that has one.
    std::optional<std::pair<int, int>> later; // the newer point, for a line
    for (size_t age = 0; age < history.Size(); ++age) {
        const PacingSample& sample = history.FromNewest(age);
        if (sample.Time <= Newest - Shown)
            break;
        std::optional<double> ms = sample.New ? series.Value(sample) : std::nullopt;
        if (!ms)
            continue;
        int x = Column(sample.Time);
        int y = plot.Row(*ms);
        if (series.Line && later)
            Pixels.Line(x, y, later->first, later->second, series.Colour);
        else if (!series.Line)
            Pixels.Fill(x - 1, y - 1, 3, 3, series.Colour);
        later = std::pair(x, y);
        // Row has already held the point at the top edge, so the mark and number are what show its
        // real size.
        if (*ms > plot.ScaleMs())
            DrawOffScale(plot, series, x, *ms);
    }
}

// A mark above the plot where a value is beyond its scale, and the value, unless another value's
// label is there already.
void PacingPicture::DrawOffScale(const Plot& plot, const Series& series, int x, double ms)
{
    // Builds a triangle pointing up: 1, 3, 5 and 7 pixels wide, its base just above the plot.
    for (int row = 0; row < MarkHeight; ++row)
        Pixels.Fill(x - row, plot.Top - MarkHeight + row, 2 * row + 1, 1, series.Colour);
    std::string label = Format(ms < 1000 ? "%.1f" : "%.0f", ms);
    int width = Letters.Width(label);
    int left = std::clamp(x - width / 2, PlotLeft, PlotRight - width);
    // The columns tested and then reserved include a margin on both sides, cut to the picture so
    // that the iterators stay inside Labelled. A value whose label finds no room keeps its mark.
    // Samples come newest first, so within a series the newer value's label wins.
    int from = std::max(left - LabelGap, 0);
    int to = std::min(left + width + LabelGap, int(Width));
    if (std::any_of(Labelled.begin() + from, Labelled.begin() + to, [](bool taken) { return taken; }))
        return;
    std::fill(Labelled.begin() + from, Labelled.begin() + to, true);
    Pixels.Text(Letters, left, plot.Top - MarkHeight - 2, label, series.Colour);
}

} // namespace Host
