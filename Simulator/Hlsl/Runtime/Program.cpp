// Loading bytecode into a runnable program, and running it.
#include "Simulator/Hlsl/Runtime/Executable.h"

#include <bit>

namespace Hlsl {

Program::Program(std::unique_ptr<Executable> executable) : Loaded(std::move(executable)) {}

Program::~Program() = default;

std::unique_ptr<Program> Program::Load(std::span<const uint8_t> bytecode, std::string& error)
{
    auto executable = std::make_unique<Executable>();
    if (!Decode(bytecode, executable->Code, error))
        return nullptr;
    const std::vector<uint32_t>& constants = executable->Code.Constants;
    executable->SplatConstants.resize(constants.size() * MaxLanes);
    for (size_t i = 0; i < constants.size(); ++i) {
        for (int lane = 0; lane < MaxLanes; ++lane)
            executable->SplatConstants[i * MaxLanes + lane] = std::bit_cast<float>(constants[i]);
    }
    return std::unique_ptr<Program>(new Program(std::move(executable)));
}

const Reflection& Program::GetReflection() const
{
    return Loaded->Code.Info;
}

void Program::Run(const Resources& resources, int lanes, const float* inputs, float* outputs) const
{
    if (lanes < 1 || lanes > MaxLanes)
        throw Error("Hlsl::Program::Run: lanes must be 1.." + std::to_string(MaxLanes) + ", not " +
                    std::to_string(lanes));
    // One scratch area per thread, grown to the largest program it has run.
    thread_local std::vector<float> temps;
    size_t needed = size_t(Loaded->Code.TempCount) * MaxLanes;
    if (temps.size() < needed)
        temps.resize(needed);
    Execute(*Loaded, resources, lanes, inputs, outputs, temps.data());
}

}
