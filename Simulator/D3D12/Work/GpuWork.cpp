#include "Simulator/D3D12/Work/GpuWork.h"

#include "Simulator/D3D12/CommandQueue.h"
#include "Simulator/D3D12/Resource.h"
#include "Simulator/Gpu/Gpu.h"
#include "Simulator/Hlsl/Hlsl.h"
#include "Simulator/Machine/Fatal.h"

namespace D3D12 {

namespace {

std::string Executed(const char* call, const CommandQueue& queue)
{
    return std::string(call) + ", executed on " + queue.Name() + ",";
}

[[noreturn]] void Stopped(const char* call, const CommandQueue& queue, const char* what, const std::logic_error& error)
{
    Sim::Fatal(Sim::ExitCode::BrokenRule, Executed(call, queue) + " stops " + what + ": " + error.what());
}

} // namespace

void Reached(const char* call, const ExecutionContext& context, const Com::Object& object)
{
    if (object.Released())
        Sim::Violation(Sim::Rule::ExecuteReleasedObject,
                       Executed(call, context.Queue) + " uses " + object.Name() + ", which the program released");
}

bool Reached(const char* call, const ExecutionContext& context, const Resource& resource)
{
    Reached(call, context, static_cast<const Com::Object&>(resource));
    return !resource.Bytes.empty();
}

// A present taken after the submission waits for this very work, so only the earlier ones count;
// a restart that discarded a later one can only hide an earlier one, never invent it.
bool WritableTarget(const char* call, const ExecutionContext& context, const Resource& target,
                    uint64_t presentsAtSubmission)
{
    if (!Reached(call, context, target))
        return false;
    uint64_t later = target.Presentations.Taken() - presentsAtSubmission;
    if (target.Presentations > later)
        Sim::Violation(Sim::Rule::DrawDisplayedBuffer, Executed(call, context.Queue) + " draws into " + target.Name() +
                                                           ", which a present made before the list was submitted still "
                                                           "shows or queues for the screen");
    return true;
}

void RunOnGpu(const char* call, const CommandQueue& queue, const std::function<void()>& work)
{
    try {
        work();
    } catch (const Gpu::Error& error) {
        Stopped(call, queue, "the simulated GPU", error);
    } catch (const GpuFault& error) {
        Stopped(call, queue, "the simulated GPU", error);
    } catch (const Hlsl::Error& error) {
        Stopped(call, queue, "the shader interpreter", error);
    }
}

} // namespace D3D12
