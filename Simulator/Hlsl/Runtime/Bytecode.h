#pragma once
// The compiled form of one entry point: straight-line scalar instructions over "slots", each slot
// holding one 32-bit value for every lane. The same structure is what the compiler builds, what
// Encode writes as bytes and what Decode reads back after checking every field.
#include "Simulator/Hlsl/Runtime/Reflection.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Hlsl {

// Grouped by family, one family a line.
// clang-format off
enum class Opcode : uint32_t {
    Mov,
    FAdd, FSub, FMul, FDiv, FNeg, FMin, FMax, FAbs, FFrac, FFloor, FSqrt, FSin, FCos, FSaturate,
    IAdd, ISub, IMul, IDiv, UDiv, INeg, IMin, IMax, UMin, UMax, IAbs,
    FLt, FLe, FEq, FNe, ILt, ILe, IEq, INe, ULt, ULe,
    And, Or, Not,
    Select,            // Dst = A != 0 ? B : C
    FToI, FToU, IToF, UToF,
    LoadConstant,      // Dst = the 32 bits at byte Imm of the constant buffer Bindings[C], every lane
    Sample,            // Dst..Dst+3 = Bindings[C].Sample(Bindings[Imm], u = A, v = B)
    Count
};
// clang-format on

// An operand names a slot in one of four spaces; the space sits in the top two bits.
enum class Space : uint32_t { Temp = 0, Constant = 1, Input = 2, Output = 3 };
constexpr uint32_t SpaceShift = 30;
constexpr uint32_t IndexMask = (1u << SpaceShift) - 1;
constexpr uint32_t MakeOperand(Space space, uint32_t index)
{
    return (uint32_t(space) << SpaceShift) | index;
}
constexpr Space SpaceOf(uint32_t operand)
{
    return Space(operand >> SpaceShift);
}
constexpr uint32_t IndexOf(uint32_t operand)
{
    return operand & IndexMask;
}

struct Instruction {
    Opcode Op = Opcode::Mov;
    uint32_t Dst = 0, A = 0, B = 0, C = 0, Imm = 0;
};

struct Image {
    Reflection Info;
    uint32_t TempCount = 0;
    std::vector<uint32_t> Constants; // raw 32-bit values, splatted over the lanes on load
    std::vector<Instruction> Code;
};

// Bounds every decoded or compiled image must stay within.
constexpr uint32_t MaxSignatureElements = 32;
constexpr uint32_t MaxBindings = 64;
constexpr uint32_t MaxTemps = 4096;
constexpr uint32_t MaxConstants = 1u << 16;
constexpr uint32_t MaxInstructions = 1u << 16;
constexpr uint32_t MaxNameLength = 256;
constexpr uint32_t MaxConstantBufferBytes = 65536;
constexpr uint32_t MaxRegister = 1u << 20;

std::vector<uint8_t> Encode(const Image& image);
// Decodes and checks the whole image; on failure returns false and says why.
bool Decode(std::span<const uint8_t> bytes, Image& image, std::string& error);
// Decodes only the reflection part (still checking the header and checksum).
bool DecodeReflection(std::span<const uint8_t> bytes, Reflection& info, std::string& error);

}
