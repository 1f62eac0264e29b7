// The screen settles the image it shows before anybody sees it: whoever asks for the image, and
// the observers of every refresh when there are any; a refresh that nobody watches settles
// nothing.
#include "Simulator/Display/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScreenTest : public ::testing::Test {
protected:
    // Shows an image whose settling is logged, and whose pixel the settling writes.
    void ShowLoggedImage()
    {
        Screen.Show(1, Display::ScreenImage{&Pixel[0], 1, 1, 4}, std::nullopt, [this] {
            Pixel[0] = 200;
            Log.push_back("settled");
        });
    }

    Sim::Trace Trace;
    Display::Screen Screen{Trace};
    uint8_t Pixel[4] = {};
    std::vector<std::string> Log;
};

TEST_F(ScreenTest, TheImageIsSettledWhenAskedFor)
{
    ShowLoggedImage();
    EXPECT_TRUE(Log.empty()) << "showing an image settles nothing";
    EXPECT_EQ(Screen.Image().Pixels[0], 200);
    EXPECT_EQ(Log, std::vector<std::string>{"settled"});
}

TEST_F(ScreenTest, ARefreshThatNobodyWatchesSettlesNothing)
{
    ShowLoggedImage();
    Screen.Refreshed(1, 100);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Pixel[0], 0);
}

TEST_F(ScreenTest, ObserversSeeTheImageSettledWhenTheyAskForItAndCostNothingWhenTheyDoNot)
{
    Screen.Observe([this](const Sim::RefreshRecord&, const Display::Screen&) { Log.push_back("counted"); });
    ShowLoggedImage();
    Screen.Refreshed(1, 100);
    EXPECT_EQ(Log, (std::vector<std::string>{"counted"}));
    Screen.Observe([this](const Sim::RefreshRecord&, const Display::Screen& screen) {
        Log.push_back("observed " + std::to_string(screen.Image().Pixels[0]));
    });
    Screen.Refreshed(2, 200);
    EXPECT_EQ(Log, (std::vector<std::string>{"counted", "counted", "settled", "observed 200"}));
}

TEST_F(ScreenTest, AnImageWithNothingToSettleIsShownAsItIs)
{
    Pixel[0] = 17;
    Screen.Show(1, Display::ScreenImage{&Pixel[0], 1, 1, 4}, std::nullopt);
    EXPECT_EQ(Screen.Image().Pixels[0], 17);
}

} // namespace
