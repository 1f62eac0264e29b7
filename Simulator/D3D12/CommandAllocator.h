// A command allocator: the memory that command lists record into between their Reset and Close.
// It may be reset only when no list records into it and the GPU has finished every execution of
// what was recorded in it; a reset frees what every list recorded in it, so none of them may be
// executed again before it is reset and recorded anew.
#pragma once

#include "Simulator/Com/ComObject.h"

#include <d3d12.h>

namespace D3D12 {

class CommandList;

class CommandAllocator final
    : public Com::ComObject<ID3D12CommandAllocator, ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown> {
public:
    static constexpr const char* Kind = "ID3D12CommandAllocator";

    CommandAllocator(std::string name, D3D12_COMMAND_LIST_TYPE type) : ComObject(std::move(name)), Type(type) {}

    HRESULT STDMETHODCALLTYPE Reset() override;

    const D3D12_COMMAND_LIST_TYPE Type;
    CommandList* Recording = nullptr; // the list recording into it now
    uint32_t Executing = 0;           // executions of lists recorded in it that the GPU has not finished
    uint64_t Resets = 0;              // Reset calls so far
};

const char* ListTypeName(D3D12_COMMAND_LIST_TYPE type);

} // namespace D3D12
