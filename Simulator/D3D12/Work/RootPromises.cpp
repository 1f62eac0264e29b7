#include "Simulator/D3D12/Work/RootPromises.h"

#include "Simulator/D3D12/CommandQueue.h"
#include "Simulator/D3D12/DescriptorHeap.h"
#include "Simulator/D3D12/PipelineState.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/RootSignature.h"
#include "Simulator/Machine/Fatal.h"

#include <algorithm>
#include <span>

namespace D3D12 {

namespace {

// FNV-1a: the constants a draw reads are a few bytes, and a digest keeps the draw's size fixed.
uint64_t Digest(std::span<const uint8_t> bytes)
{
    uint64_t digest = 0xcbf29ce484222325ull;
    for (uint8_t byte : bytes)
        digest = (digest ^ byte) * 0x100000001b3ull;
    return digest;
}

uint64_t DigestOf(const RootArgument& argument)
{
    return Digest(argument.Buffer->Contents().subspan(argument.Offset, argument.StaticBytes));
}

std::string Executed(const char* call, const ExecutionContext& context)
{
    return std::string(call) + ", executed on " + context.Queue.Name() + ",";
}

void CheckData(const char* call, const ExecutionContext& context, const RootSignature& signature, UINT parameter,
               const RootArgument& argument)
{
    if (DigestOf(argument) == argument.StaticDigest)
        return;
    Sim::Violation(Sim::Rule::StaticData, Executed(call, context) + " reads " + std::to_string(argument.StaticBytes) +
                                              " bytes of constants at offset " + std::to_string(argument.Offset) +
                                              " of " + argument.Buffer->Name() +
                                              " that changed after the list was recorded, though " + "root parameter " +
                                              std::to_string(parameter) + " of " + signature.Name() +
                                              " declares them DATA_STATIC until the GPU has finished the list");
}

void CheckTable(const char* call, const ExecutionContext& context, const RootSignature& signature, UINT parameter,
                const RootArgument& argument)
{
    const DescriptorHeap& heap = *argument.Heap;
    if (heap.Writes() == argument.HeapWritesWhenSet)
        return;
    for (const TableRange& range : signature.Layout.Parameters[parameter].Ranges) {
        if (!StaticDescriptors(range))
            continue;
        for (UINT k = 0; k < range.Count; ++k) {
            UINT index = argument.FirstDescriptor + range.Offset + k;
            if (heap.WrittenAt(index) <= argument.HeapWritesWhenSet)
                continue;
            Sim::Violation(Sim::Rule::StaticDescriptors,
                           Executed(call, context) + " reads descriptor " + std::to_string(index) + " of " +
                               heap.Name() + ", which was written after the list set the table of root parameter " +
                               std::to_string(parameter) + " of " + signature.Name() +
                               ", whose range does not declare DESCRIPTORS_VOLATILE");
            return;
        }
    }
}

} // namespace

void NoteStaticData(const PipelineState& pipeline, std::span<RootArgument> arguments)
{
    const std::vector<RootParameter>& parameters = pipeline.Signature.Layout.Parameters;
    for (const ShaderStage* stage : {&pipeline.Vertex, &pipeline.Pixel}) {
        const Hlsl::Reflection& reflection = stage->Program->GetReflection();
        for (const ShaderBinding& binding : stage->Bindings) {
            if (binding.Kind != Hlsl::ResourceKind::ConstantBuffer || !StaticData(parameters[binding.Parameter]))
                continue;
            RootArgument& argument = arguments[binding.Parameter];
            if (argument.Buffer->Heap != D3D12_HEAP_TYPE_UPLOAD)
                continue;
            argument.StaticBytes = std::max<UINT64>(argument.StaticBytes,
                                                    reflection.ConstantBufferBytes(binding.Register, binding.Space));
        }
    }
    for (RootArgument& argument : arguments)
        if (argument.StaticBytes > 0)
            argument.StaticDigest = DigestOf(argument);
}

void CheckPromises(const char* call, const ExecutionContext& context, const PipelineState& pipeline,
                   std::span<const RootArgument> arguments)
{
    for (UINT i = 0; i < arguments.size(); ++i) {
        const RootArgument& argument = arguments[i];
        if (argument.StaticBytes > 0)
            CheckData(call, context, pipeline.Signature, i, argument);
        if (argument.Set == RootArgument::Kind::Table)
            CheckTable(call, context, pipeline.Signature, i, argument);
    }
}

} // namespace D3D12
