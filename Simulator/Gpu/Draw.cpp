// DrawIndexed: vertex batches, primitive assembly of triangle lists, clipping, projection,
// face culling, and the hand-over of each triangle to rasterization and pixel shading.

#include "Simulator/Gpu/Bounds.h"
#include "Simulator/Gpu/Clipper.h"
#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Gpu/Interpolants.h"
#include "Simulator/Gpu/PixelStage.h"
#include "Simulator/Gpu/Rasterizer.h"
#include "Simulator/Gpu/Validation.h"
#include "Simulator/Gpu/VertexStage.h"

#include <algorithm>
#include <cmath>

namespace Gpu {
namespace {

constexpr int TrianglesPerBatch = MaxLanes / 3;

// Facing by the winding on the render target: a negative grid area runs counter-clockwise.
bool IsCulled(int64_t twiceArea, const DrawState& state)
{
    const bool front = (twiceArea < 0) == state.FrontCounterClockwise;
    return (state.Cull == CullMode::Back && !front) || (state.Cull == CullMode::Front && front);
}

class Pipeline {
public:
    Pipeline(const DrawState& state, const Rect& bounds)
        : State(state),
          Bounds(bounds),
          Interpolated(PlanInterpolants(state)),
          Vertices(state),
          Clipping(state.View, state.DepthClip),
          Pixels(state, Interpolated)
    {
    }

    DrawStats Draw(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
    {
        const uint32_t triangles = indexCount / 3;
        for (uint32_t first = 0; first < triangles; first += TrianglesPerBatch) {
            const int count = int(std::min<uint32_t>(TrianglesPerBatch, triangles - first));
            Vertices.Run(uint64_t(startIndex) + uint64_t(first) * 3, count * 3, baseVertex);
            for (int triangle = 0; triangle < count; ++triangle)
                DrawTriangle(triangle * 3);
        }
        Stats.PixelsShaded = Pixels.PixelsShaded();
        return Stats;
    }

private:
    void DrawTriangle(int firstLane);
    bool Gather(int firstLane);
    void Rasterize(const ScreenVertex* screen);

    const DrawState& State;
    const Rect Bounds;
    const Interpolants Interpolated;
    VertexStage Vertices;
    const Clipper Clipping;
    PixelStage Pixels;
    Polygon Current;
    Polygon Scratch;
    DrawStats Stats;
};

void Pipeline::DrawTriangle(int firstLane)
{
    if (!Gather(firstLane)) {
        ++Stats.TrianglesClipped; // a position that is not finite lies outside every plane
        return;
    }
    const uint32_t codes[3] = {Clipping.Outcode(Current.Vertex(0)), Clipping.Outcode(Current.Vertex(1)),
                               Clipping.Outcode(Current.Vertex(2))};
    const uint32_t outside = codes[0] | codes[1] | codes[2];
    if (outside != 0) {
        ++Stats.TrianglesClipped;
        if ((codes[0] & codes[1] & codes[2]) != 0)
            return;
        Clipping.Clip(outside, Current, Scratch);
    }
    ScreenVertex screen[MaxPolygonVertices];
    if (Current.Count < 3 || !Project(Current, State.View, screen))
        return;
    Rasterize(screen);
}

// Copies the triangle's shaded positions and carried values into the polygon; false if a
// position component is not finite.
bool Pipeline::Gather(int firstLane)
{
    const float* outputs = Vertices.Outputs();
    Current.Count = 3;
    Current.Stride = 4 + Interpolated.Components();
    bool finite = true;
    for (int k = 0; k < 3; ++k) {
        const int lane = firstLane + k;
        float* vertex = Current.Vertex(k);
        for (int c = 0; c < 4; ++c) {
            vertex[c] = outputs[(State.PositionOutput * 4 + c) * MaxLanes + lane];
            finite = finite && std::isfinite(vertex[c]);
        }
        for (size_t r = 0; r < Interpolated.Registers.size(); ++r) {
            for (int c = 0; c < 4; ++c)
                vertex[4 + r * 4 + c] = outputs[(Interpolated.Registers[r] * 4 + c) * MaxLanes + lane];
        }
    }
    return finite;
}

// The polygon's facing is decided once, by its whole area on the grid; its fan triangles are
// then drawn, except slivers that snapping left flat or flipped.
void Pipeline::Rasterize(const ScreenVertex* screen)
{
    const int count = Current.Count;
    int64_t twiceArea = 0;
    for (int i = 1; i + 1 < count; ++i)
        twiceArea += TwiceSignedArea(screen[0], screen[i], screen[i + 1]);
    if (twiceArea == 0 || IsCulled(twiceArea, State)) {
        ++Stats.TrianglesCulled;
        return;
    }
    ++Stats.TrianglesDrawn;
    for (int i = 1; i + 1 < count; ++i) {
        const int64_t part = TwiceSignedArea(screen[0], screen[i], screen[i + 1]);
        if (part == 0 || (part < 0) != (twiceArea < 0))
            continue;
        const Triangle triangle = MakeTriangle(screen[0], screen[i], screen[i + 1]);
        Pixels.Begin(triangle);
        Gpu::Rasterize(triangle, Bounds, Pixels);
        Pixels.Finish();
    }
}

} // namespace

DrawStats DrawIndexed(const DrawState& state, uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
{
    CheckDrawState(state);
    const Rect bounds = RasterBounds(state);
    if (bounds.Left >= bounds.Right || bounds.Top >= bounds.Bottom)
        return DrawStats{}; // no pixel can be written, so nothing needs to run
    Pipeline pipeline(state, bounds);
    return pipeline.Draw(indexCount, startIndex, baseVertex);
}

} // namespace Gpu
