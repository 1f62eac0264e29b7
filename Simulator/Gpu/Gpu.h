#pragma once
// The simulated GPU: a software rasterizer with Direct3D's rules for the subset the simulator's
// Direct3D 12 layer needs. Pure computation on caller-owned memory: no platform header, no state
// between calls. Anything outside the implemented subset throws Gpu::Error.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace Gpu {

constexpr int MaxLanes = 64;          // must equal the shader interpreter's batch width
constexpr uint32_t MaxRegisters = 32; // float4 registers in any one shader interface
constexpr uint32_t MaxSurfaceDimension = 16384;

// A caller's request outside what this GPU implements, or inconsistent with itself.
class Error : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// R8G8B8A8_UNORM images. Data must hold (Height - 1) * RowPitch + Width * 4 bytes at least.
struct Surface {
    std::span<uint8_t> Data;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t RowPitch = 0;
};
struct ConstSurface {
    std::span<const uint8_t> Data;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t RowPitch = 0;
};

struct Viewport {
    float TopLeftX = 0, TopLeftY = 0, Width = 0, Height = 0, MinDepth = 0, MaxDepth = 1;
};
// Half-open pixel rectangle: columns Left .. Right - 1, rows Top .. Bottom - 1.
struct Rect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum class CullMode : uint8_t { None, Front, Back };
enum class AttributeFormat : uint8_t { R32G32Float, R32G32B32Float, R32G32B32A32Float };
struct VertexAttribute {
    uint32_t InputRegister = 0;
    uint32_t Offset = 0; // bytes from the start of the vertex
    AttributeFormat Format = AttributeFormat::R32G32B32A32Float;
};
enum class IndexFormat : uint8_t { Uint16, Uint32 };

// A shader as the rasterizer runs it: float4 registers, structure of arrays:
// inputs[(reg * 4 + component) * MaxLanes + lane], outputs likewise. Only the first `lanes`
// lanes carry work; the buffers always have MaxLanes lanes per component.
class Shader {
public:
    virtual ~Shader() = default;
    virtual void Run(int lanes, const float* inputs, float* outputs) const = 0;
};

constexpr int FromPosition = -1; // a pixel-shader input fed by SV_Position

struct DrawState {
    // Input assembly: slot 0 only. Every input register below VertexInputCount is fed by
    // exactly one attribute.
    std::span<const uint8_t> VertexData;
    uint32_t VertexStride = 0;
    std::vector<VertexAttribute> Attributes;
    uint32_t VertexInputCount = 0;
    std::span<const uint8_t> IndexData;
    IndexFormat Indices = IndexFormat::Uint16;

    const Shader* VertexShader = nullptr;
    uint32_t VertexOutputCount = 0;
    uint32_t PositionOutput = 0; // register of SV_Position

    // Per pixel-shader input register: the vertex-shader output register that feeds it, or
    // FromPosition. Every input is interpolated perspective-correctly at the pixel centre.
    const Shader* PixelShader = nullptr;
    std::vector<int> PixelInputSource;
    uint32_t PixelOutputCount = 0;
    uint32_t ColorOutput = 0; // register of SV_Target0

    CullMode Cull = CullMode::Back;
    bool FrontCounterClockwise = false;
    bool DepthClip = true;
    Viewport View;
    Rect Scissor;
    Surface Target;
};

struct DrawStats {
    uint64_t PixelsShaded = 0;
    uint32_t TrianglesDrawn = 0;   // reached rasterization (whether or not they cover a pixel)
    uint32_t TrianglesCulled = 0;  // facing culled, or of zero area on the sub-pixel grid
    uint32_t TrianglesClipped = 0; // had a vertex outside the clip volume (possibly all)
};

// Draws indexCount / 3 triangles of a triangle list; an incomplete last triangle is not drawn,
// as in Direct3D.
DrawStats DrawIndexed(const DrawState& state, uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);

// Fills the target with rgba, or only the parts of the given rectangles inside it.
void Clear(const Surface& target, const float rgba[4], std::span<const Rect> rects);

// Point sampling with clamp addressing for lanes 0 .. lanes - 1 of u and v (NaN reads texel
// 0), as floats b / 255: out[component * MaxLanes + lane].
void SamplePointClamp(const ConstSurface& texture, int lanes, const float* u, const float* v, float* out);

uint8_t FloatToUnorm8(float value);
float Unorm8ToFloat(uint8_t value);

// Copies `rows` rows of rowBytes bytes between pitched memory; both ranges are bounds-checked.
void CopyRows(std::span<const uint8_t> source, uint32_t sourcePitch, std::span<uint8_t> destination,
              uint32_t destinationPitch, uint32_t rowBytes, uint32_t rows);
// Copies all of source to the start of destination.
void CopyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination);

} // namespace Gpu
