#pragma once
// What each instruction computes for one lane. The interpreter loops these over the lanes and the
// compiler folds constants with the very same functions, so a folded value is the value the
// interpreter would have computed. Every operation is defined for every input (integer division
// by zero, float-to-int conversion of NaN or of values out of range), because code comes from
// untrusted text. Slots hold raw 32-bit values stored as floats; integer and boolean operations
// reinterpret the bits, booleans being 0 or 1.
#include "Simulator/Hlsl/Runtime/Bytecode.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Hlsl::Ops {

// One line per operation, read as a table.
// clang-format off
inline uint32_t U(float x) { return std::bit_cast<uint32_t>(x); }
inline int32_t I(float x) { return std::bit_cast<int32_t>(x); }
inline float F(uint32_t x) { return std::bit_cast<float>(x); }
inline float F(int32_t x) { return std::bit_cast<float>(x); }
inline float B(bool x) { return F(uint32_t(x)); }

inline float Mov(float a) { return a; }
inline float FAdd(float a, float b) { return a + b; }
inline float FSub(float a, float b) { return a - b; }
inline float FMul(float a, float b) { return a * b; }
inline float FDiv(float a, float b) { return a / b; }
inline float FNeg(float a) { return -a; }
inline float FMin(float a, float b) { return (a < b || b != b) ? a : b; }  // a NaN loses
inline float FMax(float a, float b) { return (a > b || b != b) ? a : b; }
inline float FAbs(float a) { return std::fabs(a); }
inline float FFrac(float a) { return a - std::floor(a); }
inline float FFloor(float a) { return std::floor(a); }
inline float FSqrt(float a) { return std::sqrt(a); }
inline float FSin(float a) { return std::sin(a); }
inline float FCos(float a) { return std::cos(a); }
inline float FSaturate(float a) { return a > 0.0f ? (a < 1.0f ? a : 1.0f) : 0.0f; }  // NaN gives 0

inline float IAdd(float a, float b) { return F(U(a) + U(b)); }
inline float ISub(float a, float b) { return F(U(a) - U(b)); }
inline float IMul(float a, float b) { return F(U(a) * U(b)); }
// Division by zero gives all bits set; the one overflowing quotient wraps.
inline float IDiv(float a, float b)
{
    int32_t x = I(a), y = I(b);
    if (y == 0)
        return F(0xFFFFFFFFu);
    if (x == std::numeric_limits<int32_t>::min() && y == -1)
        return a;
    return F(int32_t(x / y));
}
inline float UDiv(float a, float b) { return F(U(b) == 0 ? 0xFFFFFFFFu : U(a) / U(b)); }
inline float INeg(float a) { return F(0u - U(a)); }
inline float IMin(float a, float b) { return I(a) < I(b) ? a : b; }
inline float IMax(float a, float b) { return I(a) > I(b) ? a : b; }
inline float UMin(float a, float b) { return U(a) < U(b) ? a : b; }
inline float UMax(float a, float b) { return U(a) > U(b) ? a : b; }
inline float IAbs(float a) { return I(a) < 0 ? INeg(a) : a; }

inline float FLt(float a, float b) { return B(a < b); }
inline float FLe(float a, float b) { return B(a <= b); }
inline float FEq(float a, float b) { return B(a == b); }
inline float FNe(float a, float b) { return B(a != b); }
inline float ILt(float a, float b) { return B(I(a) < I(b)); }
inline float ILe(float a, float b) { return B(I(a) <= I(b)); }
inline float IEq(float a, float b) { return B(U(a) == U(b)); }
inline float INe(float a, float b) { return B(U(a) != U(b)); }
inline float ULt(float a, float b) { return B(U(a) < U(b)); }
inline float ULe(float a, float b) { return B(U(a) <= U(b)); }
inline float And(float a, float b) { return B(U(a) != 0 && U(b) != 0); }
inline float Or(float a, float b) { return B(U(a) != 0 || U(b) != 0); }
inline float Not(float a) { return B(U(a) == 0); }
inline float Select(float mask, float a, float b) { return U(mask) != 0 ? a : b; }

// NaN gives 0; values beyond the range saturate.
inline float FToI(float a)
{
    if (!(a == a))
        return F(int32_t(0));
    if (a >= 2147483648.0f)
        return F(std::numeric_limits<int32_t>::max());
    if (a <= -2147483648.0f)
        return F(std::numeric_limits<int32_t>::min());
    return F(int32_t(a));
}
inline float FToU(float a)
{
    if (!(a > 0.0f))
        return F(uint32_t(0));
    if (a >= 4294967296.0f)
        return F(std::numeric_limits<uint32_t>::max());
    return F(uint32_t(a));
}
inline float IToF(float a) { return float(I(a)); }
inline float UToF(float a) { return float(U(a)); }

// The X macro of every lane-wise opcode: NAME, its number of sources.
#define HLSL_LANE_OPCODES(X) \
    X(Mov, 1) X(FAdd, 2) X(FSub, 2) X(FMul, 2) X(FDiv, 2) X(FNeg, 1) X(FMin, 2) X(FMax, 2) \
    X(FAbs, 1) X(FFrac, 1) X(FFloor, 1) X(FSqrt, 1) X(FSin, 1) X(FCos, 1) X(FSaturate, 1) \
    X(IAdd, 2) X(ISub, 2) X(IMul, 2) X(IDiv, 2) X(UDiv, 2) X(INeg, 1) X(IMin, 2) X(IMax, 2) \
    X(UMin, 2) X(UMax, 2) X(IAbs, 1) X(FLt, 2) X(FLe, 2) X(FEq, 2) X(FNe, 2) X(ILt, 2) \
    X(ILe, 2) X(IEq, 2) X(INe, 2) X(ULt, 2) X(ULe, 2) X(And, 2) X(Or, 2) X(Not, 1) \
    X(Select, 3) X(FToI, 1) X(FToU, 1) X(IToF, 1) X(UToF, 1)

template <auto Fn> float Apply(float a, float, float) requires requires { Fn(a); } { return Fn(a); }
template <auto Fn> float Apply(float a, float b, float) requires requires { Fn(a, b); } { return Fn(a, b); }
template <auto Fn> float Apply(float a, float b, float c) requires requires { Fn(a, b, c); } { return Fn(a, b, c); }
// clang-format on

// One lane of a lane-wise opcode (not LoadConstant or Sample).
inline float Fold(Opcode op, float a, float b, float c)
{
    switch (op) {
#define HLSL_FOLD_CASE(name, sources) \
    case Opcode::name:                \
        return Apply<name>(a, b, c);
        HLSL_LANE_OPCODES(HLSL_FOLD_CASE)
#undef HLSL_FOLD_CASE
    default:
        return 0.0f;
    }
}

}

namespace Hlsl {

// How many of A, B, C an opcode reads as operands (Select reads all three; Sample reads A and B).
inline int SourceCount(Opcode op)
{
    switch (op) {
#define HLSL_SOURCE_COUNT(name, sources) \
    case Opcode::name:                   \
        return sources;
        HLSL_LANE_OPCODES(HLSL_SOURCE_COUNT)
#undef HLSL_SOURCE_COUNT
    case Opcode::Sample:
        return 2;
    default:
        return 0; // LoadConstant
    }
}

}
