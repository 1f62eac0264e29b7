// When the GPU finished the work of the last frame presented, seen without waiting for it: an
// event of the loop's own on the presenter's fence, for the value signalled after the present,
// that the loop's waits watch beside what they wait for.
#pragma once

#include <windows.h>
#include <d3d12.h>

#include <cstdint>

class GpuWatch {
public:
    // Makes the event; false when it cannot be made.
    bool Create();

    // The frame just presented is done when `fence` reaches `value`. False when the fence cannot
    // set the event: that frame's completion is not seen.
    bool Arm(ID3D12Fence* fence, uint64_t value);
    bool Armed() const { return Watching; }
    uint64_t Value() const { return Watched; }
    HANDLE Event() const { return Handle; }

    // A wait saw the event signalled: the work is done.
    void Seen() { Watching = false; }

    // Whether the watched work is done already, without waiting; when it is, it is no longer watched.
    bool Poll();

    // Waits, dispatching messages, until the watched work is done (the clock then, in ticks); NaN
    // when nothing is watched or the wait failed.
    double WaitUntilDone();

private:
    HANDLE Handle = nullptr;
    uint64_t Watched = 0;
    bool Watching = false;
};
