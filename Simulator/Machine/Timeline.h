// A timeline of every frame's life, for trace viewers that read the Chrome trace event format
// (PLAINPANE_SIM_TIMELINE): the program's thread (its waits and why they woke, key reads, command
// list recording, ExecuteCommandLists and Present with its result, the stalls the machine makes),
// one track per GPU queue (each list's execution, and the GPU stalls in it) and the display (each
// vblank, with the present it showed or repeated), with flow arrows from each present to its GPU
// work and to the vblank that showed it.
//
// It is written as the run goes, in the JSON array form (which a viewer opens even when a killed
// run left it without its closing bracket), so that memory stays flat however long the run and no
// event is left out. Events go out in time order, and at one time ends of slices first, then
// slices and instants in the order they began, then flows, so that each flow binds to the slice
// open where it starts and ends. An event waits only while one that began earlier is still open
// (a wait in progress, a present on its way to the screen); should more than MaxHeld events wait,
// the oldest open one is written as it stands (a slice as a begin event whose end follows later, a
// flow's start before its end is known). A virtual-time run writes the same bytes every time.
#pragma once

#include "Simulator/Machine/Time.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Sim {

// Takes the file's text as it is made.
class TimelineSink {
public:
    virtual ~TimelineSink() = default;
    virtual void Write(const std::string& text) = 0;
};

class Timeline {
public:
    static constexpr size_t MaxHeld = size_t{1} << 14;
    static constexpr size_t MaxTracks = 16;

    using TrackId = uint32_t;
    static constexpr TrackId Program = 1;
    static constexpr TrackId Display = 2;

    // An event begun and not yet ended: an open slice or a flow whose end is not known yet.
    using OpenId = uint64_t;

    // Writes the file's opening to `sink`: metadata naming the process `application` and its tracks.
    Timeline(TimelineSink& sink, const std::string& application, size_t maxHeld = MaxHeld);
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // A track of its own for `name` (a GPU queue), the same one for the same name.
    TrackId Track(const std::string& name);

    // Every event begins now, or inside a slice still open (which holds everything after it back):
    // one that would go before an event already written stops the run as a simulator fault.

    // `args` is a JSON object's members (`"a":1,"b":"x"`) or empty.
    void Slice(TrackId track, const char* name, Ticks start, Ticks end, std::string args = {});
    void Instant(TrackId track, const char* name, Ticks at, std::string args = {});

    // A slice that begins now, whose end is not known yet: events after it wait until it ends.
    OpenId Begin(TrackId track, const char* name, Ticks start);
    void End(OpenId slice, Ticks end, std::string args = {});

    // A flow arrow from the slice on `fromTrack` that encloses `from`; its end comes with FlowTo
    // (to the slice on `toTrack` that encloses `to`, not before `from`), or never (Drop), and then
    // the flow is left out.
    OpenId FlowFrom(const char* name, TrackId fromTrack, Ticks from);
    void FlowTo(OpenId flow, TrackId toTrack, Ticks to);
    void Drop(OpenId flow);

    // The run has ended at `now`: a slice still open ends there, marked unfinished; a flow still
    // without its end is left out. Writes every event left and the file's end.
    void Close(Ticks now);

    // Events made and not yet written, for tests of the bound.
    size_t Held() const { return Waiting.size(); }

private:
    // Its place in the file: by time, then by kind (ends of slices, slices and instants, flows),
    // then by the order they were made.
    struct Key {
        Ticks At = 0;
        int Rank = 0;
        uint64_t Sequence = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Event {
        char Phase = 'X';
        TrackId Track = 0;
        const char* Name = "";
        Ticks Duration = 0;
        uint64_t FlowId = 0;
        std::string Args;
        bool Open = false;
    };
    // An open event that had to be written before it ended: a slice as its begin event, or a
    // flow's start.
    struct Written {
        bool Slice = false;
        TrackId Track = 0;
        const char* Name = "";
    };

    Key Add(Ticks at, Event event);
    void Release();
    void Force();
    void Write(const Key& key, const Event& event);
    void WriteMetadata(const char* name, TrackId track, const std::string& value, bool first = false);

    TimelineSink& Sink;
    const size_t Limit;
    std::string Text; // one event's text, kept for its room
    std::vector<std::string> TrackNames{"", "program thread", "display"};
    std::map<Key, Event> Waiting;
    std::map<OpenId, Key> Opens;           // by the id Begin or FlowFrom gave
    std::multiset<Ticks> OpenStarts;       // when each open event began
    std::map<OpenId, Written> WrittenOpen; // open events written as they stood
    uint64_t Made = 0;
    Ticks Latest = 0; // the latest time an event began at: none begins earlier, unless an open one holds it
    Key LastWritten{-1, 0, 0};
    bool Closed = false;
};

// Escapes text for a JSON string's inside.
std::string JsonText(const std::string& text);
// A time in milliseconds as a JSON number, as short as it can be ("40", "0.5").
std::string JsonMilliseconds(Ticks ticks);

} // namespace Sim
