// ResourceBarrier: transitions, tracked when the list is submitted. The GPU has nothing to do for
// them: the simulated GPU runs one command after another.
#include "Simulator/D3D12/CommandList.h"

#include "Simulator/D3D12/Resource.h"
#include "Simulator/D3D12/ResourceStates.h"
#include "Simulator/D3D12/System.h"

namespace D3D12 {

namespace {

constexpr const char* BarrierCall = "ID3D12GraphicsCommandList::ResourceBarrier";
// Barriers in one call; more is beyond what the simulator models.
constexpr UINT MaxBarriers = 256;

struct Transition {
    Resource* Subject;
    D3D12_RESOURCE_STATES Before;
    D3D12_RESOURCE_STATES After;
};

class BarrierCommand final : public Command {
public:
    explicit BarrierCommand(std::vector<Transition> transitions) : Transitions(std::move(transitions)) {}

    const char* Call() const override { return BarrierCall; }

    void Submit(const SubmissionContext& context) override
    {
        for (const Transition& transition : Transitions)
            context.States.Transition(BarrierCall, *transition.Subject, transition.Before, transition.After);
    }

    void Execute(const ExecutionContext&) override {}

private:
    const std::vector<Transition> Transitions;
};

// Every simulated resource has one subresource: 0, or all of them.
Transition Read(const D3D12_RESOURCE_BARRIER& barrier)
{
    if (barrier.Type != D3D12_RESOURCE_BARRIER_TYPE_TRANSITION)
        Sim::Unsupported(BarrierCall, "barrier type " + std::to_string(barrier.Type) + " (only transitions)");
    if (barrier.Flags != D3D12_RESOURCE_BARRIER_FLAG_NONE)
        Sim::Unsupported(BarrierCall, "split barriers");
    const D3D12_RESOURCE_TRANSITION_BARRIER& transition = barrier.Transition;
    if (transition.Subresource != 0 && transition.Subresource != D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES)
        Sim::Unsupported(BarrierCall, "subresource " + std::to_string(transition.Subresource));
    return Transition{&Ours<Resource>(BarrierCall, transition.pResource), transition.StateBefore,
                      transition.StateAfter};
}

} // namespace

void STDMETHODCALLTYPE CommandList::ResourceBarrier(UINT NumBarriers, const D3D12_RESOURCE_BARRIER* pBarriers)
{
    Enter(BarrierCall, *this);
    if (NumBarriers == 0 || NumBarriers > MaxBarriers || !pBarriers)
        Sim::Unsupported(BarrierCall, std::to_string(NumBarriers) + " barriers");
    std::vector<Transition> transitions;
    for (UINT i = 0; i < NumBarriers; ++i)
        transitions.push_back(Read(pBarriers[i]));
    Record(BarrierCall, std::make_unique<BarrierCommand>(std::move(transitions)));
}

} // namespace D3D12
