#include "Simulator/D3D12/ResourceStates.h"

#include "Simulator/Com/Object.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Quoting.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace D3D12 {

namespace {

constexpr UINT WriteStates = D3D12_RESOURCE_STATE_RENDER_TARGET | D3D12_RESOURCE_STATE_UNORDERED_ACCESS |
                             D3D12_RESOURCE_STATE_DEPTH_WRITE | D3D12_RESOURCE_STATE_STREAM_OUT |
                             D3D12_RESOURCE_STATE_COPY_DEST | D3D12_RESOURCE_STATE_RESOLVE_DEST;
constexpr UINT ReadStates = D3D12_RESOURCE_STATE_GENERIC_READ | D3D12_RESOURCE_STATE_DEPTH_READ |
                            D3D12_RESOURCE_STATE_RESOLVE_SOURCE;
// What a texture in the common state may be promoted to.
constexpr UINT TexturePromotions = D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE |
                                   D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_COPY_DEST |
                                   D3D12_RESOURCE_STATE_COPY_SOURCE;

const std::pair<UINT, const char*> Names[] = {
    {D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER, "VERTEX_AND_CONSTANT_BUFFER"},
    {D3D12_RESOURCE_STATE_INDEX_BUFFER, "INDEX_BUFFER"},
    {D3D12_RESOURCE_STATE_RENDER_TARGET, "RENDER_TARGET"},
    {D3D12_RESOURCE_STATE_UNORDERED_ACCESS, "UNORDERED_ACCESS"},
    {D3D12_RESOURCE_STATE_DEPTH_WRITE, "DEPTH_WRITE"},
    {D3D12_RESOURCE_STATE_DEPTH_READ, "DEPTH_READ"},
    {D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE, "NON_PIXEL_SHADER_RESOURCE"},
    {D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, "PIXEL_SHADER_RESOURCE"},
    {D3D12_RESOURCE_STATE_STREAM_OUT, "STREAM_OUT"},
    {D3D12_RESOURCE_STATE_INDIRECT_ARGUMENT, "INDIRECT_ARGUMENT"},
    {D3D12_RESOURCE_STATE_COPY_DEST, "COPY_DEST"},
    {D3D12_RESOURCE_STATE_COPY_SOURCE, "COPY_SOURCE"},
    {D3D12_RESOURCE_STATE_RESOLVE_DEST, "RESOLVE_DEST"},
    {D3D12_RESOURCE_STATE_RESOLVE_SOURCE, "RESOLVE_SOURCE"},
};

} // namespace

bool IsWriteState(D3D12_RESOURCE_STATES state)
{
    return (state & WriteStates) != 0;
}

bool ValidState(D3D12_RESOURCE_STATES state)
{
    if (IsWriteState(state))
        return std::popcount(UINT(state)) == 1;
    return (state & ~ReadStates) == 0;
}

std::string StateName(D3D12_RESOURCE_STATES state)
{
    if (state == D3D12_RESOURCE_STATE_COMMON)
        return "COMMON";
    if (state == D3D12_RESOURCE_STATE_GENERIC_READ)
        return "GENERIC_READ";
    std::string name;
    UINT rest = state;
    for (auto [bit, text] : Names) {
        if (rest & bit) {
            if (!name.empty())
                name += '|';
            name += text;
            rest &= ~bit;
        }
    }
    return rest ? name + (name.empty() ? "" : "|") + Sim::Hex(rest) : name;
}

void StateTracker::Use(const char* call, Resource& resource, D3D12_RESOURCE_STATES needed)
{
    Touch(resource, IsWriteState(needed));
    D3D12_RESOURCE_STATES state = resource.State;
    bool holds = IsWriteState(needed) ? state == needed : (state & needed) == needed;
    if (holds)
        return;
    if (!Promotes(resource, needed)) {
        Sim::Violation(Sim::Rule::ResourceState, std::string(call) + " in " + Where() + " needs " + resource.Name() +
                                                     " in " + StateName(needed) + ", but it is in " + StateName(state) +
                                                     (resource.IsBuffer() ? ""
                                                                          : ", and a texture is promoted from COMMON "
                                                                            "only to shader-resource and copy states"));
        return;
    }
    resource.State = state | needed;
    resource.Promoted = IsWriteState(needed) ? Promotion::Write : Promotion::Read;
}

// From the common state, or from states the same list promoted it to only to read them, a
// resource is promoted to read it; from the common state alone to write it.
bool StateTracker::Promotes(const Resource& resource, D3D12_RESOURCE_STATES needed) const
{
    if (resource.Heap == D3D12_HEAP_TYPE_UPLOAD)
        return false;
    if (!resource.IsBuffer() && (needed & ~TexturePromotions))
        return false;
    if (resource.State == D3D12_RESOURCE_STATE_COMMON)
        return true;
    return resource.Promoted == Promotion::Read && !IsWriteState(needed);
}

void StateTracker::Transition(const char* call, Resource& resource, D3D12_RESOURCE_STATES before,
                              D3D12_RESOURCE_STATES after)
{
    Touch(resource, true);
    auto what = [&] {
        return std::string(call) + " in " + Where() + " of " + resource.Name() + " from " + StateName(before) + " to " +
               StateName(after);
    };
    if (resource.Heap == D3D12_HEAP_TYPE_UPLOAD)
        return Sim::Violation(Sim::Rule::BarrierState, what() + ": resources in the upload heap stay in GENERIC_READ");
    if (!ValidState(before) || !ValidState(after) || before == after)
        return Sim::Violation(Sim::Rule::BarrierState, what() + ": not a transition between two valid states");
    if (resource.State != before)
        return Sim::Violation(Sim::Rule::BarrierState, what() + ", but it is in " + StateName(resource.State));
    resource.State = after;
    resource.Promoted = Promotion::None;
}

std::string StateTracker::Where() const
{
    return List.Name() + " on " + Queue.Name();
}

void StateTracker::Decay()
{
    for (const ResourceUse& use : Touched) {
        Resource* resource = use.Used;
        bool decays = resource->Heap != D3D12_HEAP_TYPE_UPLOAD &&
                      (QueueType == D3D12_COMMAND_LIST_TYPE_COPY || resource->IsBuffer() ||
                       resource->Promoted == Promotion::Read);
        if (decays)
            resource->State = D3D12_RESOURCE_STATE_COMMON;
        resource->Promoted = Promotion::None;
    }
    Touched.clear();
}

void StateTracker::Touch(Resource& resource, bool writes)
{
    auto at = std::find_if(Touched.begin(), Touched.end(),
                           [&](const ResourceUse& use) { return use.Used == &resource; });
    if (at == Touched.end())
        Touched.push_back(ResourceUse{&resource, writes});
    else
        at->Writes = at->Writes || writes;
}

} // namespace D3D12
