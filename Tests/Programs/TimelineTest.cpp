// The timeline of a run of Plainpane16 with a stall, a GPU stall, refused presents and a resize,
// checked against the trace event format's rules (a JSON array, every event on a named track,
// slices nested on each track, every B with its E, flows paired), against the binding a viewer
// makes (each flow ends in the slice open on its track at its time, in file order), and against
// what the machine's trace saw: a vblank per refresh, a Present slice per present, a flow to the
// vblank of every present shown, a slice naming each of the machine's stalls. A virtual run writes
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
            {"SCRIPT", "0.5s stall 40; 0.8s gpu-stall 30; 1s resize 600 400; 1.1s refuse-presents 3; "
                       "1.2s key Right down; 1.6s key Right up"},
            {"TIMELINE", folder + "/" + name + ".json"},
            {"TRACE", folder + "/" + name}};
}

// A slice as a viewer keeps it on its track while it reads the file in order.
struct OpenSlice {
    std::string Name;
    double Start = 0.0;
    double End = 0.0; // infinite for a B until its E
};

// Where each flow's start and end bind: the name of the innermost slice open on the event's track
// at its time, reading the events in file order (a viewer sorts by time and keeps the file's
// order at one time; the file is in time order already). Empty where none is open.
struct Bindings {
    std::map<uint64_t, std::string> Starts;
    std::map<uint64_t, std::string> Ends;
};

Bindings Bind(const json& file)
{
    Bindings bindings;
    std::map<int, std::vector<OpenSlice>> open;
    for (const json& event : file) {
        std::string phase = event["ph"];
        if (phase == "M")
            continue;
        std::vector<OpenSlice>& stack = open[event["tid"].get<int>()];
        double ts = event["ts"];
        while (!stack.empty() && stack.back().End < ts)
            stack.pop_back();
        if (phase == "X" || phase == "i")
            stack.push_back({event["name"], ts, ts + (phase == "X" ? event["dur"].get<double>() : 0.0)});
        else if (phase == "B")
            stack.push_back({event["name"], ts, std::numeric_limits<double>::infinity()});
        else if (phase == "E" && !stack.empty())
            stack.pop_back();
        else if (phase == "s" || phase == "f")
            (phase == "s" ? bindings.Starts
                          : bindings.Ends)[event["id"].get<uint64_t>()] = stack.empty() ? "" : stack.back().Name;
    }
    return bindings;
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
        for (const json& event : File)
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
    ASSERT_TRUE(File.is_array()) << "the JSON array form, which a viewer opens even without its last bracket";
    double last = 0.0;
    std::map<int, std::vector<double>> ends; // of the slices open on each track, innermost last
    std::set<int> named;
    std::map<uint64_t, std::multiset<std::string>> flows;
    for (const json& event : File) {
        std::string phase = event["ph"];
        ASSERT_TRUE(std::set<std::string>({"M", "X", "i", "s", "f", "B", "E"}).contains(phase)) << event;
        ASSERT_TRUE(event["pid"].is_number_integer() && event["tid"].is_number_integer()) << event;
        int track = event["tid"];
        if (phase == "M") {
            if (event["name"] == "thread_name")
                named.insert(track);
            continue;
        }
        EXPECT_TRUE(named.contains(track)) << "an event on an unnamed track: " << event;
        double ts = event["ts"];
        EXPECT_GE(ts, last) << "out of time order: " << event;
        last = ts;
        // A slice that ends where the next begins (one of no time, at its start) encloses it not.
        std::vector<double>& stack = ends[track];
        while (!stack.empty() && stack.back() <= ts)
            stack.pop_back();
        if (phase == "X") {
            double end = ts + event["dur"].get<double>();
            EXPECT_GE(event["dur"].get<double>(), 0.0) << event;
            EXPECT_TRUE(stack.empty() || end <= stack.back()) << "overlaps the slice it begins in: " << event;
            stack.push_back(end);
        }
        if (phase == "s" || phase == "f")
            flows[event["id"].get<uint64_t>()].insert(phase + std::string(event["name"]));
        EXPECT_NE(phase, "B") << "no slice stayed open long enough to be written before its end: " << event;
    }
    for (const auto& [id, ends] : flows) {
        ASSERT_EQ(ends.size(), 2u) << "flow " << id;
        EXPECT_EQ(ends.begin()->substr(1), std::next(ends.begin())->substr(1)) << "flow " << id;
        EXPECT_NE(ends.begin()->at(0), std::next(ends.begin())->at(0)) << "flow " << id << " has one kind of end";
    }
}

// Every flow starts inside its Present call; a shown flow ends in the vblank that showed the
// present, a GPU flow in the command list's execution: none binds to a neighbour or to nothing.
TEST_F(TimelineTest, EachFlowBindsToItsPresentAndToItsVblankOrExecution)
{
    Bindings bindings = Bind(File);
    std::map<uint64_t, std::string> kinds;
    for (const json& event : File)
        if (event["ph"] == "s")
            kinds[event["id"].get<uint64_t>()] = event["name"];
    ASSERT_FALSE(kinds.empty());
    for (const auto& [id, kind] : kinds) {
        EXPECT_EQ(bindings.Starts[id], "Present") << kind << " flow " << id;
        EXPECT_EQ(bindings.Ends[id], kind == "shown" ? "vblank" : "execution") << kind << " flow " << id;
    }
    std::map<double, json> vblanks;
    for (const json& vblank : Named("vblank", "i"))
        vblanks[vblank["ts"].get<double>()] = vblank;
    for (const json& end : Named("shown", "f")) {
        ASSERT_TRUE(vblanks.contains(end["ts"].get<double>())) << "a shown flow that ends at no vblank: " << end;
        EXPECT_EQ(vblanks[end["ts"].get<double>()]["args"]["shows"], "new") << end;
    }
}

TEST_F(TimelineTest, ShowsWhatTheTraceSaw)
{
    EXPECT_EQ(Named("vblank", "i").size(), Trace.Refreshes.size());
    size_t taken = 0;
    size_t refused = 0;
    for (const json& present : Named("Present", "X")) {
        taken += present["args"]["result"] == "S_OK";
        refused += present["args"]["result"] == "DXGI_ERROR_WAS_STILL_DRAWING";
    }
    EXPECT_EQ(taken, Trace.Presents.size());
    EXPECT_EQ(refused, 3u);
    size_t shown = 0;
    for (const RefreshRow& refresh : Trace.Refreshes)
        shown += refresh.New;
    EXPECT_EQ(Named("shown", "f").size(), shown) << "a flow to the vblank of every present that reached the screen";
    EXPECT_FALSE(Named("gpu work", "f").empty());
    EXPECT_FALSE(Named("execution", "X").empty());
    EXPECT_FALSE(Named("recording", "X").empty());
    EXPECT_FALSE(Named("GetAsyncKeyState", "i").empty());
    std::set<std::string> woke;
    for (const json& wait : Named("MsgWaitForMultipleObjects", "X"))
        woke.insert(wait["args"]["woke"]);
    EXPECT_TRUE(woke.contains("timeout") && woke.contains("object 0")) << "the tick waits and the latency waits";
}

// A stall of the program's thread, of the GPU or of its presents shows as a slice that names the
// script's command, where it happened, and not as a gap without a reason.
TEST_F(TimelineTest, EachOfTheMachinesStallsHasASliceThatNamesIt)
{
    std::vector<json> stalls = Named("stall", "X");
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0]["tid"], 1) << "on the program's thread";
    EXPECT_NEAR(stalls[0]["ts"].get<double>(), 500000.0, 20000.0);
    EXPECT_EQ(stalls[0]["dur"], 40000.0);
    EXPECT_EQ(stalls[0]["args"]["ms"], 40);
    EXPECT_EQ(stalls[0]["args"]["cause"], "the script's stall");

    std::vector<json> gpuStalls = Named("gpu-stall", "X");
    ASSERT_EQ(gpuStalls.size(), 1u);
    EXPECT_EQ(gpuStalls[0]["dur"], 30000.0);
    bool inExecution = false;
    for (const json& execution : Named("execution", "X"))
        inExecution = inExecution ||
                      (execution["tid"] == gpuStalls[0]["tid"] && execution["ts"] == gpuStalls[0]["ts"] &&
                       execution["dur"].get<double>() >= 30000.0);
    EXPECT_TRUE(inExecution) << "inside the execution it lengthened: " << gpuStalls[0];

    std::vector<json> refusals = Named("refuse-presents", "X");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0]["args"]["presents"], 3);
    EXPECT_NEAR(refusals[0]["ts"].get<double>(), 1100000.0, 1.0);
    for (const json& present : Named("Present", "X")) {
        if (present["args"]["result"] != "DXGI_ERROR_WAS_STILL_DRAWING")
            continue;
        EXPECT_LE(present["ts"].get<double>() + present["dur"].get<double>(),
                  refusals[0]["ts"].get<double>() + refusals[0]["dur"].get<double>())
            << "a refused present outside the slice that says why: " << present;
    }
}

TEST_F(TimelineTest, AVirtualRunWritesTheSameBytesEveryTime)
{
    ProgramResult again = RunProgram(PLAINPANE16, Settings(Where.Path(), "second"));
    ASSERT_EQ(again.Status, 0) << again.Errors;
    EXPECT_TRUE(Read(Where.Path() + "/second.json") == Text);
}

} // namespace
