#pragma once
// A small draw for tests: vertices of a clip-space position and one float4 value, a
// pass-through vertex shader and a recording pixel shader that sees SV_Position and the value.

#include "Tests/Gpu/Image.h"
#include "Tests/Gpu/TestShaders.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace GpuTest {

struct TestVertex {
    std::array<float, 4> Position;
    std::array<float, 4> Value;
};

// The clip-space vertex that lands on pixel position (x, y) of a viewport covering a
// width x height target, with depth z; w scales the whole position.
TestVertex AtPixel(float x, float y, uint32_t width, uint32_t height, float w = 1.0f,
                   std::array<float, 4> value = {0, 0, 0, 1}, float z = 0.5f);

class TestDraw {
public:
    // Culling off, FrontCounterClockwise on, depth clip on, viewport and scissor the target.
    TestDraw(uint32_t width, uint32_t height);

    Gpu::DrawStats Draw(const std::vector<TestVertex>& vertices, const std::vector<uint32_t>& indices,
                        int32_t baseVertex = 0);

    Image Target;
    PassThroughVertexShader VertexShader{2};
    RecordingPixelShader PixelShader;
    Gpu::DrawState State;

private:
    std::vector<uint8_t> vertexBytes_;
    std::vector<uint8_t> indexBytes_;
};

// The pixels whose shading count is not 1 where `covered` holds, or 0 elsewhere: an empty
// string when the coverage matches exactly.
std::string CoverageMismatches(const RecordingPixelShader& shader, const std::function<bool(int x, int y)>& covered);

} // namespace GpuTest
