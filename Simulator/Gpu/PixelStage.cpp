#include "Simulator/Gpu/PixelStage.h"

#include "Simulator/Gpu/Surfaces.h"
#include "Simulator/Gpu/Unorm.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Gpu {

static_assert(std::endian::native == std::endian::little, "pixels are written as R8G8B8A8 words");

PixelStage::PixelStage(const DrawState& state, const Interpolants& interpolants)
    : State(state),
      Interpolated(interpolants),
      LowestDepth(std::min(state.View.MinDepth, state.View.MaxDepth)),
      HighestDepth(std::max(state.View.MinDepth, state.View.MaxDepth)),
      Base(interpolants.Components()),
      Delta1(interpolants.Components()),
      Delta2(interpolants.Components()),
      Inputs(interpolants.Slots.size() * 4 * MaxLanes, 0.0f),
      Outputs(size_t(state.PixelOutputCount) * 4 * MaxLanes, 0.0f)
{
}

void PixelStage::Begin(const Triangle& triangle)
{
    if (QueuedLanes != 0)
        throw Error("PixelStage: a new triangle while pixels of the last are queued");
    const ScreenVertex* v = triangle.V;
    Edge1 = triangle.Edges[1];
    Edge2 = triangle.Edges[2];
    InverseArea = 1.0 / double(triangle.Area2);
    Step1 = float(double(Edge1.StepX) * InverseArea);
    Step2 = float(double(Edge2.StepX) * InverseArea);
    for (int k = 0; k < 3; ++k)
        InverseW[k] = v[k].InverseW;
    Depth[0] = v[0].Z;
    Depth[1] = v[1].Z - v[0].Z;
    Depth[2] = v[2].Z - v[0].Z;
    for (int j = 0; j < Interpolated.Components(); ++j) {
        Base[j] = v[0].Values[j];
        Delta1[j] = v[1].Values[j] - Base[j];
        Delta2[j] = v[2].Values[j] - Base[j];
    }
}

// The barycentrics of V[1] and V[2] at the first pixel of a run are its exact edge values over
// the exact area, rounded to float once; along the run they step in float. Every pixel of a
// run is inside the triangle, so each barycentric and each distance stepped stays within
// [-1, 1], and the error within a few float roundings.
void PixelStage::AddSpan(int64_t y, int64_t left, int64_t end)
{
    while (left < end) {
        const int count = int(std::min<int64_t>(end - left, MaxLanes - QueuedLanes));
        Runs[RunCount++] = Run{QueuedLanes, count, int32_t(left), int32_t(y)};
        const float first1 = float(double(Edge1.At(left, y)) * InverseArea);
        const float first2 = float(double(Edge2.At(left, y)) * InverseArea);
        for (int k = 0; k < count; ++k) {
            PixelX[QueuedLanes + k] = int32_t(left + k);
            PixelY[QueuedLanes + k] = int32_t(y);
            B1[QueuedLanes + k] = first1 + Step1 * float(k);
            B2[QueuedLanes + k] = first2 + Step2 * float(k);
        }
        QueuedLanes += count;
        left += count;
        if (QueuedLanes == MaxLanes)
            Shade();
    }
}

void PixelStage::Finish()
{
    if (QueuedLanes > 0)
        Shade();
}

void PixelStage::Shade()
{
    Interpolate();
    State.PixelShader->Run(QueuedLanes, Inputs.data(), Outputs.data());
    WriteColors();
    Shaded += uint64_t(QueuedLanes);
    QueuedLanes = 0;
    RunCount = 0;
}

// 1 / w is affine in screen space, and so is value / w: dividing the two gives weights of V[1]
// and V[2] that make each value exact where it is constant across the triangle.
void PixelStage::Interpolate()
{
    float w[MaxLanes];
    float weight1[MaxLanes];
    float weight2[MaxLanes];
    const float q0 = InverseW[0];
    const float q1 = InverseW[1];
    const float q2 = InverseW[2];
    for (int lane = 0; lane < MaxLanes; ++lane) {
        w[lane] = 1.0f / (q0 + B1[lane] * (q1 - q0) + B2[lane] * (q2 - q0));
        weight1[lane] = B1[lane] * q1 * w[lane];
        weight2[lane] = B2[lane] * q2 * w[lane];
    }
    for (size_t input = 0; input < Interpolated.Slots.size(); ++input) {
        float* registerBase = Inputs.data() + input * 4 * MaxLanes;
        const int slot = Interpolated.Slots[input];
        if (slot == FromPosition) {
            WritePosition(registerBase, w);
            continue;
        }
        for (int c = 0; c < 4; ++c) {
            const int j = slot * 4 + c;
            const float base = Base[j];
            const float delta1 = Delta1[j];
            const float delta2 = Delta2[j];
            float* out = registerBase + c * MaxLanes;
            for (int lane = 0; lane < MaxLanes; ++lane)
                out[lane] = base + weight1[lane] * delta1 + weight2[lane] * delta2;
        }
    }
}

// SV_Position: the pixel centre, the screen-linear depth kept inside the viewport's depth
// range, and the perspective-correct clip-space w.
void PixelStage::WritePosition(float* __restrict registerBase, const float* w) const
{
    const float z0 = Depth[0];
    const float dz1 = Depth[1];
    const float dz2 = Depth[2];
    const float lowest = LowestDepth;
    const float highest = HighestDepth;
    for (int lane = 0; lane < MaxLanes; ++lane) {
        const float z = z0 + B1[lane] * dz1 + B2[lane] * dz2;
        const float above = z > lowest ? z : lowest; // NaN becomes the lowest
        registerBase[lane] = float(PixelX[lane]) + 0.5f;
        registerBase[MaxLanes + lane] = float(PixelY[lane]) + 0.5f;
        registerBase[2 * MaxLanes + lane] = above < highest ? above : highest;
        registerBase[3 * MaxLanes + lane] = w[lane];
    }
}

// Converts every lane to a packed little-endian R8G8B8A8 word, then copies each run into its
// row.
void PixelStage::WriteColors() const
{
    const float* color = Outputs.data() + size_t(State.ColorOutput) * 4 * MaxLanes;
    uint32_t packed[MaxLanes];
    for (int lane = 0; lane < MaxLanes; ++lane) {
        packed[lane] = uint32_t(ToUnorm8Int(color[lane])) | uint32_t(ToUnorm8Int(color[MaxLanes + lane])) << 8 |
                       uint32_t(ToUnorm8Int(color[2 * MaxLanes + lane])) << 16 |
                       uint32_t(ToUnorm8Int(color[3 * MaxLanes + lane])) << 24;
    }
    uint8_t* data = State.Target.Data.data();
    for (int run = 0; run < RunCount; ++run) {
        const Run& r = Runs[run];
        std::memcpy(data + PixelOffset(State.Target.RowPitch, r.X, r.Y), packed + r.FirstLane,
                    size_t(r.Lanes) * BytesPerPixel);
    }
}

} // namespace Gpu
