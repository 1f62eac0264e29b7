// The validation rules: what a debug layer would punish, each with the name that its message and
// the test that provokes it carry. A violation prints `simulator: validation: RULE: what happened`
// and ends the run with exit code 70, or with PLAINPANE_SIM_VALIDATION=warn only prints, and the
// call then goes on as well as it can. A refusal prints the same line for a call that fails with
// an error code, as Sim::InvalidUse does for invalid use, and the run goes on.
#pragma once

#include <cstdint>
#include <string>

namespace D3D12 {

enum class Rule : uint8_t {
    UseAfterRelease,         // a call on, or with, an object the program has released
    ExecuteOpenList,         // ExecuteCommandLists with a list that is not closed
    ExecuteWrongQueue,       // a list executed on a queue of another type
    ExecuteFreedList,        // a list executed after the allocator it was recorded in was reset
    QueueRace,               // a list using a resource that unfinished work on another queue uses, unordered
    ResetOpenList,           // a command list reset while it is still recording
    CloseClosedList,         // a command list closed twice
    RecordClosedList,        // a command recorded into a closed list
    AllocatorWrongType,      // a list reset with an allocator of another type
    AllocatorShared,         // a list reset with an allocator that another list is recording into
    AllocatorResetRecording, // an allocator reset while a list records into it
    AllocatorResetExecuting, // an allocator reset while the GPU still runs work recorded in it
    DescriptorHandle,        // a descriptor handle outside every heap of the right type
    RenderTargetResource,    // a render-target view of a resource that does not allow one
    PresentState,            // a back buffer presented while not in the present state
    ResourceState,           // a command uses a resource in a state it is not in and cannot be promoted to
    BarrierState,            // a transition from a state the resource is not in, or to the same state
    ExecuteReleasedObject,   // the GPU reaches a command that uses an object the program released
    DrawDisplayedBuffer,     // the GPU draws into a back buffer that is queued for the screen or on it
    DescriptorRange,         // a table, view or root address reaching past its heap or buffer
    DescriptorContent,       // a descriptor that holds no view of the kind it is used as
    DescriptorHeap,          // a descriptor table outside the heaps set, or a heap that shaders cannot see
    RootParameter,           // a root argument that does not match the root signature's parameter
    MappedRange,             // a mapped range outside the buffer, or bytes written past its end
    DrawState,               // a draw without the state it needs
    CopyRegion,              // a copy between resources or regions that do not match
    ShaderLinkage,           // a pipeline whose pixel shader reads inputs its vertex shader does not write in place
    StaticData,              // constants promised DATA_STATIC changed before the GPU finished the list
    StaticDescriptors,       // a descriptor of a table not promised DESCRIPTORS_VOLATILE rewritten after it was set
};

const char* RuleName(Rule rule);

// An address or handle in messages: 0x and hexadecimal digits.
std::string Hex(uint64_t value);

// `what` names the call and the objects involved.
void Violation(Rule rule, const std::string& what);

// A rule that the call itself enforces by failing, as the platform does: the message is printed
// and the run goes on, whatever PLAINPANE_SIM_VALIDATION says, so the program sees the error code
// it would see on Windows.
void Refusal(Rule rule, const std::string& what);

} // namespace D3D12
