// A timeline of every frame's life, for trace viewers that read the Chrome trace event format
// (PLAINPANE_SIM_TIMELINE): the program's thread (its waits and why they woke, key reads, command
// list recording, ExecuteCommandLists and Present with its result), one track per GPU queue (each
// list's execution) and the display (each vblank, with the present it showed or repeated), with
// flow arrows from each present to its GPU work and to the vblank that showed it.
//
// It keeps the most recent MaxEvents events in a ring of that size, so a long run's timeline has
// a fixed bound; the file says how many older events it left out. Events are written in time
// order (and by the order they were recorded within one time), so a virtual-time run writes the
// same bytes every time.
#pragma once

#include "Simulator/Machine/Time.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sim {

class Timeline {
public:
    static constexpr size_t MaxEvents = size_t{1} << 20;
    static constexpr size_t MaxTracks = 16;

    using TrackId = uint32_t;
    static constexpr TrackId Program = 1;
    static constexpr TrackId Display = 2;

    // Keeps the most recent `capacity` events.
    explicit Timeline(size_t capacity = MaxEvents) : Capacity(capacity) {}

    // A track of its own for `name` (a GPU queue), the same one for the same name.
    TrackId Track(const std::string& name);

    // A slice from `start` to `end`; `args` is a JSON object's members (`"a":1,"b":"x"`) or empty.
    void Slice(TrackId track, const char* name, Ticks start, Ticks end, std::string args = {});
    void Instant(TrackId track, const char* name, Ticks at, std::string args = {});
    // A flow arrow, from the slice on `fromTrack` that encloses `from` to the one on `toTrack`
    // that encloses `to`.
    void Flow(const char* name, uint64_t id, TrackId fromTrack, Ticks from, TrackId toTrack, Ticks to);

    // The whole file: metadata naming the process and its tracks, then the events in time order.
    std::string Json(const std::string& application) const;

private:
    struct Event {
        char Phase = 'X';
        TrackId Track = 0;
        Ticks Start = 0;
        Ticks Duration = 0;
        uint64_t FlowId = 0;
        uint64_t Sequence = 0;
        const char* Name = "";
        std::string Args;
    };

    void Add(Event event);

    const size_t Capacity;
    std::vector<Event> Ring; // grows to Capacity, then the oldest are overwritten
    size_t Next = 0;
    uint64_t Recorded = 0;
    std::vector<std::string> TrackNames{"", "program thread", "display"};
};

// Escapes text for a JSON string's inside.
std::string JsonText(const std::string& text);

} // namespace Sim
