// CopyResource and CopyTextureRegion: the copies need the destination in COPY_DEST and the source
// in COPY_SOURCE when submitted, and move the bytes when executed, once the pending work that reads
// the destination, and the pending work into either, has run. A texture region comes from a
// placed footprint in a buffer, at Direct3D 12's alignments.
#include "Simulator/D3D12/CommandList.h"

#include "Simulator/D3D12/Footprints.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/ResourceStates.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/D3D12/Work/GpuWork.h"
#include "Simulator/Machine/Fatal.h"

namespace D3D12 {

namespace {

constexpr const char* CopyResourceCall = "ID3D12GraphicsCommandList::CopyResource";
constexpr const char* CopyRegionCall = "ID3D12GraphicsCommandList::CopyTextureRegion";
constexpr UINT BytesPerTexel = 4;

// Rows of bytes from a source at its pitch to a destination at its own; a whole resource is one
// row of all its bytes.
struct RowCopy {
    UINT64 SourceOffset = 0;
    UINT SourcePitch = 0;
    UINT64 DestinationOffset = 0;
    UINT DestinationPitch = 0;
    UINT RowBytes = 0;
    UINT Rows = 0;
};

class CopyCommand final : public Command {
public:
    CopyCommand(const char* call, Resource& destination, Resource& source, const RowCopy& rows)
        : TheCall(call), Destination(destination), Source(source), Rows(rows)
    {
    }

    const char* Call() const override { return TheCall; }

    void Submit(const SubmissionContext& context) override
    {
        context.States.Use(TheCall, Destination, D3D12_RESOURCE_STATE_COPY_DEST);
        context.States.Use(TheCall, Source, D3D12_RESOURCE_STATE_COPY_SOURCE);
    }

    void Execute(const ExecutionContext& context) override
    {
        bool destination = Reached(TheCall, context, Destination);
        if (!Reached(TheCall, context, Source) || !destination)
            return;
        Destination.BeforeWrite();
        RunOnGpu(TheCall, context.Queue, [&] {
            Gpu::CopyRows(Source.Contents().subspan(Rows.SourceOffset), Rows.SourcePitch,
                          Destination.Contents().subspan(Rows.DestinationOffset), Rows.DestinationPitch, Rows.RowBytes,
                          Rows.Rows);
        });
    }

private:
    const char* const TheCall;
    Resource& Destination;
    Resource& Source;
    const RowCopy Rows;
};

bool SameShape(const Resource& a, const Resource& b)
{
    return a.Desc.Dimension == b.Desc.Dimension && a.Desc.Width == b.Desc.Width && a.Desc.Height == b.Desc.Height &&
           a.Desc.Format == b.Desc.Format;
}

// The region of the footprint the box selects; the whole footprint without a box.
D3D12_BOX SourceBox(const D3D12_SUBRESOURCE_FOOTPRINT& footprint, const D3D12_BOX* box)
{
    return box ? *box : D3D12_BOX{0, 0, 0, footprint.Width, footprint.Height, 1};
}

// What is wrong with copying the box of a placed footprint in `buffer` to (x, y) of `texture`.
std::string RegionProblem(const Resource& texture, UINT x, UINT y, const Resource& buffer,
                          const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& placed, const D3D12_BOX& box)
{
    const D3D12_SUBRESOURCE_FOOTPRINT& footprint = placed.Footprint;
    if (footprint.Format != texture.Desc.Format)
        return "the footprint's format is not the texture's";
    if (placed.Offset % D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT != 0 ||
        footprint.RowPitch % D3D12_TEXTURE_DATA_PITCH_ALIGNMENT != 0)
        return "the footprint's offset is not a multiple of " + std::to_string(D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT) +
               " or its row pitch not one of " + std::to_string(D3D12_TEXTURE_DATA_PITCH_ALIGNMENT);
    if (footprint.Depth != 1 || UINT64{footprint.Width} * BytesPerTexel > footprint.RowPitch)
        return "the footprint's depth is not 1 or its rows are longer than its pitch";
    if (box.left >= box.right || box.top >= box.bottom || box.right > footprint.Width ||
        box.bottom > footprint.Height || box.front != 0 || box.back != 1)
        return "the box is empty or outside the footprint";
    if (UINT64{x} + box.right - box.left > texture.Desc.Width || UINT64{y} + box.bottom - box.top > texture.Desc.Height)
        return "the region reaches past the texture";
    UINT64 end = placed.Offset + UINT64{box.bottom - 1} * footprint.RowPitch + UINT64{box.right} * BytesPerTexel;
    if (end > buffer.Desc.Width)
        return "the footprint reaches past the end of " + buffer.Name();
    return "";
}

} // namespace

void STDMETHODCALLTYPE CommandList::CopyResource(ID3D12Resource* pDstResource, ID3D12Resource* pSrcResource)
{
    Enter(CopyResourceCall, *this);
    Resource& destination = Ours<Resource>(CopyResourceCall, pDstResource);
    Resource& source = Ours<Resource>(CopyResourceCall, pSrcResource);
    if (!Recordable(CopyResourceCall))
        return;
    if (&destination == &source || !SameShape(destination, source))
        return Sim::Violation(Sim::Rule::CopyRegion, std::string(CopyResourceCall) + " from " + source.Name() + " to " +
                                                         destination.Name() +
                                                         ", which are not two resources of one shape");
    UINT bytes = static_cast<UINT>(source.ContentSize());
    Record(CopyResourceCall,
           std::make_unique<CopyCommand>(CopyResourceCall, destination, source, RowCopy{0, bytes, 0, bytes, bytes, 1}));
}

void STDMETHODCALLTYPE CommandList::CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* pDst, UINT DstX, UINT DstY,
                                                      UINT DstZ, const D3D12_TEXTURE_COPY_LOCATION* pSrc,
                                                      const D3D12_BOX* pSrcBox)
{
    Enter(CopyRegionCall, *this);
    if (!pDst || !pSrc || pDst->Type != D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX || pDst->SubresourceIndex != 0 ||
        pSrc->Type != D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT || DstZ != 0)
        Sim::Unsupported(CopyRegionCall, "copies other than from a placed footprint to subresource 0 of a texture");
    Resource& texture = Ours<Resource>(CopyRegionCall, pDst->pResource);
    Resource& buffer = Ours<Resource>(CopyRegionCall, pSrc->pResource);
    if (texture.IsBuffer() || !buffer.IsBuffer())
        Sim::Unsupported(CopyRegionCall, "copies other than from a buffer to a texture");
    if (!Recordable(CopyRegionCall))
        return;
    const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& placed = pSrc->PlacedFootprint;
    D3D12_BOX box = SourceBox(placed.Footprint, pSrcBox);
    if (std::string problem = RegionProblem(texture, DstX, DstY, buffer, placed, box); !problem.empty())
        return Sim::Violation(Sim::Rule::CopyRegion, std::string(CopyRegionCall) + " from " + buffer.Name() + " to " +
                                                         texture.Name() + ": " + problem);
    RowCopy rows{placed.Offset + UINT64{box.top} * placed.Footprint.RowPitch + UINT64{box.left} * BytesPerTexel,
                 placed.Footprint.RowPitch,
                 UINT64{DstY} * texture.RowPitch + UINT64{DstX} * BytesPerTexel,
                 texture.RowPitch,
                 (box.right - box.left) * BytesPerTexel,
                 box.bottom - box.top};
    Record(CopyRegionCall, std::make_unique<CopyCommand>(CopyRegionCall, texture, buffer, rows));
}

} // namespace D3D12
