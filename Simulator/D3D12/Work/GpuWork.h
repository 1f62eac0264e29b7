// What every command that reads or writes resources checks when the GPU executes it: that the
// program has not released what it uses, and, for a render target, that the target is not shown or
// queued for the screen by a present made before the list was submitted. The rasterizer's errors
// stop the run, naming the call.
#pragma once

#include "Simulator/D3D12/Command.h"

#include <functional>
#include <stdexcept>

namespace Com {
class Object;
} // namespace Com

namespace D3D12 {

class Resource;

// False when the resource's bytes are gone with it, after the rule execute-released-object.
bool Reached(const char* call, const ExecutionContext& context, const Resource& resource);
// The rule execute-released-object for any other object the command uses.
void Reached(const char* call, const ExecutionContext& context, const Com::Object& object);

// `presentsAtSubmission`: the target's Presentations.Taken() when the list was submitted.
bool WritableTarget(const char* call, const ExecutionContext& context, const Resource& target,
                    uint64_t presentsAtSubmission);

// Work that this layer finds the GPU cannot do while the rasterizer runs it (a shader samples a
// texture its draw does not bind): thrown from within the run, and reported as the rasterizer's
// own errors are.
class GpuFault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Runs the rasterizer's part of `call`, executed on `queue`. The simulated GPU's, the shader
// interpreter's and this layer's errors stop the run, naming the call.
void RunOnGpu(const char* call, const CommandQueue& queue, const std::function<void()>& work);

} // namespace D3D12
