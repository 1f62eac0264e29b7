#include "Simulator/Machine/Timeline.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Trace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace Sim {

namespace {

// The order of kinds at one time: a slice that ends there ends before the next begins, and a
// flow binds to the slice or instant already begun there.
constexpr int EndRank = 0;
constexpr int EventRank = 1;
constexpr int FlowRank = 2;

const std::string Pid = std::to_string(Trace::ProcessId);

// Microseconds since the machine started, to the tenth (the counter's resolution).
void AppendMicros(std::string& out, Ticks ticks)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64 ".%" PRId64, ticks / TicksPerMicrosecond, ticks % TicksPerMicrosecond);
    out += text;
}

} // namespace

std::string JsonText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonMilliseconds(Ticks ticks)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", ToMilliseconds(ticks));
    return text;
}

Timeline::Timeline(TimelineSink& sink, const std::string& application, size_t maxHeld) : Sink(sink), Limit(maxHeld)
{
    Sink.Write("[\n");
    WriteMetadata("process_name", 0, application, true);
    for (TrackId track = 1; track < TrackNames.size(); ++track)
        WriteMetadata("thread_name", track, TrackNames[track]);
}

void Timeline::WriteMetadata(const char* name, TrackId track, const std::string& value, bool first)
{
    Sink.Write(std::string(first ? "" : ",\n") + "{\"ph\":\"M\",\"name\":\"" + name + "\",\"pid\":" + Pid +
               ",\"tid\":" + std::to_string(track) + ",\"args\":{\"name\":\"" + JsonText(value) + "\"}}");
}

Timeline::TrackId Timeline::Track(const std::string& name)
{
    auto found = std::find(TrackNames.begin(), TrackNames.end(), name);
    if (found != TrackNames.end())
        return static_cast<TrackId>(found - TrackNames.begin());
    if (TrackNames.size() >= MaxTracks)
        Fatal(ExitCode::OutsideSubset, "the timeline has " + std::to_string(MaxTracks) + " tracks already");
    TrackNames.push_back(name);
    TrackId track = static_cast<TrackId>(TrackNames.size() - 1);
    // Straight to the file: every event on the track comes after it.
    WriteMetadata("thread_name", track, name);
    return track;
}

Timeline::Key Timeline::Add(Ticks at, Event event)
{
    if (Closed)
        SimulatorFault(std::string("the timeline was given ") + event.Name + " after it was closed");
    int rank = event.Phase == 'E' ? EndRank : event.Phase == 's' || event.Phase == 'f' ? FlowRank : EventRank;
    Key key{at, rank, Made++};
    if (key < LastWritten)
        SimulatorFault(std::string("the timeline's ") + event.Name + " begins before an event it has written");
    Latest = std::max(Latest, at);
    Waiting.emplace(key, std::move(event));
    return key;
}

void Timeline::Slice(TrackId track, const char* name, Ticks start, Ticks end, std::string args)
{
    Add(start, Event{'X', track, name, std::max<Ticks>(end - start, 0), 0, std::move(args)});
    Release();
}

void Timeline::Instant(TrackId track, const char* name, Ticks at, std::string args)
{
    Add(at, Event{'i', track, name, 0, 0, std::move(args)});
    Release();
}

Timeline::OpenId Timeline::Begin(TrackId track, const char* name, Ticks start)
{
    Key key = Add(start, Event{'X', track, name, 0, 0, {}, true});
    Opens.emplace(key.Sequence, key);
    OpenStarts.insert(start);
    Release();
    return key.Sequence;
}

void Timeline::End(OpenId slice, Ticks end, std::string args)
{
    if (auto written = WrittenOpen.find(slice); written != WrittenOpen.end()) {
        Add(end, Event{'E', written->second.Track, written->second.Name, 0, 0, std::move(args)});
        WrittenOpen.erase(written);
        Release();
        return;
    }
    auto open = Opens.find(slice);
    if (open == Opens.end())
        SimulatorFault("the timeline was told to end a slice that is not open");
    Event& event = Waiting.at(open->second);
    event.Duration = std::max<Ticks>(end - open->second.At, 0);
    event.Args = std::move(args);
    event.Open = false;
    OpenStarts.erase(OpenStarts.find(open->second.At));
    Opens.erase(open);
    Release();
}

Timeline::OpenId Timeline::FlowFrom(const char* name, TrackId fromTrack, Ticks from)
{
    Key key = Add(from, Event{'s', fromTrack, name, 0, Made, {}, true});
    Opens.emplace(key.Sequence, key);
    OpenStarts.insert(from);
    return key.Sequence;
}

void Timeline::FlowTo(OpenId flow, TrackId toTrack, Ticks to)
{
    bool started = WrittenOpen.erase(flow) == 1;
    auto open = Opens.find(flow);
    if (!started && open == Opens.end())
        SimulatorFault("the timeline was told to end a flow that is not open");
    const char* name = "";
    if (open != Opens.end()) {
        Event& start = Waiting.at(open->second);
        start.Open = false;
        name = start.Name;
        OpenStarts.erase(OpenStarts.find(open->second.At));
        Opens.erase(open);
    }
    Add(to, Event{'f', toTrack, name, 0, flow, {}});
    Release();
}

void Timeline::Drop(OpenId flow)
{
    if (WrittenOpen.erase(flow) == 1)
        return; // its start is out already: a flow without an end, which viewers leave undrawn
    auto open = Opens.find(flow);
    if (open == Opens.end())
        SimulatorFault("the timeline was told to drop a flow that is not open");
    Waiting.erase(open->second);
    OpenStarts.erase(OpenStarts.find(open->second.At));
    Opens.erase(open);
    Release();
}

// Writes, in order, the events that nothing can come before any more: those before the start of
// every open event and before the latest time an event began.
void Timeline::Release()
{
    for (;;) {
        Ticks until = OpenStarts.empty() ? Latest : std::min(Latest, *OpenStarts.begin());
        while (!Waiting.empty() && Waiting.begin()->first.At < until) {
            Write(Waiting.begin()->first, Waiting.begin()->second);
            Waiting.erase(Waiting.begin());
        }
        if (Waiting.size() <= Limit || Opens.empty())
            return;
        Force();
    }
}

// The open event that holds the others back longest is written as it stands.
void Timeline::Force()
{
    auto oldest = std::min_element(Opens.begin(), Opens.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    Event& event = Waiting.at(oldest->second);
    event.Open = false;
    bool slice = event.Phase == 'X';
    if (slice)
        event.Phase = 'B';
    WrittenOpen.emplace(oldest->first, Written{slice, event.Track, event.Name});
    OpenStarts.erase(OpenStarts.find(oldest->second.At));
    Opens.erase(oldest);
}

void Timeline::Close(Ticks now)
{
    for (const auto& [id, key] : Opens) {
        Event& event = Waiting.at(key);
        if (event.Phase == 'X') {
            event.Duration = std::max<Ticks>(now - key.At, 0);
            event.Args = "\"unfinished\":true";
            event.Open = false;
        } else {
            Waiting.erase(key);
        }
    }
    Opens.clear();
    OpenStarts.clear();
    for (const auto& [id, written] : WrittenOpen)
        if (written.Slice)
            Add(std::max(now, Latest), Event{'E', written.Track, written.Name, 0, 0, "\"unfinished\":true"});
    WrittenOpen.clear();
    for (const auto& [key, event] : Waiting)
        Write(key, event);
    Waiting.clear();
    Closed = true;
    Sink.Write("\n]\n");
}

void Timeline::Write(const Key& key, const Event& event)
{
    LastWritten = key;
    Text = ",\n{\"ph\":\"";
    Text += event.Phase;
    Text += "\",\"name\":\"";
    Text += JsonText(event.Name);
    Text += "\",\"pid\":" + Pid + ",\"tid\":" + std::to_string(event.Track) + ",\"ts\":";
    AppendMicros(Text, key.At - BootCount);
    if (event.Phase == 'X') {
        Text += ",\"dur\":";
        AppendMicros(Text, event.Duration);
    }
    if (event.Phase == 'i')
        Text += ",\"s\":\"t\"";
    if (event.Phase == 's' || event.Phase == 'f')
        Text += ",\"cat\":\"frame\",\"id\":" + std::to_string(event.FlowId) +
                (event.Phase == 'f' ? ",\"bp\":\"e\"" : "");
    if (!event.Args.empty())
        Text += ",\"args\":{" + event.Args + "}";
    Text += "}";
    Sink.Write(Text);
}

} // namespace Sim
