// Vertex fetch: attribute formats, 16- and 32-bit indices with a base vertex, robust reads
// outside the data, and batching of many triangles.

#include "Simulator/Gpu/Gpu.h"
#include "Tests/Gpu/TestDraw.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Gpu::MaxLanes;
using Register = std::array<float, 4>;

// Records every vertex's input registers; outputs a position that draws nothing.
class RecordingVertexShader : public Gpu::Shader {
public:
    explicit RecordingVertexShader(int inputs) : inputs_(inputs) {}
    void Run(int lanes, const float* inputs, float* outputs) const override
    {
        for (int lane = 0; lane < lanes; ++lane) {
            std::vector<Register> vertex(inputs_);
            for (int r = 0; r < inputs_; ++r) {
                for (int c = 0; c < 4; ++c) {
                    vertex[r][c] = inputs[(r * 4 + c) * MaxLanes + lane];
                }
            }
            Seen.push_back(vertex);
            for (int c = 0; c < 4; ++c) {
                outputs[c * MaxLanes + lane] = c == 3 ? 1.0f : 0.0f;
            }
        }
    }
    mutable std::vector<std::vector<Register>> Seen;

private:
    int inputs_;
};

class WhitePixelShader : public Gpu::Shader {
public:
    void Run(int, const float*, float* outputs) const override { std::fill(outputs, outputs + 4 * MaxLanes, 1.0f); }
};

template <typename T>
std::vector<uint8_t> Bytes(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Vertices of `floats` floats each; one attribute per entry of `attributes`.
class FetchTest : public testing::Test {
protected:
    void SetUp() override
    {
        state_.VertexShader = &vertexShader_;
        state_.VertexOutputCount = 1;
        state_.PixelShader = &pixelShader_;
        state_.PixelOutputCount = 1;
        GpuTest::DrawToWholeImage(state_, target_);
    }

    // Vertex v holds the floats 100 v + 0, 100 v + 1, ...
    void SetVertices(int count, uint32_t stride, std::vector<Gpu::VertexAttribute> attributes)
    {
        std::vector<float> floats(count * stride / 4);
        for (size_t i = 0; i < floats.size(); ++i) {
            floats[i] = float(100 * (i / (stride / 4)) + i % (stride / 4));
        }
        vertexBytes_ = Bytes(floats);
        state_.VertexData = vertexBytes_;
        state_.VertexStride = stride;
        state_.VertexInputCount = uint32_t(attributes.size());
        state_.Attributes = std::move(attributes);
        vertexShader_ = RecordingVertexShader(int(state_.Attributes.size()));
    }

    template <typename Index>
    void SetIndices(const std::vector<Index>& indices)
    {
        indexBytes_ = Bytes(indices);
        state_.IndexData = indexBytes_;
        state_.Indices = sizeof(Index) == 2 ? Gpu::IndexFormat::Uint16 : Gpu::IndexFormat::Uint32;
    }

    // Register 0 of each vertex shaded, in order.
    std::vector<Register> Draw(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex)
    {
        vertexShader_.Seen.clear();
        Gpu::DrawIndexed(state_, indexCount, startIndex, baseVertex);
        std::vector<Register> first;
        for (const auto& vertex : vertexShader_.Seen) {
            first.push_back(vertex[0]);
        }
        return first;
    }

    static Register VertexStart(int v) { return {100.0f * v, 100.0f * v + 1, 100.0f * v + 2, 100.0f * v + 3}; }

    RecordingVertexShader vertexShader_{1};
    WhitePixelShader pixelShader_;
    GpuTest::Image target_{4, 4};
    Gpu::DrawState state_;
    std::vector<uint8_t> vertexBytes_;
    std::vector<uint8_t> indexBytes_;
};

TEST_F(FetchTest, FormatsFillMissingComponentsWithZeroZeroZeroOne)
{
    using Gpu::AttributeFormat;
    SetVertices(3, 48,
                {{0, 4, AttributeFormat::R32G32Float},
                 {1, 12, AttributeFormat::R32G32B32Float},
                 {2, 28, AttributeFormat::R32G32B32A32Float}});
    SetIndices<uint32_t>({2, 0, 1});
    Draw(3, 0, 0);
    ASSERT_EQ(vertexShader_.Seen.size(), 3u);
    const std::vector<Register> vertex = vertexShader_.Seen[0]; // vertex 2
    EXPECT_EQ(vertex[0], (Register{201, 202, 0, 1}));
    EXPECT_EQ(vertex[1], (Register{203, 204, 205, 1}));
    EXPECT_EQ(vertex[2], (Register{207, 208, 209, 210}));
}

struct IndexCase {
    const char* Name;
    std::vector<uint32_t> Indices;
    bool Sixteen;
    uint32_t StartIndex;
    int32_t BaseVertex;
    std::vector<int> Vertices; // -1: outside the vertex data, read as zeros
};

TEST_F(FetchTest, IndicesSelectVerticesAndReadsOutsideTheDataAreZero)
{
    const std::vector<IndexCase> cases = {
        {"16-bit", {2, 0, 1}, true, 0, 0, {2, 0, 1}},
        {"32-bit", {1, 3, 2}, false, 0, 0, {1, 3, 2}},
        {"start index", {9, 9, 9, 3, 2, 1}, true, 3, 0, {3, 2, 1}},
        {"positive base vertex", {0, 1, 2}, false, 0, 2, {2, 3, 4}},
        {"negative base vertex", {1, 2, 3}, true, 0, -1, {0, 1, 2}},
        {"before the first vertex", {0, 1, 2}, false, 0, -1, {-1, 0, 1}},
        {"past the last vertex", {3, 4, 5}, true, 0, 0, {3, 4, -1}},
        {"far past it", {0xFFFFFFFFu, 1, 2}, false, 0, 0x7FFFFFFF, {-1, -1, -1}},
        {"indices past the index data read 0", {4, 3}, true, 0, 0, {4, 3, 0}},
        {"a start past the index data", {4, 3}, false, 100, 0, {0, 0, 0}},
    };
    SetVertices(5, 16, {{0, 0, Gpu::AttributeFormat::R32G32B32A32Float}});
    for (const IndexCase& c : cases) {
        if (c.Sixteen) {
            SetIndices(std::vector<uint16_t>(c.Indices.begin(), c.Indices.end()));
        } else {
            SetIndices(c.Indices);
        }
        std::vector<Register> expected;
        for (int v : c.Vertices) {
            expected.push_back(v < 0 ? Register{0, 0, 0, 0} : VertexStart(v));
        }
        EXPECT_EQ(Draw(3, c.StartIndex, c.BaseVertex), expected) << c.Name;
    }
}

TEST_F(FetchTest, AnAttributeEndingPastTheDataReadsZeroAsAWhole)
{
    // Three vertices of 16 bytes; the attribute at offset 8 of the last one ends 8 bytes past.
    SetVertices(3, 16, {{0, 8, Gpu::AttributeFormat::R32G32B32A32Float}});
    SetIndices<uint16_t>({0, 1, 2});
    EXPECT_EQ(Draw(3, 0, 0), (std::vector<Register>{{2, 3, 100, 101}, {102, 103, 200, 201}, {0, 0, 0, 0}}));
}

TEST_F(FetchTest, AStrideOfZeroReadsTheFirstVertexEveryTime)
{
    SetVertices(2, 16, {{0, 0, Gpu::AttributeFormat::R32G32B32A32Float}});
    state_.VertexStride = 0;
    SetIndices<uint16_t>({1, 0, 7});
    EXPECT_EQ(Draw(3, 0, 0), (std::vector<Register>(3, VertexStart(0))));
}

TEST_F(FetchTest, AnIncompleteLastTriangleIsNotShaded)
{
    SetVertices(3, 16, {{0, 0, Gpu::AttributeFormat::R32G32B32A32Float}});
    SetIndices<uint16_t>({0, 1, 2, 0, 1});
    EXPECT_EQ(Draw(5, 0, 0).size(), 3u);
    EXPECT_TRUE(Draw(2, 0, 0).empty());
}

// A hundred triangles, each covering one pixel only and carrying its number as red: vertex
// batches end mid-draw, and each triangle must still meet its own vertices.
TEST(VertexBatches, ManyTrianglesEachDrawTheirOwnPixel)
{
    GpuTest::TestDraw draw(16, 16);
    std::vector<GpuTest::TestVertex> vertices;
    std::vector<uint32_t> indices;
    for (int i = 0; i < 100; ++i) {
        const float x = float(i % 16);
        const float y = float(i / 16);
        const std::array<float, 4> value = {float(i) / 255.0f, 0, 0, 1};
        const std::array<std::array<float, 2>, 3> corners = {{{x, y}, {x + 1.5f, y}, {x, y + 1.5f}}};
        for (const auto& corner : corners) {
            indices.push_back(uint32_t(vertices.size()));
            vertices.push_back(GpuTest::AtPixel(corner[0], corner[1], 16, 16, 1, value));
        }
    }
    const Gpu::DrawStats stats = draw.Draw(vertices, indices);
    EXPECT_EQ(stats.PixelsShaded, 100u);
    EXPECT_EQ(stats.TrianglesDrawn, 100u);
    EXPECT_LE(draw.PixelShader.LargestBatch(), MaxLanes);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(draw.Target.At(i % 16, i / 16)[0], i) << "triangle " << i;
    }
}

} // namespace
