// The platform's rules that the simulator holds a program to, one row each: the name that its
// messages and tests carry, how the platform answers a breach, the layers that report it, the
// document of Simulator/Reference/ that states it with its sources, and what breaks it.
//
// Every report of a broken rule or a refused call names a row: Sim::Violation,
// Sim::UnrecoverableViolation and Sim::InvalidUse (Fatal.h) take a Rule and nothing else names
// one, so a message cannot name a rule that has no row. Each document's list of rules is this
// table's (RulesTest), and each layer's tests provoke every rule that the layer reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace Sim {

enum class Rule : uint8_t {
    UseAfterRelease,
    WrongObject,
    NullArgument,
    InvalidHandle,
    ArgumentOutOfRange,
    SrwLockNotHeld,
    ExecuteOpenList,
    ExecuteWrongQueue,
    ExecuteFreedList,
    QueueRace,
    ResetOpenList,
    CloseClosedList,
    RecordClosedList,
    AllocatorWrongType,
    AllocatorShared,
    AllocatorResetRecording,
    AllocatorResetExecuting,
    DescriptorHandle,
    RenderTargetResource,
    ResourceState,
    BarrierState,
    ExecuteReleasedObject,
    DescriptorRange,
    DescriptorContent,
    DescriptorHeap,
    RootParameter,
    MappedRange,
    MapDefaultHeap,
    UploadHeapState,
    DrawState,
    CopyRegion,
    RootSignatureBlob,
    PipelineMismatch,
    ShaderLinkage,
    StaticData,
    StaticDescriptors,
    PresentState,
    DrawDisplayedBuffer,
    NoWaitableObject,
    BuffersStillHeld,
    DestroyedWindow,
};

enum class RuleKind : uint8_t {
    // The platform's behaviour is undefined and its debug layer reports it: exit code 70, or with
    // PLAINPANE_SIM_VALIDATION=warn the message alone, and the call goes on as well as it can.
    BrokenRule,
    // The call fails with the platform's error code: the message, whatever PLAINPANE_SIM_VALIDATION
    // says, and the run goes on, so that the program meets the failure it would meet on Windows.
    RefusedCall,
};

// The layers of Simulator/ that report a rule, as a set of these bits.
enum RuleLayer : uint8_t {
    InWin32 = 1 << 0,
    InD3D12 = 1 << 1,
    InDxgi = 1 << 2,
};

struct RuleRow {
    Rule Id;
    const char* Name; // as messages print it
    RuleKind Kind;
    uint8_t Layers;       // RuleLayer bits
    const char* Document; // the file of Simulator/Reference/ that states the rule
    const char* Meaning;  // what breaks it
};

inline constexpr const char* InvalidUseDocument = "invalid-use.md";
inline constexpr const char* D3D12Document = "d3d12-rules.md";
inline constexpr const char* DxgiDocument = "dxgi-and-timing.md";

inline constexpr RuleRow Rules[] = {
    {Rule::UseAfterRelease, "use-after-release", RuleKind::BrokenRule, InD3D12 | InDxgi, InvalidUseDocument,
     "a call on, or with, an object that the program has released"},
    {Rule::WrongObject, "wrong-object", RuleKind::BrokenRule, InD3D12 | InDxgi, InvalidUseDocument,
     "a null pointer, or an object of another kind, where the call takes an object"},
    {Rule::NullArgument, "null-argument", RuleKind::RefusedCall, InWin32 | InD3D12 | InDxgi, InvalidUseDocument,
     "a null pointer where the call takes a description, an array or a place to write its answer"},
    {Rule::InvalidHandle, "invalid-handle", RuleKind::RefusedCall, InWin32 | InD3D12 | InDxgi, InvalidUseDocument,
     "a handle that names no open object of the kind the call takes"},
    {Rule::ArgumentOutOfRange, "argument-out-of-range", RuleKind::RefusedCall, InWin32 | InDxgi, InvalidUseDocument,
     "a count, an index or an interval outside what the call takes"},
    {Rule::SrwLockNotHeld, "srw-lock-not-held", RuleKind::BrokenRule, InWin32, InvalidUseDocument,
     "a slim reader/writer lock released that is not held"},
    {Rule::ExecuteOpenList, "execute-open-list", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a command list executed that is not closed"},
    {Rule::ExecuteWrongQueue, "execute-wrong-queue", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a command list executed on a queue of another type"},
    {Rule::ExecuteFreedList, "execute-freed-list", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a command list executed after the allocator it was recorded in was reset"},
    {Rule::QueueRace, "queue-race", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a list that uses a resource which unfinished work on another queue uses, with no fence between them"},
    {Rule::ResetOpenList, "reset-open-list", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a command list reset while it is still recording"},
    {Rule::CloseClosedList, "close-closed-list", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a command list closed that is closed already"},
    {Rule::RecordClosedList, "record-closed-list", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a command recorded into a closed list"},
    {Rule::AllocatorWrongType, "allocator-wrong-type", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a command list reset with an allocator of another type"},
    {Rule::AllocatorShared, "allocator-shared", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a command list reset with an allocator that another list is recording into"},
    {Rule::AllocatorResetRecording, "allocator-reset-recording", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a command allocator reset while a list records into it"},
    {Rule::AllocatorResetExecuting, "allocator-reset-executing", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a command allocator reset while the GPU still runs work recorded in it"},
    {Rule::DescriptorHandle, "descriptor-handle", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a descriptor handle outside every heap of the right type"},
    {Rule::RenderTargetResource, "render-target-resource", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a render-target view of a resource that does not allow one"},
    {Rule::ResourceState, "resource-state", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a command that uses a resource in a state it is not in and cannot be promoted to"},
    {Rule::BarrierState, "barrier-state", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a transition from a state that the resource is not in, or to the state it is in"},
    {Rule::ExecuteReleasedObject, "execute-released-object", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "the GPU reaches a command that uses an object the program has released"},
    {Rule::DescriptorRange, "descriptor-range", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a descriptor table, view or root address that reaches past its heap or buffer"},
    {Rule::DescriptorContent, "descriptor-content", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a descriptor used as a view of a kind that it does not hold"},
    {Rule::DescriptorHeap, "descriptor-heap", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a descriptor table outside the heaps set, or in a heap that shaders cannot see"},
    {Rule::RootParameter, "root-parameter", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a root argument that does not match the root signature's parameter"},
    {Rule::MappedRange, "mapped-range", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a mapped range outside the buffer, bytes written past its end, or an unmap of a buffer not mapped"},
    {Rule::MapDefaultHeap, "map-default-heap", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a resource mapped that lies in a heap the CPU cannot read"},
    {Rule::UploadHeapState, "upload-heap-state", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "an upload-heap resource made in a state other than GENERIC_READ"},
    {Rule::DrawState, "draw-state", RuleKind::BrokenRule, InD3D12, D3D12Document, "a draw without the state it needs"},
    {Rule::CopyRegion, "copy-region", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a copy between resources or regions that do not match"},
    {Rule::RootSignatureBlob, "root-signature-blob", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a root signature made from bytes that hold no serialised root signature"},
    {Rule::PipelineMismatch, "pipeline-mismatch", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a pipeline whose shaders do not load for their stage, or do not fit its root signature or input layout"},
    {Rule::ShaderLinkage, "shader-linkage", RuleKind::RefusedCall, InD3D12, D3D12Document,
     "a pipeline whose pixel shader reads inputs that its vertex shader does not write in place"},
    {Rule::StaticData, "static-data", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "constants promised DATA_STATIC changed before the GPU finished the list"},
    {Rule::StaticDescriptors, "static-descriptors", RuleKind::BrokenRule, InD3D12, D3D12Document,
     "a descriptor of a table not promised DESCRIPTORS_VOLATILE rewritten after the table was set"},
    {Rule::PresentState, "present-state", RuleKind::BrokenRule, InDxgi, DxgiDocument,
     "a back buffer presented while it is not in the present state"},
    {Rule::DrawDisplayedBuffer, "draw-displayed-buffer", RuleKind::BrokenRule, InD3D12, DxgiDocument,
     "the GPU draws into a back buffer that is queued for the screen or on it"},
    {Rule::NoWaitableObject, "no-waitable-object", RuleKind::RefusedCall, InDxgi, DxgiDocument,
     "a swap chain's frame latency set or its waitable object asked for, when it was made without one"},
    {Rule::BuffersStillHeld, "buffers-still-held", RuleKind::RefusedCall, InDxgi, DxgiDocument,
     "a swap chain's buffers resized while the program still holds one"},
    {Rule::DestroyedWindow, "destroyed-window", RuleKind::RefusedCall, InDxgi, DxgiDocument,
     "a swap chain's buffers resized to the client area of a window that was destroyed"},
};

// Each row stands at its id's place, so a rule's row is found by its id.
constexpr bool RulesInOrder()
{
    for (size_t row = 0; row < std::size(Rules); ++row)
        if (static_cast<size_t>(Rules[row].Id) != row)
            return false;
    return true;
}
static_assert(RulesInOrder(), "Rules must list the rules in Rule's order");
static_assert(std::size(Rules) == static_cast<size_t>(Rule::DestroyedWindow) + 1, "a rule without a row");

constexpr const RuleRow& RowOf(Rule rule)
{
    return Rules[static_cast<size_t>(rule)];
}

constexpr const char* RuleName(Rule rule)
{
    return RowOf(rule).Name;
}

// The rule of a name as messages print it, if a row has it.
std::optional<Rule> RuleNamed(std::string_view name);

// As documents write them: "broken rule", "refused call"; "Win32, D3D12, Dxgi".
const char* RuleKindName(RuleKind kind);
std::string RuleLayerNames(uint8_t layers);

} // namespace Sim
