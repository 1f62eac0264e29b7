#pragma once
// What the compiler's tests share: resources with known contents, and running a compiled
// program over a few lanes given each lane's inputs.
#include "Simulator/Hlsl/Hlsl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace HlslTest {

// The program's own shader file, Demo/shaders.hlsl, read afresh so that these tests compile what
// the program compiles.
inline std::string ProgramShaders()
{
    std::ifstream file(PLAINPANE_SHADER_SOURCE);
    EXPECT_TRUE(file.good()) << "cannot read " << PLAINPANE_SHADER_SOURCE;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A pixel shader `main` of `count` local variables (at least 1), each declared from the one before:
// v0 = a.x, vN = vN-1 + 1; after every tenth a block declares its own vN, which ends with the
// block. It returns (v[count-1], 0, 0, 1), so a.x + count - 1 in x.
inline std::string ManyLocals(int count)
{
    std::string text = "float4 main(float4 a : A) : SV_Target\n{\n    float v0 = a.x;\n";
    for (int n = 1; n < count; ++n) {
        std::string name = "v";
        name += std::to_string(n); // appended: GCC 12 misreads "v" + a temporary as an overlap
        text += "    float " + name + " = v" + std::to_string(n - 1) + " + 1;\n";
        if (n % 10 == 0)
            text += "    { float " + name + " = 0; }\n";
    }
    return text + "    return float4(v" + std::to_string(count - 1) + ", 0, 0, 1);\n}\n";
}

// Constant buffer b0 (any space) holds the floats 1, 2, 3 ... 64; b1 holds the words 0, 1, 2 ...
// as integers. Sample returns (u, v, texture register + 10 * sampler register, 1).
class FakeResources : public Hlsl::Resources {
public:
    FakeResources()
    {
        for (int i = 0; i < 64; ++i) {
            float f = float(i + 1);
            uint32_t word = uint32_t(i);
            std::memcpy(Floats + 4 * i, &f, 4);
            std::memcpy(Words + 4 * i, &word, 4);
        }
    }
    std::span<const uint8_t> ConstantBuffer(uint32_t reg, uint32_t) const override
    {
        if (reg == 0)
            return Floats;
        if (reg == 1)
            return Words;
        return {};
    }
    void Sample(uint32_t textureReg, uint32_t, uint32_t samplerReg, uint32_t, int lanes, const float* u, const float* v,
                float* out) const override
    {
        for (int i = 0; i < lanes; ++i) {
            out[0 * Hlsl::MaxLanes + i] = u[i];
            out[1 * Hlsl::MaxLanes + i] = v[i];
            out[2 * Hlsl::MaxLanes + i] = float(textureReg + 10 * samplerReg);
            out[3 * Hlsl::MaxLanes + i] = 1.0f;
        }
        ++SampleCalls;
    }
    mutable int SampleCalls = 0;

private:
    uint8_t Floats[256];
    uint8_t Words[256];
};

// Compiles or fails the test with the compiler's messages.
inline std::vector<uint8_t> CompileOrFail(const std::string& source, const char* entry, const char* target,
                                          std::string* messages = nullptr)
{
    Hlsl::CompileResult result = Hlsl::Compile(source, "test.hlsl", entry, target);
    EXPECT_TRUE(result.Succeeded) << result.Messages;
    if (messages)
        *messages = result.Messages;
    return result.Bytecode;
}

// Runs `bytecode` with one lane per entry of `lanes`, each lane's inputs being 4 floats per input
// register; returns each lane's outputs, 4 floats per output register.
inline std::vector<std::vector<float>> RunLanes(const std::vector<uint8_t>& bytecode,
                                                const std::vector<std::vector<float>>& lanes,
                                                const Hlsl::Resources& resources)
{
    std::string error;
    std::unique_ptr<Hlsl::Program> program = Hlsl::Program::Load(bytecode, error);
    EXPECT_TRUE(program) << error;
    if (!program)
        return {};
    size_t inputRegs = program->GetReflection().Inputs.size();
    size_t outputRegs = program->GetReflection().Outputs.size();
    std::vector<float> in(std::max<size_t>(inputRegs, 1) * 4 * Hlsl::MaxLanes, -999.0f);
    std::vector<float> out(std::max<size_t>(outputRegs, 1) * 4 * Hlsl::MaxLanes, -777.0f);
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        EXPECT_EQ(lanes[lane].size(), inputRegs * 4) << "lane " << lane << " has the wrong number of inputs";
        for (size_t k = 0; k < lanes[lane].size() && k < inputRegs * 4; ++k)
            in[k * Hlsl::MaxLanes + lane] = lanes[lane][k];
    }
    program->Run(resources, int(lanes.size()), in.data(), out.data());
    std::vector<std::vector<float>> result(lanes.size());
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        for (size_t k = 0; k < outputRegs * 4; ++k)
            result[lane].push_back(out[k * Hlsl::MaxLanes + lane]);
    }
    return result;
}

}
