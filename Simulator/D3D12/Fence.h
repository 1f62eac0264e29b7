// A fence: a 64-bit value that queues raise when they reach their Signal, and that the CPU and
// other queues wait for.
#pragma once

#include "Simulator/Com/ComObject.h"
#include "Simulator/Machine/Time.h"

#include <d3d12.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace D3D12 {

class Fence final : public Com::ComObject<ID3D12Fence, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12Fence";
    // Waits set up and not yet reached; more is a runaway.
    static constexpr size_t MaxWatchers = 1024;

    Fence(std::string name, UINT64 initialValue) : ComObject(std::move(name)), Value(initialValue) {}

    UINT64 STDMETHODCALLTYPE GetCompletedValue() override;
    HRESULT STDMETHODCALLTYPE SetEventOnCompletion(UINT64 Value, HANDLE hEvent) override;

    UINT64 Completed() const { return Value; }

    // A queue has been asked to signal `value`, and will when it gets there.
    void SignalQueued(UINT64 value) { Pending.insert(std::upper_bound(Pending.begin(), Pending.end(), value), value); }
    // A queue reached its signal of `value` at GPU time `at`.
    void Reach(UINT64 value, Sim::Ticks at);
    // Runs `action` with the time at which the fence reaches `value`: at once, with the current
    // time, when it has already.
    void WhenReached(UINT64 value, std::function<void(Sim::Ticks)> action);

private:
    struct Watcher {
        UINT64 Value;
        std::function<void(Sim::Ticks)> Action;
    };
    void BlockUntil(UINT64 value);

    UINT64 Value;
    std::vector<UINT64> Pending; // sorted; a vector, so that a frame's signal does not allocate
    std::vector<Watcher> Watchers;
    std::vector<Watcher> Spare; // room for the watchers a reach takes out
};

} // namespace D3D12
