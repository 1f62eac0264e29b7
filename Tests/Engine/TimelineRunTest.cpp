// The timeline of a long run with faults, in-process: what it holds in memory stays a few
// refreshes' worth however long the run, and nothing is left out of the file: a vblank for every
// refresh, from the first to the last.
#include "Tests/Engine/MachineFixture.h"
#include "Tests/Support/TemporaryFolder.h"

#include "Simulator/Machine/Timeline.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

namespace {

class TimelineRun : public MachineFixture {
protected:
    // The most events the timeline held at any refresh of a run of `seconds`.
    size_t MostHeldIn(int seconds, const std::string& path)
    {
        StartMachine({{"DURATION", std::to_string(seconds) + "s"},
                      {"TIMELINE", path},
                      {"SCRIPT", "2s stall 300; 4s gpu-stall 40; 6s refuse-presents 3; 8s resize 600 400; "
                                 "10s key Right down; 12s key Right up"}});
        size_t most = 0;
        Session().Display().Screen.Observe([&](const Sim::RefreshRecord&, const Display::Screen&) {
            if (Sim::Timeline* timeline = Session().Machine().Recording())
                most = std::max(most, timeline->Held());
        });
        EXPECT_EQ(RunProgram(), 0);
        return most;
    }

    TestSupport::TemporaryFolder Where{"TimelineRun"};
};

TEST_F(TimelineRun, HoldsAFewRefreshesWorthHoweverLongTheRunAndLeavesNothingOut)
{
    std::string path = Where.Path() + "/long.json";
    size_t most = MostHeldIn(120, path);
    // A 300 ms stall inside a call holds the refreshes it spans: 18 vblanks at 60 Hz and the GPU's
    // work beside them.
    EXPECT_LT(most, 100u);
    std::ifstream file(path);
    nlohmann::json events = nlohmann::json::parse(file);
    uint64_t vblanks = 0;
    for (const nlohmann::json& event : events)
        vblanks += event["name"] == "vblank";
    EXPECT_EQ(vblanks, Session().Trace().Figures().Refreshes) << "every refresh of the two minutes is in the file";
}

} // namespace
