// Resource states as a debug layer tracks them, in submission order. A command list that uses a
// resource in the common state promotes it implicitly: a buffer to any state, a texture only to the
// shader-resource and copy states, and read states add up. When the list's work is done the
// resource decays back to the common state if it is a buffer, if it was used on a copy queue, or
// if it was promoted only to be read. Resources in the upload heap stay in GENERIC_READ.
#pragma once

#include <d3d12.h>

#include <string>
#include <vector>

namespace Com {
class Object;
} // namespace Com

namespace D3D12 {

class Resource;

bool IsWriteState(D3D12_RESOURCE_STATES state);
// The common state, one write state, or read states together.
bool ValidState(D3D12_RESOURCE_STATES state);
std::string StateName(D3D12_RESOURCE_STATES state);

// The states of the resources one submitted command list uses. Messages name the list and the
// queue.
class StateTracker {
public:
    // A resource the list uses, and whether it writes it (a barrier counts as a write).
    struct ResourceUse {
        Resource* Used;
        bool Writes;
    };

    // `touched` is the queue's, kept from one submission to the next so that it need not grow again.
    StateTracker(D3D12_COMMAND_LIST_TYPE queueType, const Com::Object& list, const Com::Object& queue,
                 std::vector<ResourceUse>& touched)
        : QueueType(queueType), List(list), Queue(queue), Touched(touched)
    {
        Touched.clear();
    }

    // `call` needs the resource in `needed`: it is, or is promoted to it, or the rule
    // resource-state is broken.
    void Use(const char* call, Resource& resource, D3D12_RESOURCE_STATES needed);
    // A transition barrier; the rule barrier-state is broken when the resource is not in `before`.
    void Transition(const char* call, Resource& resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after);
    // The list's work is done: the resources that decay return to the common state.
    void Decay();

    const std::vector<ResourceUse>& Uses() const { return Touched; }

private:
    void Touch(Resource& resource, bool writes);
    bool Promotes(const Resource& resource, D3D12_RESOURCE_STATES needed) const;

    std::string Where() const;

    const D3D12_COMMAND_LIST_TYPE QueueType;
    const Com::Object& List;
    const Com::Object& Queue;
    std::vector<ResourceUse>& Touched;
};

} // namespace D3D12
