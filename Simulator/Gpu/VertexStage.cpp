#include "Simulator/Gpu/VertexStage.h"

#include "Simulator/Gpu/Validation.h"

#include <bit>
#include <cstring>
#include <string>

namespace Gpu {

static_assert(std::endian::native == std::endian::little, "vertex and index data are little-endian, read in place");

VertexStage::VertexStage(const DrawState& state)
    : State(state),
      InputValues(size_t(state.VertexInputCount) * 4 * MaxLanes, 0.0f),
      OutputValues(size_t(state.VertexOutputCount) * 4 * MaxLanes, 0.0f)
{
}

void VertexStage::Run(uint64_t firstIndex, int count, int32_t baseVertex)
{
    if (count < 1 || count > MaxLanes)
        throw Error("VertexStage: batch of " + std::to_string(count) + " vertices");
    for (int lane = 0; lane < count; ++lane)
        Fetch(lane, int64_t(ReadIndex(firstIndex + uint64_t(lane))) + baseVertex);
    State.VertexShader->Run(count, InputValues.data(), OutputValues.data());
}

// An index wholly or partly outside the index data reads as 0.
uint32_t VertexStage::ReadIndex(uint64_t position) const
{
    const uint64_t size = State.Indices == IndexFormat::Uint16 ? 2 : 4;
    const std::span<const uint8_t> data = State.IndexData;
    if (position >= data.size() / size)
        return 0;
    if (size == 2) {
        uint16_t index;
        std::memcpy(&index, data.data() + position * size, sizeof index);
        return index;
    }
    uint32_t index;
    std::memcpy(&index, data.data() + position * size, sizeof index);
    return index;
}

// Missing components read (0, 0, 0, 1); an attribute not wholly inside the vertex data reads
// (0, 0, 0, 0).
void VertexStage::Fetch(int lane, int64_t vertex)
{
    const std::span<const uint8_t> data = State.VertexData;
    const uint64_t stride = State.VertexStride;
    const bool vertexInRange = vertex >= 0 && (stride == 0 || uint64_t(vertex) <= data.size() / stride);
    for (const VertexAttribute& attribute : State.Attributes) {
        float* registerBase = InputValues.data() + size_t(attribute.InputRegister) * 4 * MaxLanes + lane;
        const uint32_t size = AttributeSize(attribute.Format);
        const uint64_t offset = vertexInRange ? uint64_t(vertex) * stride + attribute.Offset : 0;
        const bool inRange = vertexInRange && offset + size <= data.size();
        float values[4] = {0.0f, 0.0f, 0.0f, inRange ? 1.0f : 0.0f};
        if (inRange)
            std::memcpy(values, data.data() + offset, size);
        for (int c = 0; c < 4; ++c)
            registerBase[c * MaxLanes] = values[c];
    }
}

} // namespace Gpu
