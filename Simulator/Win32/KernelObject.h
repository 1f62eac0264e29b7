// Kernel objects that a thread can wait for. Other layers make their own (the swap chain's
// frame-latency object is a Semaphore) and hand them to the program through the handle table.
#pragma once

#include "Simulator/Machine/EventQueue.h"

#include <cstdint>
#include <memory>

namespace Win32 {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual bool IsSignaled() const = 0;
    // A wait on the object has been satisfied: auto-reset objects take their signal back.
    virtual void Acquire() = 0;
    virtual const char* Kind() const = 0;
};

class Event final : public KernelObject {
public:
    Event(bool manualReset, bool initiallySet) : ManualReset(manualReset), Signaled(initiallySet) {}
    bool IsSignaled() const override { return Signaled; }
    void Acquire() override { Signaled = Signaled && ManualReset; }
    const char* Kind() const override { return "event"; }
    void Set() { Signaled = true; }
    void Reset() { Signaled = false; }

private:
    const bool ManualReset;
    bool Signaled;
};

class Semaphore final : public KernelObject {
public:
    Semaphore(int64_t initialCount, int64_t maximumCount) : Count(initialCount), Maximum(maximumCount) {}
    bool IsSignaled() const override { return Count > 0; }
    void Acquire() override { --Count; }
    const char* Kind() const override { return "semaphore"; }
    // False when the count would pass its maximum; the count then stays.
    bool Release(int64_t count = 1)
    {
        if (Count + count > Maximum)
            return false;
        Count += count;
        return true;
    }
    int64_t CurrentCount() const { return Count; }

private:
    int64_t Count;
    const int64_t Maximum;
};

// A waitable timer, signalled at the first timer interrupt at or after its due time. Its signal
// lives apart from the object, so that the machine event that expires the timer may outlive a
// closed handle.
class WaitableTimer final : public KernelObject {
public:
    explicit WaitableTimer(bool manualReset) : ManualReset(manualReset) {}
    bool IsSignaled() const override { return *Signal; }
    void Acquire() override { *Signal = *Signal && ManualReset; }
    const char* Kind() const override { return "waitable timer"; }

    const std::shared_ptr<bool> Signal = std::make_shared<bool>(false);
    Sim::EventId Expiry = 0; // the machine event that signals it; 0 while the timer is inactive

private:
    const bool ManualReset;
};

} // namespace Win32
