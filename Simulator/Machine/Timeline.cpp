#include "Simulator/Machine/Timeline.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Trace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <set>

namespace Sim {

namespace {

// Microseconds since the machine started, to the tenth (the counter's resolution).
std::string Micros(Ticks ticks)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64 ".%" PRId64, ticks / TicksPerMicrosecond, ticks % TicksPerMicrosecond);
    return text;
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

Timeline::TrackId Timeline::Track(const std::string& name)
{
    auto found = std::find(TrackNames.begin(), TrackNames.end(), name);
    if (found != TrackNames.end())
        return static_cast<TrackId>(found - TrackNames.begin());
    if (TrackNames.size() >= MaxTracks)
        Fatal(ExitCode::OutsideSubset, "the timeline has " + std::to_string(MaxTracks) + " tracks already");
    TrackNames.push_back(name);
    return static_cast<TrackId>(TrackNames.size() - 1);
}

void Timeline::Add(Event event)
{
    event.Sequence = Recorded++;
    if (Ring.size() < Capacity) {
        Ring.push_back(std::move(event));
        return;
    }
    Ring[Next] = std::move(event);
    Next = (Next + 1) % Capacity;
}

void Timeline::Slice(TrackId track, const char* name, Ticks start, Ticks end, std::string args)
{
    Add(Event{'X', track, start, std::max<Ticks>(end - start, 0), 0, 0, name, std::move(args)});
}

void Timeline::Instant(TrackId track, const char* name, Ticks at, std::string args)
{
    Add(Event{'i', track, at, 0, 0, 0, name, std::move(args)});
}

void Timeline::Flow(const char* name, uint64_t id, TrackId fromTrack, Ticks from, TrackId toTrack, Ticks to)
{
    Add(Event{'s', fromTrack, from, 0, id, 0, name, {}});
    Add(Event{'f', toTrack, to, 0, id, 0, name, {}});
}

std::string Timeline::Json(const std::string& application) const
{
    std::vector<const Event*> events;
    for (const Event& event : Ring)
        events.push_back(&event);
    std::sort(events.begin(), events.end(), [](const Event* a, const Event* b) {
        return a->Start != b->Start ? a->Start < b->Start : a->Sequence < b->Sequence;
    });
    // A flow whose other end fell out of the ring is left out whole.
    std::multiset<uint64_t> flowEnds;
    for (const Event* event : events)
        if (event->Phase == 's' || event->Phase == 'f')
            flowEnds.insert(event->FlowId);
    const std::string pid = std::to_string(Trace::ProcessId);
    std::string out = "{\"displayTimeUnit\":\"ms\",\"otherData\":{\"application\":\"" + JsonText(application) +
                      "\",\"eventsLeftOut\":" + std::to_string(Recorded - Ring.size()) + "},\"traceEvents\":[\n";
    out += "{\"ph\":\"M\",\"name\":\"process_name\",\"pid\":" + pid + ",\"tid\":0,\"args\":{\"name\":\"" +
           JsonText(application) + "\"}}";
    for (size_t track = 1; track < TrackNames.size(); ++track)
        out += ",\n{\"ph\":\"M\",\"name\":\"thread_name\",\"pid\":" + pid + ",\"tid\":" + std::to_string(track) +
               ",\"args\":{\"name\":\"" + JsonText(TrackNames[track]) + "\"}}";
    for (const Event* event : events) {
        bool flow = event->Phase == 's' || event->Phase == 'f';
        if (flow && flowEnds.count(event->FlowId) != 2)
            continue;
        out += ",\n{\"ph\":\"";
        out += event->Phase;
        out += "\",\"name\":\"" + JsonText(event->Name) + "\",\"pid\":" + pid +
               ",\"tid\":" + std::to_string(event->Track) + ",\"ts\":" + Micros(event->Start - BootCount);
        if (event->Phase == 'X')
            out += ",\"dur\":" + Micros(event->Duration);
        if (event->Phase == 'i')
            out += ",\"s\":\"t\"";
        if (flow)
            out += ",\"cat\":\"frame\",\"id\":" + std::to_string(event->FlowId) +
                   (event->Phase == 'f' ? ",\"bp\":\"e\"" : "");
        if (!event->Args.empty())
            out += ",\"args\":{" + event->Args + "}";
        out += "}";
    }
    out += "\n]}\n";
    return out;
}

} // namespace Sim
