#include "Simulator/D3D12/CommandList.h"

#include "Simulator/Com/Results.h"
#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/D3D12/PipelineState.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Machine/Fatal.h"

namespace D3D12 {

CommandList::CommandList(std::string name, D3D12_COMMAND_LIST_TYPE type)
    : ComObject(std::move(name)), Type(type), Commands(std::make_shared<CommandStream>())
{
}

HRESULT STDMETHODCALLTYPE CommandList::Close()
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::Close";
    Enter(Call, *this);
    if (!IsRecording)
        return Com::Refused(Call, E_FAIL, Sim::Rule::CloseClosedList, Name() + " is closed already");
    IsRecording = false;
    Allocator->Recording = nullptr;
    Sim::Machine& machine = System::Current().Machine;
    if (Sim::Timeline* timeline = machine.Recording())
        timeline->End(RecordingSlice, machine.Now(), "\"list\":\"" + Sim::JsonText(Name()) + "\"");
    return S_OK;
}

// A reset list starts from nothing bound but the initial pipeline state.
HRESULT STDMETHODCALLTYPE CommandList::Reset(ID3D12CommandAllocator* pAllocator, ID3D12PipelineState* pInitialState)
{
    constexpr const char* Call = "ID3D12GraphicsCommandList::Reset";
    Enter(Call, *this);
    PipelineState* initial = pInitialState ? &Ours<PipelineState>(Call, pInitialState) : nullptr;
    CommandAllocator& allocator = Ours<CommandAllocator>(Call, pAllocator);
    if (IsRecording)
        return Com::Refused(Call, E_FAIL, Sim::Rule::ResetOpenList, Name() + " is still recording");
    if (allocator.Type != Type)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::AllocatorWrongType,
                            Name() + ", a " + ListTypeName(Type) + " list, is given " + allocator.Name() + ", a " +
                                ListTypeName(allocator.Type) + " allocator");
    if (allocator.Recording)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::AllocatorShared,
                            Name() + " is given " + allocator.Name() + ", which " + allocator.Recording->Name() +
                                " is recording into");
    Allocator = &allocator;
    AllocatorResetsWhenReset = allocator.Resets;
    allocator.Recording = this;
    // A program records much the same list every frame: the stream no execution holds any more is
    // cleared and recorded into again, with room for as many commands as last time.
    if (Commands.use_count() == 1) {
        Commands->clear();
    } else {
        size_t recordedLastTime = Commands->size();
        Commands = std::make_shared<CommandStream>();
        Commands->reserve(recordedLastTime);
    }
    IsRecording = true;
    Sim::Machine& machine = System::Current().Machine;
    if (Sim::Timeline* timeline = machine.Recording())
        RecordingSlice = timeline->Begin(Sim::Timeline::Program, "recording", machine.Now());
    // The root arguments' vector keeps its room for the next root signature's.
    std::vector<RootArgument> arguments = std::move(Bound.Arguments);
    arguments.clear();
    Bound = GraphicsState{};
    Bound.Arguments = std::move(arguments);
    Bound.Pipeline = initial;
    return S_OK;
}

bool CommandList::CommandsFreed() const
{
    return Allocator && Allocator->Resets != AllocatorResetsWhenReset;
}

bool CommandList::Recordable(const char* call)
{
    if (!IsRecording)
        Sim::Violation(Sim::Rule::RecordClosedList,
                       std::string(call) + " records into " + Name() + ", which is closed");
    return IsRecording;
}

void CommandList::Record(const char* call, std::unique_ptr<Command> command)
{
    if (!Recordable(call))
        return;
    if (Commands->size() == MaxCommands)
        Sim::Fatal(Sim::ExitCode::OutsideSubset, std::string(call) + ": " + Name() + " holds " +
                                                     std::to_string(MaxCommands) + " commands, as many as it can");
    Commands->push_back(std::move(command));
}

} // namespace D3D12
