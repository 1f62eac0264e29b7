#include "Simulator/Gpu/Validation.h"

#include "Simulator/Gpu/Surfaces.h"

#include <bitset>
#include <string>

namespace Gpu {
namespace {

// Direct3D 12's limits for viewport positions.
constexpr float ViewportBoundsMin = -32768.0f;
constexpr float ViewportBoundsMax = 32767.0f;

[[noreturn]] void Fail(const std::string& message)
{
    throw Error("DrawIndexed: " + message);
}

// The message is a literal, so that a draw that passes builds no string.
void Require(bool condition, const char* message)
{
    if (!condition)
        Fail(message);
}

bool InRange(float value, float low, float high)
{
    return value >= low && value <= high; // false for NaN
}

void CheckViewport(const Viewport& view)
{
    Require(InRange(view.Width, 0.0f, ViewportBoundsMax - ViewportBoundsMin) &&
                InRange(view.Height, 0.0f, ViewportBoundsMax - ViewportBoundsMin),
            "viewport size out of range");
    if (!(InRange(view.TopLeftX, ViewportBoundsMin, ViewportBoundsMax) &&
          InRange(view.TopLeftY, ViewportBoundsMin, ViewportBoundsMax) &&
          InRange(view.TopLeftX + view.Width, ViewportBoundsMin, ViewportBoundsMax) &&
          InRange(view.TopLeftY + view.Height, ViewportBoundsMin, ViewportBoundsMax))) {
        Fail("viewport outside [" + std::to_string(int(ViewportBoundsMin)) + ", " +
             std::to_string(int(ViewportBoundsMax)) + "]");
    }
    Require(InRange(view.MinDepth, 0.0f, 1.0f) && InRange(view.MaxDepth, 0.0f, 1.0f),
            "viewport depth range outside [0, 1]");
}

void CheckInputLayout(const DrawState& state)
{
    Require(state.VertexInputCount <= MaxRegisters, "too many vertex-shader inputs");
    std::bitset<MaxRegisters> fed;
    for (const VertexAttribute& attribute : state.Attributes) {
        AttributeSize(attribute.Format);
        if (attribute.InputRegister >= state.VertexInputCount)
            Fail("attribute for input register " + std::to_string(attribute.InputRegister) +
                 ", which the vertex shader does not have");
        if (fed.test(attribute.InputRegister))
            Fail("two attributes feed input register " + std::to_string(attribute.InputRegister));
        fed.set(attribute.InputRegister);
    }
    Require(fed.count() == state.VertexInputCount, "a vertex-shader input has no attribute");
    Require(state.Indices == IndexFormat::Uint16 || state.Indices == IndexFormat::Uint32, "unknown index format");
}

void CheckShaders(const DrawState& state)
{
    Require(state.VertexShader != nullptr && state.PixelShader != nullptr, "missing shader");
    Require(state.VertexOutputCount >= 1 && state.VertexOutputCount <= MaxRegisters,
            "vertex-shader output count out of range");
    Require(state.PositionOutput < state.VertexOutputCount, "position is not a vertex-shader output");
    Require(state.PixelInputSource.size() <= MaxRegisters, "too many pixel-shader inputs");
    for (int source : state.PixelInputSource) {
        if (source != FromPosition && (source < 0 || uint32_t(source) >= state.VertexOutputCount))
            Fail("pixel-shader input fed by missing vertex-shader output " + std::to_string(source));
    }
    Require(state.PixelOutputCount >= 1 && state.PixelOutputCount <= MaxRegisters,
            "pixel-shader output count out of range");
    Require(state.ColorOutput < state.PixelOutputCount, "colour is not a pixel-shader output");
}

} // namespace

uint32_t AttributeSize(AttributeFormat format)
{
    switch (format) {
    case AttributeFormat::R32G32Float:
        return 8;
    case AttributeFormat::R32G32B32Float:
        return 12;
    case AttributeFormat::R32G32B32A32Float:
        return 16;
    }
    throw Error("unknown attribute format " + std::to_string(int(format)));
}

void CheckDrawState(const DrawState& state)
{
    CheckInputLayout(state);
    CheckShaders(state);
    Require(state.Cull == CullMode::None || state.Cull == CullMode::Front || state.Cull == CullMode::Back,
            "unknown cull mode");
    CheckViewport(state.View);
    CheckSurface(state.Target, "DrawIndexed target");
}

} // namespace Gpu
