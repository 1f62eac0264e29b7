// How a pipeline's parts fit together, as CreateGraphicsPipelineState checks them: each register a
// shader reads must be given to its stage by the root signature, the input layout must feed every
// input of the vertex shader, and the vertex shader must write what the pixel shader reads. Each
// returns what does not fit, or nothing, and fills in the pipeline's part of the draw.
#pragma once

#include "Simulator/D3D12/PipelineState.h"
#include "Simulator/D3D12/RootLayout.h"

#include <string>

namespace D3D12 {

std::string BindStage(const RootLayout& layout, const Hlsl::Reflection& reflection,
                      std::vector<ShaderBinding>& bindings);

std::string FeedVertexInputs(const char* call, const D3D12_INPUT_LAYOUT_DESC& layout, const Hlsl::Reflection& vertex,
                             Gpu::DrawState& draw);

std::string LinkStages(const Hlsl::Reflection& vertex, const Hlsl::Reflection& pixel, Gpu::DrawState& draw);

} // namespace D3D12
