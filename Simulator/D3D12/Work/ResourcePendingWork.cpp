// Pixels computed when somebody looks at them: a draw or clear does its checks, states and GPU time
// when the GPU reaches it, but its pixels are computed only when somebody reads the target's bytes
// (the screen's image, a copy from it, a test), because in a headless virtual run nobody
// looks at a frame and the next one clears it whole.
//
// What the work reads stays as it was at its GPU time: it copies the buffers' bytes, and a GPU
// write into a texture it reads first runs it. Work on one target runs in the order it was
// executed; work it reads from another target has run by then, since writing that target would
// have run this work first.
#include "Simulator/D3D12/Resource.h"

#include "Simulator/D3D12/System.h"

#include <algorithm>
#include <utility>

namespace D3D12 {

void Resource::Defer(std::unique_ptr<PixelWork> work)
{
    BeforeWrite();
    if (work->Overwrites(*this))
        DropPendingWork();
    if (Pending.size() == MaxPendingWork)
        Settle();
    if (Pending.empty())
        System::Current().Unsettled.push_back(this);
    Pending.push_back(std::move(work));
}

// The work is taken off first: what it reads of this very target (only a program that broke a
// rule reads its own render target) is the bytes as they are.
void Resource::Settle()
{
    if (Pending.empty())
        return;
    std::vector<std::unique_ptr<PixelWork>> work = std::exchange(Pending, {});
    Unlist();
    for (const std::unique_ptr<PixelWork>& item : work)
        item->Run(*this);
    System::Current().PixelTally.Run += work.size();
    KeepRoom(work);
}

void Resource::BeforeWrite()
{
    std::vector<Resource*> readers;
    for (Resource* target : System::Current().Unsettled)
        if (target != this && target->PendingWorkReads(*this))
            readers.push_back(target);
    for (Resource* reader : readers)
        reader->Settle();
}

bool Resource::PendingWorkReads(const Resource& resource) const
{
    return std::any_of(Pending.begin(), Pending.end(),
                       [&](const std::unique_ptr<PixelWork>& work) { return work->Reads(resource); });
}

// Letting go of the work lets go of what it holds, which may drop more.
void Resource::DropPendingWork()
{
    if (Pending.empty())
        return;
    std::vector<std::unique_ptr<PixelWork>> work = std::exchange(Pending, {});
    Unlist();
    System::Current().PixelTally.Dropped += work.size();
    KeepRoom(work);
}

// The work taken off is let go of first (which may drop more); then, unless new work came meanwhile,
// its room serves the next frame's.
void Resource::KeepRoom(std::vector<std::unique_ptr<PixelWork>>& work)
{
    work.clear();
    if (Pending.empty())
        Pending = std::move(work);
}

void Resource::Unlist()
{
    std::vector<Resource*>& unsettled = System::Current().Unsettled;
    unsettled.erase(std::find(unsettled.begin(), unsettled.end(), this));
}

} // namespace D3D12
