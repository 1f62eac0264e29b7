// The pacing view's picture, drawn from the history of the last seconds' refreshes: what the X11
// view shows and what PLAINPANE_SIM_PACING_SCREENSHOT writes. From the top: the program, the
// display's rate and the last second's figures; a strip of the refreshes, green where a new frame
// reached the screen and red where one was repeated; a graph of each frame's time between presents
// (a line), its GPU time and the time between display changes; and a graph of how long before the
// vblank that showed it each frame was presented, had its input read and was done on the GPU. The
// graphs' scales follow the refresh rate, with a grid line at every refresh; a value above the
// scale is marked at the top with its value. Every text has a contrast of at least 4.5:1.
#pragma once

#include "Simulator/Host/Canvas.h"
#include "Simulator/Host/PacingHistory.h"

#include <string>
#include <vector>

namespace Host {

class PacingPicture {
public:
    static constexpr uint32_t Width = 740;
    static constexpr uint32_t Height = 484;
    static constexpr Sim::Ticks Shown = 4 * Sim::TicksPerSecond; // the strip's and the graphs' span
    // Where the strip and the graphs' time axis lie, in pixels.
    static constexpr int StripTop = 84;
    static constexpr int StripHeight = 22;
    static constexpr int PlotLeft = 48;
    static constexpr int PlotRight = int(Width) - 10;
    static constexpr int PlotHeight = 110;
    static constexpr int FirstPlotTop = 160;  // each frame's time between presents and GPU time
    static constexpr int SecondPlotTop = 312; // how long before its vblank each step was
    static constexpr int FontPixels = 11;
    static constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    static constexpr const char* FontPackage = "fonts-dejavu-core";

    // Reads the font; when it cannot, stops the run with exit code 64 naming `setting`, the
    // variable that asked for the picture.
    explicit PacingPicture(const std::string& setting);

    // Draws the history, headed by `program` and the display's rate now.
    const Canvas& Draw(const PacingHistory& history, const std::string& program, double rateHz);
    const Canvas& Picture() const { return Pixels; }

private:
    struct Plot;
    struct Series;

    void DrawHeading(const PacingHistory& history, const std::string& program, double rateHz);
    void DrawStrip(const PacingHistory& history);
    void DrawPlot(const PacingHistory& history, const Plot& plot);
    void DrawGrid(const Plot& plot);
    void DrawSeries(const PacingHistory& history, const Plot& plot, const Series& series);
    void DrawOffScale(const Plot& plot, const Series& series, int x, double ms);
    void DrawTimeAxis(int top, int bottom, bool labels);
    int Column(Sim::Ticks at) const;

    Font Letters;
    Canvas Pixels;
    Sim::Ticks Newest = 0;
    std::vector<bool> Labelled; // the columns the plot's off-scale labels take, to keep them apart
};

} // namespace Host
