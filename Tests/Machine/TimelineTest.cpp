// The timeline's own rules: events written as they become final, in time order and, at one time,
// in the order that binds each flow to its slices; open events holding later ones back, within a
// bound; flows kept whole or not at all; a file that stays valid JSON when it ends early or on time.
#include "Simulator/Machine/Timeline.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Sim::Timeline;

constexpr Sim::Ticks At(int microseconds)
{
    return Sim::BootCount + microseconds * Sim::TicksPerMicrosecond;
}

struct TextSink final : Sim::TimelineSink {
    void Write(const std::string& text) override { Text += text; }
    std::string Text;
};

class TimelineTest : public testing::Test {
protected:
    // The events written so far but the metadata; before the timeline is closed, the file as a
    // killed run leaves it, which a viewer ends with the array's bracket.
    std::vector<nlohmann::json> Written() const
    {
        std::string text = Sink.Text.ends_with("]\n") ? Sink.Text : Sink.Text + "\n]";
        std::vector<nlohmann::json> events;
        for (const nlohmann::json& event : nlohmann::json::parse(text))
            if (event["ph"] != "M")
                events.push_back(event);
        return events;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const nlohmann::json& event : Written())
            names.push_back(event["ph"].get<std::string>() + " " + event["name"].get<std::string>());
        return names;
    }

    TextSink Sink;
};

// A viewer binds a flow's end to the slice open on its track at its time: the vblank instant made
// after the flow's end at the same time must still be written before it, and a flow's start after
// the slice that encloses it.
TEST_F(TimelineTest, AtOneTimeSlicesAndInstantsGoBeforeFlowsWhateverTheOrderTheyWereMadeIn)
{
    Timeline timeline(Sink, "Test");
    Timeline::OpenId present = timeline.Begin(Timeline::Program, "Present", At(10));
    Timeline::OpenId shown = timeline.FlowFrom("shown", Timeline::Program, At(10));
    timeline.End(present, At(12));
    timeline.FlowTo(shown, Timeline::Display, At(20));
    timeline.Instant(Timeline::Display, "vblank", At(20));
    timeline.Instant(Timeline::Display, "vblank", At(30));
    timeline.Close(At(30));
    EXPECT_EQ(Names(), (std::vector<std::string>{"X Present", "s shown", "i vblank", "f shown", "i vblank"}));
    std::vector<nlohmann::json> events = Written();
    EXPECT_EQ(events[3]["ts"], 20.0);
    EXPECT_EQ(events[3]["bp"], "e") << "bound to the enclosing slice, the vblank";
    EXPECT_EQ(events[1]["id"], events[3]["id"]);
}

// Until a slice ends nothing after its start is written, so that the file stays in time order;
// then the events go out in their order.
TEST_F(TimelineTest, AnOpenSliceHoldsLaterEventsBackUntilItEnds)
{
    Timeline timeline(Sink, "Test");
    timeline.Instant(Timeline::Display, "vblank", At(1));
    Timeline::OpenId wait = timeline.Begin(Timeline::Program, "Sleep", At(5));
    timeline.Instant(Timeline::Display, "vblank", At(6));
    timeline.Instant(Timeline::Display, "vblank", At(8));
    EXPECT_EQ(Names(), std::vector<std::string>{"i vblank"});
    EXPECT_EQ(timeline.Held(), 3u);
    timeline.End(wait, At(9), "\"woke\":\"timeout\"");
    timeline.Instant(Timeline::Display, "vblank", At(10));
    EXPECT_EQ(Names(), (std::vector<std::string>{"i vblank", "X Sleep", "i vblank", "i vblank"}));
    EXPECT_EQ(Written()[1]["dur"], 4.0);
    EXPECT_EQ(Written()[1]["args"]["woke"], "timeout");
    timeline.Close(At(10));
    EXPECT_EQ(Written().size(), 5u);
}

// A slice open longer than the bound allows is written as a begin event, its end (with the
// slice's arguments) when it comes: what is held never grows past the bound.
TEST_F(TimelineTest, ASliceOpenPastTheBoundIsWrittenAsABeginAndItsEndFollows)
{
    Timeline timeline(Sink, "Test", 4);
    Timeline::OpenId wait = timeline.Begin(Timeline::Program, "MsgWaitForMultipleObjects", At(5));
    for (int i = 0; i < 10; ++i) {
        timeline.Instant(Timeline::Display, "vblank", At(10 + i));
        EXPECT_LE(timeline.Held(), 4u);
    }
    timeline.End(wait, At(40), "\"woke\":\"message\"");
    timeline.Close(At(40));
    std::vector<nlohmann::json> events = Written();
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events.front()["ph"], "B");
    EXPECT_EQ(events.front()["ts"], 5.0);
    EXPECT_EQ(events.back()["ph"], "E");
    EXPECT_EQ(events.back()["tid"], Timeline::Program);
    EXPECT_EQ(events.back()["args"]["woke"], "message");
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_LE(events[i - 1]["ts"].get<double>(), events[i]["ts"].get<double>()) << i;
}

// A present that never reaches the screen has no arrow to it: its flow is left out whole.
TEST_F(TimelineTest, ADroppedFlowAndOneStillOpenAtTheEndAreLeftOutWhole)
{
    Timeline timeline(Sink, "Test");
    Timeline::OpenId present = timeline.Begin(Timeline::Program, "Present", At(1));
    Timeline::OpenId discarded = timeline.FlowFrom("shown", Timeline::Program, At(2));
    timeline.FlowFrom("gpu work", Timeline::Program, At(2)); // never ends
    timeline.End(present, At(3));
    timeline.Drop(discarded);
    timeline.Begin(Timeline::Program, "Sleep", At(4)); // the run ends in it
    timeline.Close(At(9));
    EXPECT_EQ(Names(), (std::vector<std::string>{"X Present", "X Sleep"}));
    EXPECT_EQ(Written()[1]["dur"], 5.0) << "an open slice ends where the run did";
    EXPECT_EQ(Written()[1]["args"]["unfinished"], true);
    EXPECT_NO_THROW(nlohmann::json::parse(Sink.Text)) << "a closed file is whole";
}

TEST_F(TimelineTest, TracksAreNamedBeforeTheirEventsAndTextIsEscaped)
{
    Timeline timeline(Sink, "Plainpane\"16");
    Timeline::TrackId queue = timeline.Track("GPU: \"queue\"\n#1");
    EXPECT_EQ(timeline.Track("GPU: \"queue\"\n#1"), queue);
    timeline.Slice(queue, "execution", At(30), At(31), "\"list\":\"" + Sim::JsonText("a \\ b") + "\"");
    timeline.Close(At(31));
    nlohmann::json file = nlohmann::json::parse(Sink.Text);
    std::map<int, std::string> names;
    for (const nlohmann::json& event : file) {
        if (event["ph"] != "M") {
            EXPECT_TRUE(names.contains(event["tid"].get<int>())) << event;
            EXPECT_EQ(event["args"]["list"], "a \\ b");
        } else if (event["name"] == "thread_name") {
            names[event["tid"]] = event["args"]["name"];
        } else {
            EXPECT_EQ(event["args"]["name"], "Plainpane\"16");
        }
    }
    EXPECT_EQ(names[int(queue)], "GPU: \"queue\"\n#1");
    EXPECT_EQ(names[int(Timeline::Program)], "program thread");
    EXPECT_EQ(names[int(Timeline::Display)], "display");
}

} // namespace
