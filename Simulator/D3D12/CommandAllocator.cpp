#include "Simulator/D3D12/CommandAllocator.h"

#include "Simulator/D3D12/CommandList.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"

namespace D3D12 {

HRESULT STDMETHODCALLTYPE CommandAllocator::Reset()
{
    constexpr const char* Call = "ID3D12CommandAllocator::Reset";
    Enter(Call, *this);
    if (Recording)
        return Com::Refused(Call, E_FAIL, Sim::Rule::AllocatorResetRecording,
                            Recording->Name() + " is recording into " + Name());
    if (Executing > 0)
        Sim::Violation(Sim::Rule::AllocatorResetExecuting, std::string(Call) + " on " + Name() +
                                                               ", whose commands the GPU " + "is still executing (" +
                                                               std::to_string(Executing) + " executions not finished)");
    ++Resets;
    return S_OK;
}

const char* ListTypeName(D3D12_COMMAND_LIST_TYPE type)
{
    switch (type) {
    case D3D12_COMMAND_LIST_TYPE_DIRECT:
        return "direct";
    case D3D12_COMMAND_LIST_TYPE_BUNDLE:
        return "bundle";
    case D3D12_COMMAND_LIST_TYPE_COMPUTE:
        return "compute";
    case D3D12_COMMAND_LIST_TYPE_COPY:
        return "copy";
    }
    return "unknown";
}

} // namespace D3D12
