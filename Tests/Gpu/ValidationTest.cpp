// A draw outside the implemented subset, or inconsistent with itself, fails loudly.

#include "Tests/Gpu/TestDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Mutation {
    const char* Name;
    std::function<void(Gpu::DrawState&)> Apply;
};

TEST(Validation, DrawsOutsideTheSubsetThrow)
{
    using Gpu::DrawState;
    const std::vector<Mutation> mutations = {
        {"no vertex shader", [](DrawState& s) { s.VertexShader = nullptr; }},
        {"no pixel shader", [](DrawState& s) { s.PixelShader = nullptr; }},
        {"an attribute for a missing input", [](DrawState& s) { s.Attributes[1].InputRegister = 2; }},
        {"two attributes for one input", [](DrawState& s) { s.Attributes[1].InputRegister = 0; }},
        {"an input without attribute", [](DrawState& s) { s.Attributes.pop_back(); }},
        {"too many inputs", [](DrawState& s) { s.VertexInputCount = Gpu::MaxRegisters + 1; }},
        {"an unknown attribute format", [](DrawState& s) { s.Attributes[0].Format = Gpu::AttributeFormat(7); }},
        {"an unknown index format", [](DrawState& s) { s.Indices = Gpu::IndexFormat(2); }},
        {"no vertex outputs", [](DrawState& s) { s.VertexOutputCount = 0; }},
        {"position beyond the outputs", [](DrawState& s) { s.PositionOutput = 2; }},
        {"a pixel input from a missing output", [](DrawState& s) { s.PixelInputSource[1] = 2; }},
        {"a negative pixel input source", [](DrawState& s) { s.PixelInputSource[1] = -2; }},
        {"too many pixel inputs", [](DrawState& s) { s.PixelInputSource.resize(Gpu::MaxRegisters + 1, 1); }},
        {"colour beyond the outputs", [](DrawState& s) { s.ColorOutput = 1; }},
        {"no pixel outputs", [](DrawState& s) { s.PixelOutputCount = 0; }},
        {"an unknown cull mode", [](DrawState& s) { s.Cull = Gpu::CullMode(3); }},
        {"a viewport past the bounds", [](DrawState& s) { s.View.TopLeftX = 32760.0f; }},
        {"a viewport before the bounds", [](DrawState& s) { s.View.TopLeftY = -40000.0f; }},
        {"a negative viewport width", [](DrawState& s) { s.View.Width = -1.0f; }},
        {"a NaN viewport", [](DrawState& s) { s.View.Height = std::nanf(""); }},
        {"depth past 1", [](DrawState& s) { s.View.MaxDepth = 1.5f; }},
        {"target data short of its rows", [](DrawState& s) { s.Target.Data = s.Target.Data.first(100); }},
        {"a target pitch short of a row", [](DrawState& s) { s.Target.RowPitch = 4; }},
    };
    GpuTest::TestDraw valid(8, 8);
    EXPECT_NO_THROW(valid.Draw({}, {}));
    for (const Mutation& mutation : mutations) {
        GpuTest::TestDraw draw(8, 8);
        mutation.Apply(draw.State);
        EXPECT_THROW(draw.Draw({}, {}), Gpu::Error) << mutation.Name;
    }
}

} // namespace
