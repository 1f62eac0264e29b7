// ClearRenderTargetView: the view's descriptor is read when the call is recorded; the clear needs
// its target in RENDER_TARGET when submitted, and when executed leaves the filling of the target,
// or of the rectangles of it, pending on the target.
#include "Simulator/D3D12/CommandList.h"

#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/D3D12/DescriptorHeap.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/ResourceStates.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/D3D12/Work/GpuWork.h"
#include "Simulator/D3D12/Work/PixelWork.h"

#include <algorithm>

namespace D3D12 {

namespace {

constexpr const char* ClearCall = "ID3D12GraphicsCommandList::ClearRenderTargetView";
// Rectangles in one clear; more is beyond what the simulator models.
constexpr UINT MaxRects = 1024;

struct ClearFill {
    float Color[4];
    std::vector<Gpu::Rect> Rects; // none: the whole target
};

class ClearWork final : public PixelWork {
public:
    ClearWork(const CommandQueue& queue, const ClearFill& fill) : PixelWork(ClearCall, queue, {}), Fill(fill) {}

    bool Overwrites(const Resource& target) const override
    {
        auto width = static_cast<int32_t>(target.Desc.Width);
        auto height = static_cast<int32_t>(target.Desc.Height);
        return Fill.Rects.empty() || std::any_of(Fill.Rects.begin(), Fill.Rects.end(), [&](const Gpu::Rect& rect) {
                   return rect.Left <= 0 && rect.Top <= 0 && rect.Right >= width && rect.Bottom >= height;
               });
    }

private:
    void Compute(Resource& target) override { Gpu::Clear(target.Surface(), Fill.Color, Fill.Rects); }

    const ClearFill Fill;
};

class ClearCommand final : public Command {
public:
    ClearCommand(Resource& target, const FLOAT color[4], std::vector<Gpu::Rect> rects)
        : Target(target), Fill{{}, std::move(rects)}
    {
        std::copy(color, color + 4, Fill.Color);
    }

    const char* Call() const override { return ClearCall; }

    void Submit(const SubmissionContext& context) override
    {
        context.Notes.Add(Target.Presentations.Taken());
        context.States.Use(ClearCall, Target, D3D12_RESOURCE_STATE_RENDER_TARGET);
    }

    void Execute(const ExecutionContext& context) override
    {
        if (WritableTarget(ClearCall, context, Target, context.Notes.Next()))
            Target.Defer(std::make_unique<ClearWork>(context.Queue, Fill));
    }

private:
    Resource& Target;
    ClearFill Fill;
};

} // namespace

void STDMETHODCALLTYPE CommandList::ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE RenderTargetView,
                                                          const FLOAT ColorRGBA[4], UINT NumRects,
                                                          const D3D12_RECT* pRects)
{
    Enter(ClearCall, *this);
    if (Type != D3D12_COMMAND_LIST_TYPE_DIRECT)
        Sim::Unsupported(ClearCall, std::string("clearing in a ") + ListTypeName(Type) + " list");
    if (!ColorRGBA || (NumRects > 0 && !pRects))
        Sim::UnrecoverableViolation(Sim::Rule::NullArgument,
                                    std::string(ClearCall) + ": a null colour or rectangle array");
    if (NumRects > MaxRects)
        Sim::Unsupported(ClearCall, std::to_string(NumRects) + " rectangles");
    if (!Recordable(ClearCall))
        return;
    Resource* target = RenderTargetAt(ClearCall, RenderTargetView);
    if (!target)
        return;
    std::vector<Gpu::Rect> rects;
    for (UINT i = 0; i < NumRects; ++i)
        rects.push_back(Gpu::Rect{pRects[i].left, pRects[i].top, pRects[i].right, pRects[i].bottom});
    Record(ClearCall, std::make_unique<ClearCommand>(*target, ColorRGBA, std::move(rects)));
}

} // namespace D3D12
