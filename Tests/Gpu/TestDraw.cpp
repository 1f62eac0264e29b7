#include "Tests/Gpu/TestDraw.h"

#include <cstring>

namespace GpuTest {

TestVertex AtPixel(float x, float y, uint32_t width, uint32_t height, float w, std::array<float, 4> value, float z)
{
    const float ndcX = x / float(width) * 2.0f - 1.0f;
    const float ndcY = 1.0f - y / float(height) * 2.0f;
    return TestVertex{{ndcX * w, ndcY * w, z * w, w}, value};
}

TestDraw::TestDraw(uint32_t width, uint32_t height) : Target(width, height), PixelShader(int(width), int(height), 2)
{
    State.VertexStride = sizeof(TestVertex);
    State.Attributes = {{0, 0, Gpu::AttributeFormat::R32G32B32A32Float},
                        {1, 16, Gpu::AttributeFormat::R32G32B32A32Float}};
    State.VertexInputCount = 2;
    State.Indices = Gpu::IndexFormat::Uint32;
    State.VertexShader = &VertexShader;
    State.VertexOutputCount = 2; // position in register 0
    State.PixelShader = &PixelShader;
    State.PixelInputSource = {Gpu::FromPosition, 1};
    State.PixelOutputCount = 1; // colour in register 0
    State.Cull = Gpu::CullMode::None;
    State.FrontCounterClockwise = true;
    DrawToWholeImage(State, Target);
}

Gpu::DrawStats TestDraw::Draw(const std::vector<TestVertex>& vertices, const std::vector<uint32_t>& indices,
                              int32_t baseVertex)
{
    vertexBytes_.resize(vertices.size() * sizeof(TestVertex));
    if (!vertices.empty()) {
        std::memcpy(vertexBytes_.data(), vertices.data(), vertexBytes_.size());
    }
    indexBytes_.resize(indices.size() * sizeof(uint32_t));
    if (!indices.empty()) {
        std::memcpy(indexBytes_.data(), indices.data(), indexBytes_.size());
    }
    State.VertexData = vertexBytes_;
    State.IndexData = indexBytes_;
    return Gpu::DrawIndexed(State, uint32_t(indices.size()), 0, baseVertex);
}

std::string CoverageMismatches(const RecordingPixelShader& shader, const std::function<bool(int x, int y)>& covered)
{
    std::string report;
    int mismatches = 0;
    for (int y = 0; y < shader.Height(); ++y) {
        for (int x = 0; x < shader.Width(); ++x) {
            const int expected = covered(x, y) ? 1 : 0;
            if (shader.Count(x, y) == expected) {
                continue;
            }
            if (++mismatches <= 8) {
                report += '(';
                report += std::to_string(x) + ", " + std::to_string(y) + ") shaded " +
                          std::to_string(shader.Count(x, y)) + " times, expected " + std::to_string(expected) + "\n";
            }
        }
    }
    if (mismatches > 8) {
        report += std::to_string(mismatches - 8) + " more\n";
    }
    return report;
}

} // namespace GpuTest
