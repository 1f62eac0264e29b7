// DrawIndexedInstanced: a draw records what it uses of the list's bound state, after checking that
// the state is complete. Submitted, it needs its buffers, textures and target in their states;
// executed, it finds the root signature's promises kept, passes the rasterizer's checks, leaves
// the running of the pipeline's shaders into the target's bytes pending on the target, and, as
// the first draw into a back buffer since it was last presented, gives the frame its item.
#include "Simulator/D3D12/CommandList.h"

#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/D3D12/DescriptorHeap.h"
#include "Simulator/D3D12/PipelineState.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/ResourceStates.h"
#include "Simulator/D3D12/RootSignature.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/D3D12/Work/DrawWork.h"
#include "Simulator/D3D12/Work/GpuWork.h"
#include "Simulator/D3D12/Work/RootPromises.h"
#include "Simulator/Machine/Fatal.h"

#include <cstring>

namespace D3D12 {

namespace {

constexpr const char* DrawCall = "ID3D12GraphicsCommandList::DrawIndexedInstanced";

// The bound arguments, with what the root signature's promises are checked against at execution.
std::pmr::vector<RootArgument> RecordedArguments(const GraphicsState& bound)
{
    std::pmr::vector<RootArgument> arguments(bound.Arguments.begin(), bound.Arguments.end(), &CommandMemory());
    NoteStaticData(*bound.Pipeline, arguments);
    return arguments;
}

class DrawCommand final : public Command {
public:
    DrawCommand(const GraphicsState& bound, UINT indexCount, UINT startIndex, INT baseVertex)
        : Pipeline(*bound.Pipeline),
          Arguments(RecordedArguments(bound)),
          Target(*bound.Target),
          Geometry{bound.Vertices.value_or(VertexBufferBinding{}),
                   *bound.Indices,
                   *bound.View,
                   *bound.Scissor,
                   indexCount,
                   startIndex,
                   baseVertex}
    {
    }

    const char* Call() const override { return DrawCall; }
    void Submit(const SubmissionContext& context) override;
    void Execute(const ExecutionContext& context) override;

private:
    bool Inputs(std::pmr::vector<ShaderInput>& inputs) const;
    void NoteItem();

    PipelineState& Pipeline;
    const std::pmr::vector<RootArgument> Arguments;
    Resource& Target;
    const DrawGeometry Geometry;
};

// Textures are found in their heaps at submission and again at execution: a descriptor may be
// written after the list was recorded.
bool DrawCommand::Inputs(std::pmr::vector<ShaderInput>& inputs) const
{
    inputs.reserve(Pipeline.Vertex.Bindings.size() + Pipeline.Pixel.Bindings.size());
    for (const ShaderStage* stage : {&Pipeline.Vertex, &Pipeline.Pixel}) {
        Hlsl::Stage which = stage->Program->GetReflection().ShaderStage;
        for (const ShaderBinding& binding : stage->Bindings) {
            const RootArgument& argument = Arguments[binding.Parameter];
            if (binding.Kind == Hlsl::ResourceKind::ConstantBuffer)
                inputs.push_back(ShaderInput{which, &binding, argument.Buffer, argument.Offset});
            if (binding.Kind != Hlsl::ResourceKind::Texture)
                continue;
            Resource* texture = TextureAt(DrawCall, *argument.Heap, argument.FirstDescriptor + binding.TableOffset);
            if (!texture)
                return false;
            inputs.push_back(ShaderInput{which, &binding, texture, 0});
        }
    }
    return true;
}

D3D12_RESOURCE_STATES StateFor(const ShaderInput& input)
{
    if (input.Binding->Kind == Hlsl::ResourceKind::ConstantBuffer)
        return D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER;
    return input.Stage == Hlsl::Stage::Pixel ? D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE
                                             : D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
}

void DrawCommand::Submit(const SubmissionContext& context)
{
    context.Notes.Add(Target.Presentations.Taken());
    if (Geometry.Vertices.Buffer)
        context.States.Use(DrawCall, *Geometry.Vertices.Buffer, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER);
    context.States.Use(DrawCall, *Geometry.Indices.Buffer, D3D12_RESOURCE_STATE_INDEX_BUFFER);
    std::pmr::vector<ShaderInput> inputs(&CommandMemory());
    if (Inputs(inputs))
        for (const ShaderInput& input : inputs)
            context.States.Use(DrawCall, *input.Source, StateFor(input));
    context.States.Use(DrawCall, Target, D3D12_RESOURCE_STATE_RENDER_TARGET);
}

void DrawCommand::Execute(const ExecutionContext& context)
{
    bool writable = WritableTarget(DrawCall, context, Target, context.Notes.Next());
    Reached(DrawCall, context, static_cast<const Com::Object&>(Pipeline));
    for (const RootArgument& argument : Arguments)
        if (argument.Heap)
            Reached(DrawCall, context, *argument.Heap);
    std::pmr::vector<ShaderInput> inputs(&CommandMemory());
    bool readable = Inputs(inputs) && Reached(DrawCall, context, *Geometry.Indices.Buffer) &&
                    (!Geometry.Vertices.Buffer || Reached(DrawCall, context, *Geometry.Vertices.Buffer));
    for (const ShaderInput& input : inputs)
        readable = Reached(DrawCall, context, *input.Source) && readable;
    if (!writable || !readable)
        return;
    CheckPromises(DrawCall, context, Pipeline, Arguments);
    auto work = std::make_unique<DrawWork>(DrawCall, context.Queue, Pipeline, inputs, Geometry);
    RunOnGpu(DrawCall, context.Queue, [&] { work->Check(Target); });
    Target.Defer(std::move(work));
    NoteItem();
}

// The item: the first two floats of the constant buffer of the lowest root parameter that has one.
void DrawCommand::NoteItem()
{
    if (Target.FrameItem)
        return;
    for (const RootArgument& argument : Arguments) {
        if (argument.Set != RootArgument::Kind::ConstantBuffer)
            continue;
        std::span<const uint8_t> bytes = argument.Buffer->Contents().subspan(argument.Offset);
        FrameItem item;
        if (bytes.size() >= 2 * sizeof(float)) {
            std::memcpy(&item.X, bytes.data(), sizeof(float));
            std::memcpy(&item.Y, bytes.data() + sizeof(float), sizeof(float));
            Target.FrameItem = item;
        }
        return;
    }
}

// What a draw lacks of the state it needs, or nothing.
std::string MissingState(const GraphicsState& bound)
{
    if (!bound.Pipeline)
        return "without a pipeline state";
    if (!bound.Signature)
        return "without a root signature";
    if (&bound.Pipeline->Signature != bound.Signature)
        return "with " + bound.Pipeline->Name() + ", made for " + bound.Pipeline->Signature.Name() + ", while " +
               bound.Signature->Name() + " is set";
    if (!bound.TriangleList)
        return "without a primitive topology";
    if (bound.Pipeline->Draw.VertexInputCount > 0 && !bound.Vertices)
        return "without a vertex buffer";
    if (!bound.Indices)
        return "without an index buffer";
    if (!bound.Target)
        return "without a render target";
    if (!bound.View || !bound.Scissor)
        return "without a viewport and a scissor rectangle";
    return "";
}

// What a draw lacks of the root arguments its shaders read, or nothing.
std::string MissingArgument(const GraphicsState& bound, const ShaderStage& stage)
{
    const char* name = stage.Program->GetReflection().ShaderStage == Hlsl::Stage::Vertex ? "vertex" : "pixel";
    for (const ShaderBinding& binding : stage.Bindings) {
        if (binding.Kind == Hlsl::ResourceKind::Sampler)
            continue;
        const RootArgument& argument = bound.Arguments[binding.Parameter];
        auto parameter = [&] {
            return "root parameter " + std::to_string(binding.Parameter) + ", which the " + name + " shader reads,";
        };
        if (argument.Set == RootArgument::Kind::Unset)
            return "without " + parameter() + " set";
        if (argument.Set == RootArgument::Kind::Table && argument.Heap != bound.ShaderHeap)
            return "with " + parameter() + " in " + argument.Heap->Name() + ", which is no longer the heap set";
    }
    return "";
}

// A root constant-buffer view must hold all that the shader declares.
bool ConstantsFit(const GraphicsState& bound, const ShaderStage& stage)
{
    const Hlsl::Reflection& reflection = stage.Program->GetReflection();
    for (const ShaderBinding& binding : stage.Bindings) {
        if (binding.Kind != Hlsl::ResourceKind::ConstantBuffer)
            continue;
        const RootArgument& argument = bound.Arguments[binding.Parameter];
        UINT64 bytes = reflection.ConstantBufferBytes(binding.Register, binding.Space);
        if (argument.Offset + bytes > argument.Buffer->Desc.Width) {
            Sim::Violation(Sim::Rule::DescriptorRange, std::string(DrawCall) + ": the shaders read " +
                                                           std::to_string(bytes) + " bytes of constants at offset " +
                                                           std::to_string(argument.Offset) + " of " +
                                                           argument.Buffer->Name() + ", past its " +
                                                           std::to_string(argument.Buffer->Desc.Width) + " bytes");
            return false;
        }
    }
    return true;
}

} // namespace

// A draw that breaks a rule is not recorded, when validation only warns.
void STDMETHODCALLTYPE CommandList::DrawIndexedInstanced(UINT IndexCountPerInstance, UINT InstanceCount,
                                                         UINT StartIndexLocation, INT BaseVertexLocation,
                                                         UINT StartInstanceLocation)
{
    Enter(DrawCall, *this);
    if (Type != D3D12_COMMAND_LIST_TYPE_DIRECT)
        Sim::Unsupported(DrawCall, std::string("drawing in a ") + ListTypeName(Type) + " list");
    if (InstanceCount != 1 || StartInstanceLocation != 0)
        Sim::Unsupported(DrawCall, "instancing (only one instance, from 0)");
    if (!Recordable(DrawCall))
        return;
    std::string missing = MissingState(Bound);
    if (missing.empty())
        missing = MissingArgument(Bound, Bound.Pipeline->Vertex);
    if (missing.empty())
        missing = MissingArgument(Bound, Bound.Pipeline->Pixel);
    if (!missing.empty())
        return Sim::Violation(Sim::Rule::DrawState, std::string(DrawCall) + " in " + Name() + " " + missing);
    if (!ConstantsFit(Bound, Bound.Pipeline->Vertex) || !ConstantsFit(Bound, Bound.Pipeline->Pixel))
        return;
    Record(DrawCall,
           std::make_unique<DrawCommand>(Bound, IndexCountPerInstance, StartIndexLocation, BaseVertexLocation));
}

} // namespace D3D12
