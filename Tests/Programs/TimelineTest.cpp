// The timeline of a run of Plainpane16 with a stall and a resize, checked against the trace event
// format's rules (every B has its E, durations not negative, flows paired, timestamps in order on
// every track, every track named) and against what the machine's trace saw: a vblank per refresh,
// a Present slice per present, a flow to the vblank of every present shown. A virtual run writes
// the same bytes every time.
#include "Tests/Programs/RunProgram.h"
#include "Tests/Programs/TraceFiles.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using nlohmann::json;

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::map<std::string, std::string> Settings(const std::string& folder, const std::string& name)
{
    return {{"DURATION", "2s"},
            {"SCRIPT", "0.5s stall 40; 0.8s gpu-stall 30; 1s resize 600 400; 1.2s key Right down; 1.6s key Right up"},
            {"TIMELINE", folder + "/" + name + ".json"},
            {"TRACE", folder + "/" + name}};
}

class TimelineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ProgramResult run = RunProgram(PLAINPANE16, Settings(Where.Path(), "first"));
        ASSERT_EQ(run.Status, 0) << run.Errors;
        Text = Read(Where.Path() + "/first.json");
        File = json::parse(Text);
        Trace = ReadTrace(Where.Path() + "/first");
    }

    std::vector<json> Named(const std::string& name, const std::string& phase) const
    {
        std::vector<json> found;
        for (const json& event : File["traceEvents"])
            if (event["name"] == name && event["ph"] == phase)
                found.push_back(event);
        return found;
    }

    TestSupport::TemporaryFolder Where{"Timeline"};
    std::string Text;
    json File;
    TraceFiles Trace;
};

TEST_F(TimelineTest, KeepsTheFormatsRules)
{
    std::map<int, double> lastOnTrack;
    std::map<int, int> open; // B minus E, per track
    std::set<int> named;
    std::map<uint64_t, std::multiset<std::string>> flows;
    for (const json& event : File["traceEvents"]) {
        std::string phase = event["ph"];
        ASSERT_TRUE(std::set<std::string>({"M", "X", "i", "s", "f", "B", "E"}).contains(phase)) << event;
        ASSERT_TRUE(event["pid"].is_number_integer() && event["tid"].is_number_integer()) << event;
        int track = event["tid"];
        if (phase == "M") {
            if (event["name"] == "thread_name")
                named.insert(track);
            continue;
        }
        double ts = event["ts"];
        EXPECT_GE(ts, lastOnTrack[track]) << "out of order on track " << track << ": " << event;
        lastOnTrack[track] = ts;
        EXPECT_TRUE(named.contains(track)) << "an event on an unnamed track: " << event;
        if (phase == "X") {
            EXPECT_GE(event["dur"].get<double>(), 0.0) << event;
        }
        open[track] += phase == "B" ? 1 : phase == "E" ? -1 : 0;
        EXPECT_GE(open[track], 0) << "an E without its B: " << event;
        if (phase == "s" || phase == "f")
            flows[event["id"].get<uint64_t>()].insert(phase + std::string(event["name"]));
    }
    for (const auto& [track, count] : open)
        EXPECT_EQ(count, 0) << "a B without its E on track " << track;
    for (const auto& [id, ends] : flows) {
        ASSERT_EQ(ends.size(), 2u) << "flow " << id;
        EXPECT_EQ(ends.begin()->substr(1), std::next(ends.begin())->substr(1)) << "flow " << id;
        EXPECT_NE(ends.begin()->at(0), std::next(ends.begin())->at(0)) << "flow " << id << " has one kind of end";
    }
    EXPECT_EQ(File["otherData"]["eventsLeftOut"], 0);
}

TEST_F(TimelineTest, ShowsWhatTheTraceSaw)
{
    EXPECT_EQ(Named("vblank", "i").size(), Trace.Refreshes.size());
    size_t taken = 0;
    for (const json& present : Named("Present", "X"))
        taken += present["args"]["result"] == "S_OK";
    EXPECT_EQ(taken, Trace.Presents.size());
    size_t shown = 0;
    for (const RefreshRow& refresh : Trace.Refreshes)
        shown += refresh.New;
    EXPECT_EQ(Named("shown", "f").size(), shown) << "a flow to the vblank of every present that reached the screen";
    std::set<double> vblanks;
    for (const json& vblank : Named("vblank", "i"))
        vblanks.insert(vblank["ts"].get<double>());
    for (const json& end : Named("shown", "f"))
        EXPECT_TRUE(vblanks.contains(end["ts"].get<double>())) << "a shown flow that ends at no vblank: " << end;
    EXPECT_FALSE(Named("gpu work", "f").empty());
    EXPECT_FALSE(Named("execution", "X").empty());
    EXPECT_FALSE(Named("recording", "X").empty());
    EXPECT_FALSE(Named("GetAsyncKeyState", "i").empty());
    std::set<std::string> woke;
    for (const json& wait : Named("MsgWaitForMultipleObjects", "X"))
        woke.insert(wait["args"]["woke"]);
    EXPECT_TRUE(woke.contains("timeout") && woke.contains("object 0")) << "the tick waits and the latency waits";
}

TEST_F(TimelineTest, AVirtualRunWritesTheSameBytesEveryTime)
{
    ProgramResult again = RunProgram(PLAINPANE16, Settings(Where.Path(), "second"));
    ASSERT_EQ(again.Status, 0) << again.Errors;
    EXPECT_TRUE(Read(Where.Path() + "/second.json") == Text);
}

} // namespace
