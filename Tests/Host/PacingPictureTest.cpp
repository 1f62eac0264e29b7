// The pacing view's picture, drawn from a history made here: every text readable against what is
// under it, a value beyond a graph's scale marked at the top with its value, a scale that follows
// the refresh rate, and a time axis that says how long ago. No X server is needed.
#include "Simulator/Host/PacingPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Host::Canvas;
using Host::PacingPicture;
using Host::Rgb;
using Sim::Ticks;

constexpr Rgb FrameLine{235, 235, 235}; // the time between presents
constexpr Rgb Background{24, 24, 28};

// Frames for the history: each refresh of a display at `hz` shows a new one unless `repeated` says
// otherwise; `frameMs` gives each frame's time between presents.
class PictureTest : public testing::Test {
protected:
    void Refreshes(double hz, int count, const std::function<bool(int)>& repeated = {},
                   const std::function<double(int)>& frameMs = {})
    {
        Ticks period = Sim::FromMilliseconds(1000.0 / hz);
        for (int i = 0; i < count; ++i) {
            Now += period;
            bool isNew = !repeated || !repeated(i);
            if (isNew) {
                Sim::PresentRecord& shown = Totals.LastShown;
                Ticks call = Now - Sim::FromMilliseconds(12.0);
                shown.PreviousCall = shown.CallTime == 0 ? std::nullopt : std::optional(shown.CallTime);
                if (frameMs)
                    shown.PreviousCall = call - Sim::FromMilliseconds(frameMs(i));
                shown.CallTime = call;
                shown.InputRead = call - Sim::FromMilliseconds(6.0);
                shown.GpuDone = call + Sim::FromMilliseconds(1.0);
                shown.GpuBusy = Sim::FromMilliseconds(1.0);
                Totals.Presents += 1;
                Present += 1;
            }
            History.Add(Sim::RefreshRecord{Count++, Now, Present, isNew, std::nullopt}, Totals);
        }
    }

    const Canvas& Draw(double hz) { return Picture.Draw(History, "Plainpane16", hz); }

    // Where `text` in `colour`, drawn as the picture draws text, lies within the rectangle from
    // (left, top) to (right, bottom) (its baseline and pen position); nothing when it is not there.
    std::optional<std::pair<int, int>> Find(const Canvas& picture, const std::string& text, const Rgb& colour, int left,
                                            int top, int right, int bottom) const
    {
        Canvas alone(60 + uint32_t(Letters.Width(text)), 30);
        alone.Fill(0, 0, int(alone.Width()), int(alone.Height()), Background);
        alone.Text(Letters, 0, 20, text, colour);
        for (int y = top; y <= bottom; ++y)
            for (int x = std::max(left, 0); x <= right; ++x)
                if (Matches(picture, alone, x, y, Letters.Width(text)))
                    return std::pair(x, y);
        return std::nullopt;
    }

    Host::PacingHistory History;
    Sim::TraceFigures Totals;
    Ticks Now = Sim::BootCount;
    uint64_t Count = 1;
    uint32_t Present = 0;
    PacingPicture Picture{"the test"};
    Host::Font Letters{PacingPicture::FontPath, PacingPicture::FontPixels, "the test", PacingPicture::FontPackage};

private:
    // The text's inked pixels, the glyphs' own colour where fully covered, at (x, baseline y).
    static bool Matches(const Canvas& picture, const Canvas& alone, int x, int y, int width)
    {
        bool inked = false;
        for (int row = 0; row < 26; ++row)
            for (int column = 0; column < width; ++column) {
                Rgb want = alone.At(column, row);
                if (want == Background)
                    continue;
                int px = x + column;
                int py = y - 20 + row;
                if (px < 0 || py < 0 || px >= int(picture.Width()) || py >= int(picture.Height()) ||
                    !(picture.At(px, py) == want))
                    return false;
                inked = true;
            }
        return inked;
    }
};

int Column(Ticks at, Ticks newest)
{
    return PacingPicture::PlotLeft + int((at - (newest - PacingPicture::Shown)) *
                                         (PacingPicture::PlotRight - PacingPicture::PlotLeft) / PacingPicture::Shown);
}

// Every text the picture draws, in every colour it uses (the figures, the axes, each series'
// legend and off-scale labels), has at least 4.5:1 against each pixel its glyphs cover.
TEST_F(PictureTest, EveryTextHasAContrastOfAtLeast4Point5)
{
    Refreshes(60, 120);
    Refreshes(60, 30, [](int i) { return i > 3 && i < 25; }); // a stall: every series goes off its scale
    Refreshes(
        144, 400, [](int i) { return i % 50 == 7; }, [](int i) { return i % 97 == 0 ? 90.0 : 6.9; });
    Picture.Draw(History, "Plainpane16", 144);
    const Canvas& picture = Picture.Picture();
    EXPECT_LT(picture.LowestTextContrast(), 21.0) << "no text was drawn";
    EXPECT_GE(picture.LowestTextContrast(), 4.5);
}

// The contrast a reader sees is what the canvas measures: dim text on the dark ground fails.
TEST_F(PictureTest, TheCanvasMeasuresTheContrastOfTheTextItDraws)
{
    Canvas canvas(100, 20);
    canvas.Fill(0, 0, 100, 20, Background);
    canvas.Text(Letters, 2, 14, "0 ms", Rgb{70, 70, 80});
    EXPECT_NEAR(canvas.LowestTextContrast(), 1.9, 0.1);
    canvas.ForgetContrast();
    canvas.Text(Letters, 50, 14, "0 ms", Rgb{160, 160, 170});
    EXPECT_GE(canvas.LowestTextContrast(), 4.5);
    EXPECT_DOUBLE_EQ(Host::ContrastRatio(Rgb{0, 0, 0}, Rgb{255, 255, 255}), 21.0);
}

// A frame 316.7 ms after the one before it, on a scale of four 16.7 ms refreshes, is marked at the
// top of the graph in its column, with its value; one within the scale is not.
TEST_F(PictureTest, AValueBeyondTheScaleIsMarkedAtTheTopWithItsValue)
{
    struct Case {
        double Hz;
        double FrameMs;
        bool Marked;
    };
    for (Case c : {Case{60, 316.7, true}, Case{60, 66.0, false}, Case{60, 70.0, true}, Case{144, 30.0, true},
                   Case{144, 27.0, false}}) {
        History = Host::PacingHistory();
        Totals = Sim::TraceFigures();
        Refreshes(c.Hz, int(3 * c.Hz), {}, [&](int i) { return i == int(2 * c.Hz) ? c.FrameMs : 1000.0 / c.Hz; });
        const Canvas& picture = Draw(c.Hz);
        Ticks marked = Now - (int(3 * c.Hz) - 1 - int(2 * c.Hz)) * Sim::FromMilliseconds(1000.0 / c.Hz);
        int x = Column(marked, Now);
        int top = PacingPicture::FirstPlotTop;
        char value[16];
        std::snprintf(value, sizeof value, "%.1f", c.FrameMs);
        std::optional<std::pair<int, int>> label = Find(picture, value, FrameLine, x - 40, top - 20, x + 10, top - 1);
        EXPECT_EQ(picture.At(x, top - 1) == FrameLine, c.Marked) << c.FrameMs << " ms at " << c.Hz << " Hz: the mark";
        EXPECT_EQ(label.has_value(), c.Marked) << c.FrameMs << " ms at " << c.Hz << " Hz: the value";
    }
}

// The heading names the program and the rate; the axis under the graphs says how long ago.
TEST_F(PictureTest, TheHeadingNamesTheProgramAndRateAndTheAxisSaysHowLongAgo)
{
    Refreshes(144, 700);
    const Canvas& picture = Draw(144);
    Rgb text{230, 230, 230};
    Rgb axis{160, 160, 170};
    EXPECT_TRUE(Find(picture, "Plainpane16 on a 144 Hz display", text, 0, 0, 10, 20));
    int below = PacingPicture::SecondPlotTop + PacingPicture::PlotHeight;
    EXPECT_TRUE(Find(picture, "now", axis, PacingPicture::PlotRight - 40, below, PacingPicture::PlotRight, below + 20));
    EXPECT_TRUE(Find(picture, "-4 s", axis, 0, below, PacingPicture::PlotLeft + 20, below + 20));
    // The grid follows the rate: a line a refresh, 6.9 ms at 144 Hz.
    EXPECT_TRUE(Find(picture, "6.9", axis, 0, PacingPicture::FirstPlotTop, PacingPicture::PlotLeft,
                     PacingPicture::FirstPlotTop + PacingPicture::PlotHeight));
}

} // namespace
