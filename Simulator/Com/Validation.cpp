#include "Simulator/Com/Validation.h"

#include "Simulator/Machine/Fatal.h"

#include <cstdio>

namespace D3D12 {

const char* RuleName(Rule rule)
{
    switch (rule) {
    case Rule::UseAfterRelease:
        return "use-after-release";
    case Rule::ExecuteOpenList:
        return "execute-open-list";
    case Rule::ExecuteWrongQueue:
        return "execute-wrong-queue";
    case Rule::ExecuteFreedList:
        return "execute-freed-list";
    case Rule::QueueRace:
        return "queue-race";
    case Rule::ResetOpenList:
        return "reset-open-list";
    case Rule::CloseClosedList:
        return "close-closed-list";
    case Rule::RecordClosedList:
        return "record-closed-list";
    case Rule::AllocatorWrongType:
        return "allocator-wrong-type";
    case Rule::AllocatorShared:
        return "allocator-shared";
    case Rule::AllocatorResetRecording:
        return "allocator-reset-recording";
    case Rule::AllocatorResetExecuting:
        return "allocator-reset-executing";
    case Rule::DescriptorHandle:
        return "descriptor-handle";
    case Rule::RenderTargetResource:
        return "render-target-resource";
    case Rule::PresentState:
        return "present-state";
    case Rule::ResourceState:
        return "resource-state";
    case Rule::BarrierState:
        return "barrier-state";
    case Rule::ExecuteReleasedObject:
        return "execute-released-object";
    case Rule::DrawDisplayedBuffer:
        return "draw-displayed-buffer";
    case Rule::DescriptorRange:
        return "descriptor-range";
    case Rule::DescriptorContent:
        return "descriptor-content";
    case Rule::DescriptorHeap:
        return "descriptor-heap";
    case Rule::RootParameter:
        return "root-parameter";
    case Rule::MappedRange:
        return "mapped-range";
    case Rule::DrawState:
        return "draw-state";
    case Rule::CopyRegion:
        return "copy-region";
    case Rule::ShaderLinkage:
        return "shader-linkage";
    case Rule::StaticData:
        return "static-data";
    case Rule::StaticDescriptors:
        return "static-descriptors";
    }
    return "unknown-rule";
}

std::string Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

void Violation(Rule rule, const std::string& what)
{
    Sim::Violation(RuleName(rule), what);
}

// A call the platform refuses with an error code: the message, and the run goes on.
void Refusal(Rule rule, const std::string& what)
{
    Sim::InvalidUse(RuleName(rule), what);
}

} // namespace D3D12
