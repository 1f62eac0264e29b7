#include "Simulator/D3D12/Work/PixelWork.h"

#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/Work/GpuWork.h"

#include <algorithm>

namespace D3D12 {

PixelWork::PixelWork(const char* call, const CommandQueue& queue, std::vector<Resource*> reads)
    : Call(call), Queue(queue), Held(std::move(reads))
{
    for (Resource* resource : Held)
        resource->Hold();
}

PixelWork::~PixelWork()
{
    for (Resource* resource : Held)
        resource->Unhold();
}

bool PixelWork::Reads(const Resource& resource) const
{
    return std::find(Held.begin(), Held.end(), &resource) != Held.end();
}

void PixelWork::Run(Resource& target)
{
    RunOnGpu(Call, Queue, [&] { Compute(target); });
}

} // namespace D3D12
