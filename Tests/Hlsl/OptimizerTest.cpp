// The optimiser on code built by hand: a value that no instruction writes must stay visible to the
// verifier as an unwritten read, never be folded onto another value's instruction or slot, where
// the program would compute a wrong value without a word.
#include "Simulator/Hlsl/Compiler/Optimizer.h"
#include "Simulator/Hlsl/Runtime/BytecodeVerifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace Hlsl;

struct LostValueCase {
    const char* Name;
    // Emits code whose output register 0 depends on `lost`, a temp no instruction writes, after
    // `written`, the first instruction's temp.
    std::function<void(Emitter&, uint32_t written, uint32_t lost)> Emit;
};

void PrintTo(const LostValueCase& c, std::ostream* out)
{
    *out << c.Name;
}

const LostValueCase LostValueCases[] = {
    {"ReadByAnInstruction",
     [](Emitter& out, uint32_t written, uint32_t lost) {
         out.Output(0, out.Op(Opcode::FMul, lost, written));
         for (uint32_t c = 1; c < 4; ++c)
             out.Output(c, written);
     }},
    {"CopiedToAnOutput",
     [](Emitter& out, uint32_t written, uint32_t lost) {
         uint32_t other = out.Op(Opcode::FAdd, MakeOperand(Space::Input, 1), out.Float(2.0f));
         out.Output(0, lost);
         out.Output(1, out.Op(Opcode::FMul, written, other));
         out.Output(2, other);
         out.Output(3, other);
     }},
};

class LostValue : public testing::TestWithParam<LostValueCase> {};

TEST_P(LostValue, IsAnUnwrittenReadTheVerifierRefuses)
{
    Diagnostics report("test.hlsl");
    Emitter out(report);
    uint32_t written = out.Op(Opcode::FAdd, MakeOperand(Space::Input, 0), out.Float(1.0f));
    uint32_t lost = out.Unknown();
    GetParam().Emit(out, written, lost);

    OptimizedCode code = Optimize(out, report, {});
    Image image;
    image.Info.ShaderStage = Stage::Pixel;
    image.Info.Inputs = {{"A", 0, 0, 4, SystemValue::None}};
    image.Info.Outputs = {{"SV_Target", 0, 0, 4, SystemValue::Target}};
    image.TempCount = code.TempCount;
    image.Constants = code.Constants;
    image.Code = code.Code;
    std::string error;
    EXPECT_FALSE(VerifyCode(image, error));
    EXPECT_NE(error.find("before it is written"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Optimizer, LostValue, testing::ValuesIn(LostValueCases),
                         [](const testing::TestParamInfo<LostValueCase>& info) {
                             return std::string(info.param.Name);
                         });

}
