// Mapping an upload buffer: the program reads and writes its bytes in place. Mappings nest; while
// one lasts, each execution checks the guard behind the buffer for writes past its end.
#include "Simulator/D3D12/Resource.h"

#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace D3D12 {

namespace {

// More nested mappings of one buffer than this is a runaway.
constexpr uint32_t MaxMaps = 1024;

std::string RangeText(const D3D12_RANGE& range)
{
    std::string begin = std::to_string(range.Begin); // named: GCC 12 misreads "(" + a temporary
    return "(" + begin + ", " + std::to_string(range.End) + ")";
}

// An untouched guard, to compare a buffer's with in one memcmp: the check runs at every execution
// while a buffer is mapped.
const std::array<uint8_t, Resource::GuardBytes> UntouchedGuard = [] {
    std::array<uint8_t, Resource::GuardBytes> guard;
    guard.fill(Resource::GuardValue);
    return guard;
}();

bool Within(const D3D12_RANGE& range, UINT64 width)
{
    return range.Begin <= range.End && range.End <= width;
}

} // namespace

// Default-heap resources cannot be mapped: E_INVALIDARG, as on Windows.
HRESULT STDMETHODCALLTYPE Resource::Map(UINT Subresource, const D3D12_RANGE* pReadRange, void** ppData)
{
    constexpr const char* Call = "ID3D12Resource::Map";
    System& system = Enter(Call, *this);
    if (Subresource != 0)
        Sim::Unsupported(Call, "subresource " + std::to_string(Subresource));
    if (!ppData)
        Sim::Unsupported(Call, "a null data pointer (mapping without an address)");
    *ppData = nullptr;
    if (Heap != D3D12_HEAP_TYPE_UPLOAD)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::MapDefaultHeap,
                            Name() + " is in a heap that the CPU cannot read");
    if (pReadRange && !Within(*pReadRange, Desc.Width))
        Sim::Violation(Sim::Rule::MappedRange, std::string(Call) + " of " + Name() + " reads the range " +
                                                   RangeText(*pReadRange) + ", outside its " +
                                                   std::to_string(Desc.Width) + " bytes");
    if (Maps == MaxMaps)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   std::string(Call) + ": " + Name() + " is mapped " + std::to_string(MaxMaps) + " times over");
    if (system.Machine.Fails("Map"))
        return Com::Failed(Call, E_OUTOFMEMORY, "PLAINPANE_SIM_FAIL");
    if (Maps++ == 0)
        system.Mapped.push_back(this);
    *ppData = Contents().data();
    return S_OK;
}

void STDMETHODCALLTYPE Resource::Unmap(UINT Subresource, const D3D12_RANGE* pWrittenRange)
{
    constexpr const char* Call = "ID3D12Resource::Unmap";
    Enter(Call, *this);
    if (Subresource != 0)
        Sim::Unsupported(Call, "subresource " + std::to_string(Subresource));
    if (Maps == 0) {
        Sim::Violation(Sim::Rule::MappedRange, std::string(Call) + " of " + Name() + ", which is not mapped");
        return;
    }
    if (pWrittenRange && !Within(*pWrittenRange, Desc.Width))
        Sim::Violation(Sim::Rule::MappedRange, std::string(Call) + " of " + Name() + " says the range " +
                                                   RangeText(*pWrittenRange) + " was written, past its " +
                                                   std::to_string(Desc.Width) + " bytes");
    CheckGuard(Call);
    if (--Maps == 0)
        StopMapping();
}

// When validation only warns, the guard is made whole again, so that one overrun is reported once.
void Resource::CheckGuard(const char* call)
{
    if (std::memcmp(Bytes.data() + Size, UntouchedGuard.data(), GuardBytes) == 0)
        return;
    auto guard = Bytes.begin() + static_cast<std::ptrdiff_t>(Size);
    auto written = std::find_if(guard, Bytes.end(), [](uint8_t byte) { return byte != GuardValue; });
    Sim::Violation(Sim::Rule::MappedRange, std::string(call) + ": the program wrote past the end of " + Name() +
                                               ", a mapped buffer of " + std::to_string(Desc.Width) +
                                               " bytes, at byte " + std::to_string(written - Bytes.begin()));
    std::fill(guard, Bytes.end(), GuardValue);
}

void Resource::StopMapping()
{
    std::vector<Resource*>& mapped = System::Current().Mapped;
    mapped.erase(std::find(mapped.begin(), mapped.end(), this));
    Maps = 0;
}

void CheckMappedBuffers(const char* call)
{
    for (Resource* buffer : System::Current().Mapped)
        buffer->CheckGuard(call);
}

} // namespace D3D12
