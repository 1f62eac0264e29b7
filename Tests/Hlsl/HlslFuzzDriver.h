#pragma once
// One fuzzing step, shared by the fuzzer and by the test that replays its corpus: the bytes as
// source for every target and entry point, each program that compiles run over a few lanes, and
// the bytes as bytecode.
#include "Simulator/Hlsl/Hlsl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace HlslFuzz {

class DummyResources : public Hlsl::Resources {
public:
    std::span<const uint8_t> ConstantBuffer(uint32_t reg, uint32_t) const override
    {
        static const uint8_t bytes[40] = {0, 0, 128, 63, 0, 0, 0, 64, 1, 2, 3, 4, 255, 255, 255, 255, 0, 0, 192, 127};
        return reg == 0 ? std::span<const uint8_t>(bytes) : std::span<const uint8_t>();
    }
    void Sample(uint32_t, uint32_t, uint32_t, uint32_t, int lanes, const float* u, const float* v,
                float* out) const override
    {
        for (int i = 0; i < lanes; ++i) {
            out[i] = u[i];
            out[Hlsl::MaxLanes + i] = v[i];
            out[2 * Hlsl::MaxLanes + i] = 0.5f;
            out[3 * Hlsl::MaxLanes + i] = 1.0f;
        }
    }
};

// Runs a compiled program over a few lanes; says what is wrong with its bytecode, or nothing.
inline std::string RunProgram(const std::vector<uint8_t>& bytecode)
{
    std::string error;
    std::unique_ptr<Hlsl::Program> program = Hlsl::Program::Load(bytecode, error);
    if (!program)
        return "compiled bytecode does not load: " + error;
    Hlsl::Reflection info;
    if (!Hlsl::Reflect(bytecode, info, error))
        return "compiled bytecode does not reflect: " + error;
    constexpr int lanes = 3;
    std::vector<float> in((info.Inputs.size() + 1) * 4 * Hlsl::MaxLanes);
    std::vector<float> out((info.Outputs.size() + 1) * 4 * Hlsl::MaxLanes);
    const float values[] = {0.0f, 1.0f, -2.5f, 1e30f, -0.0f, 3.0f, 0.25f};
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = values[i % 7];
    program->Run(DummyResources(), lanes, in.data(), out.data());
    return {};
}

// The compiler's messages on one line, the internal error first: a fault is said in one line.
inline std::string OneLine(const std::string& messages)
{
    std::string internal, others;
    size_t start = 0;
    while (start < messages.size()) {
        size_t end = std::min(messages.find('\n', start), messages.size());
        std::string line = messages.substr(start, end - start);
        std::string& to = line.find("internal compiler error") != std::string::npos ? internal : others;
        to += (to.empty() ? "" : "; ") + line;
        start = end + 1;
    }
    return internal.empty() ? others : others.empty() ? internal : internal + "; after " + others;
}

// What is wrong with the compiler on these bytes, or nothing: every target and entry point, and
// the bytes as bytecode. A fault the sanitizers see ends the process on its own.
inline std::string FindFault(const uint8_t* data, size_t size)
{
    std::string_view source(reinterpret_cast<const char*>(data), size);
    const char* pairs[][2] = {{"main_vs", "vs_5_1"}, {"main_ps", "ps_5_1"}, {"main", "vs_5_1"}, {"main", "ps_5_1"}};
    for (auto [entry, target] : pairs) {
        Hlsl::CompileResult result = Hlsl::Compile(source, "fuzz.hlsl", entry, target);
        std::string fault;
        if (result.Succeeded == result.Bytecode.empty())
            fault = "success and bytecode disagree: " + OneLine(result.Messages);
        else if (!result.Succeeded && result.Messages.find(": error: ") == std::string::npos)
            fault = "failed without an error: " + OneLine(result.Messages);
        else if (result.Messages.find("internal compiler error") != std::string::npos)
            fault = "the compiler caught a fault of its own: " + OneLine(result.Messages);
        else if (result.Succeeded)
            fault = RunProgram(result.Bytecode);
        if (!fault.empty())
            return std::string(entry) + " as " + target + ": " + fault;
    }
    std::string error;
    Hlsl::Program::Load(std::span<const uint8_t>(data, size), error);
    return {};
}

// The fuzzer's step: a fault aborts, so that the fuzzer keeps the input.
inline void FuzzOne(const uint8_t* data, size_t size)
{
    std::string fault = FindFault(data, size);
    if (fault.empty())
        return;
    std::fprintf(stderr, "HlslFuzz: %s\n", fault.c_str());
    std::abort();
}

}
