// Root signature 1.1's promises, held by the draws that rely on them. A draw notes, when it is
// recorded, a digest of the constants it reads that are promised DATA_STATIC; its table carries
// the heap's count of writes from when it was set. When the GPU finishes the list and the draw
// takes its inputs, constants that differ from the digest break the rule static-data, and a
// descriptor of a range without DESCRIPTORS_VOLATILE written since the table was set breaks
// static-descriptors. The debug layer's GPU-based validation finds both as the GPU reads them,
// not at the write: a write through a mapped pointer is no call.
//
// Only the CPU writes upload buffers and descriptors, so what changed since the recording changed
// after the list set it. Constants in a default heap are not checked: a copy earlier in the same
// list, which the promise allows, runs on the GPU after the draw was recorded.
#pragma once

#include "Simulator/D3D12/Command.h"
#include "Simulator/D3D12/GraphicsState.h"

#include <vector>

namespace D3D12 {

class PipelineState;

// Fills in the static constants' size and digest in the draw's copy of its arguments.
void NoteStaticData(const PipelineState& pipeline, std::vector<RootArgument>& arguments);

// The two rules, for the draw `call` whose arguments these are, as the GPU finishes its list.
void CheckPromises(const char* call, const ExecutionContext& context, const PipelineState& pipeline,
                   const std::vector<RootArgument>& arguments);

} // namespace D3D12
