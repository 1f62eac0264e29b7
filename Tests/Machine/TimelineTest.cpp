// The timeline's own rules: a ring of fixed size that says what it left out, flows kept whole or
// not at all, events in time order, and text that stays valid JSON.
#include "Simulator/Machine/Timeline.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Sim::Timeline;

constexpr Sim::Ticks At(int microseconds)
{
    return Sim::BootCount + microseconds * Sim::TicksPerMicrosecond;
}

// The events of the file but the metadata.
std::vector<nlohmann::json> Events(const nlohmann::json& file)
{
    std::vector<nlohmann::json> events;
    for (const nlohmann::json& event : file["traceEvents"])
        if (event["ph"] != "M")
            events.push_back(event);
    return events;
}

TEST(TimelineTest, AFullRingKeepsTheNewestEventsSaysHowManyItLeftOutAndDropsHalfFlows)
{
    Timeline timeline(5);
    timeline.Flow("early", 1, Timeline::Program, At(1), Timeline::Display, At(2)); // its start falls out
    for (int i = 0; i < 3; ++i)
        timeline.Instant(Timeline::Display, "vblank", At(10 + i));
    timeline.Slice(Timeline::Program, "Present", At(20), At(25));
    nlohmann::json file = nlohmann::json::parse(timeline.Json("Test"));
    EXPECT_EQ(file["otherData"]["eventsLeftOut"], 1);
    std::vector<nlohmann::json> events = Events(file);
    ASSERT_EQ(events.size(), 4u) << file.dump(1) << "\nthe flow's end must go with its start";
    EXPECT_EQ(events[0]["name"], "vblank");
    EXPECT_EQ(events[0]["ts"], 10.0);
    EXPECT_EQ(events.back()["name"], "Present");
    EXPECT_EQ(events.back()["dur"], 5.0);
}

TEST(TimelineTest, EventsComeInTimeOrderWithTheirTracksNamedAndTextEscaped)
{
    Timeline timeline;
    Timeline::TrackId queue = timeline.Track("GPU: \"queue\"\n#1");
    EXPECT_EQ(timeline.Track("GPU: \"queue\"\n#1"), queue);
    timeline.Slice(queue, "execution", At(30), At(31), "\"list\":\"" + Sim::JsonText("a \\ b") + "\"");
    timeline.Instant(Timeline::Display, "vblank", At(5));
    timeline.Slice(Timeline::Program, "Sleep", At(5), At(40));
    nlohmann::json file = nlohmann::json::parse(timeline.Json("Plainpane\"16"));
    std::vector<nlohmann::json> events = Events(file);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "vblank") << "the same time keeps the order of recording";
    EXPECT_EQ(events[1]["name"], "Sleep");
    EXPECT_EQ(events[2]["args"]["list"], "a \\ b");
    std::map<int, std::string> names;
    for (const nlohmann::json& event : file["traceEvents"])
        if (event["ph"] == "M" && event["name"] == "thread_name")
            names[event["tid"]] = event["args"]["name"];
    EXPECT_EQ(names[int(queue)], "GPU: \"queue\"\n#1");
    EXPECT_EQ(names[int(Timeline::Program)], "program thread");
    EXPECT_EQ(names[int(Timeline::Display)], "display");
}

} // namespace
