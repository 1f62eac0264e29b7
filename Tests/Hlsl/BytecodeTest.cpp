// Load and Reflect take untrusted bytes: every truncation, every flipped byte and every
// structural fault must be refused with a reason, never crash.
#include "Tests/Hlsl/HlslTestSupport.h"

#include "Simulator/Hlsl/Runtime/Bytecode.h"

#include <random>

namespace {

std::vector<uint8_t> ExamplePixelShader()
{
    return HlslTest::CompileOrFail(HlslTest::ProgramShaders(), "main_ps", "ps_5_1");
}

TEST(Bytecode, EveryTruncationIsRefused)
{
    std::vector<uint8_t> bytes = ExamplePixelShader();
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::span<const uint8_t> cut(bytes.data(), length);
        std::string error;
        Hlsl::Reflection info;
        EXPECT_FALSE(Hlsl::Program::Load(cut, error)) << length;
        EXPECT_FALSE(error.empty()) << length;
        EXPECT_FALSE(Hlsl::Reflect(cut, info, error)) << length;
    }
}

TEST(Bytecode, EveryFlippedByteIsRefused)
{
    std::vector<uint8_t> bytes = ExamplePixelShader();
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
            std::vector<uint8_t> bad = bytes;
            bad[i] ^= flip;
            std::string error;
            EXPECT_FALSE(Hlsl::Program::Load(bad, error)) << "byte " << i;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(Bytecode, RandomBytesAreRefused)
{
    std::mt19937 random(1234);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<uint8_t> bytes(random() % 300);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        if (bytes.size() >= 4 && trial % 2 == 0)
            bytes[0] = 'P', bytes[1] = 'P', bytes[2] = 'S', bytes[3] = 'B';
        std::string error;
        EXPECT_FALSE(Hlsl::Program::Load(bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

// Faults that a checksum does not catch, because whoever wrote the bytes computed it.
struct Corruption {
    const char* Name;
    void (*Apply)(Hlsl::Image&);
    const char* Reason; // a part of the error
};

void PrintTo(const Corruption& c, std::ostream* out)
{
    *out << c.Name;
}

const Corruption Corruptions[] = {
    {"UnknownOpcode", [](Hlsl::Image& i) { i.Code[0].Op = Hlsl::Opcode::Count; }, "unknown opcode"},
    {"TempReadBeforeWrite", [](Hlsl::Image& i) { i.Code.erase(i.Code.begin()); }, "before it is written"},
    {"TempOutOfRange", [](Hlsl::Image& i) { i.Code.back().A = Hlsl::MakeOperand(Hlsl::Space::Temp, 1000); },
     "before it is written"},
    {"InputOutOfRange", [](Hlsl::Image& i) { i.Code.back().A = Hlsl::MakeOperand(Hlsl::Space::Input, 12); },
     "input register"},
    {"ConstantOutOfRange", [](Hlsl::Image& i) { i.Code.back().A = Hlsl::MakeOperand(Hlsl::Space::Constant, 99); },
     "constant"},
    {"ReadsAnOutput", [](Hlsl::Image& i) { i.Code.back().A = Hlsl::MakeOperand(Hlsl::Space::Output, 0); },
     "reads an output"},
    {"OutputNeverWritten", [](Hlsl::Image& i) { i.Code.pop_back(); }, "never written"},
    {"WritesPastTheOutputs", [](Hlsl::Image& i) { i.Code.back().Dst = Hlsl::MakeOperand(Hlsl::Space::Output, 4); },
     "does not exist"},
    {"SampleWithASamplerAsTexture", [](Hlsl::Image& i) { i.Code[0].C = 1; }, "wrong kind"},
    {"TooManyTemps", [](Hlsl::Image& i) { i.TempCount = Hlsl::MaxTemps + 1; }, "too many temporaries"},
    {"RegistersOutOfOrder", [](Hlsl::Image& i) { i.Info.Inputs[1].Register = 0; }, "in order"},
    {"NoComponents", [](Hlsl::Image& i) { i.Info.Outputs[0].ComponentCount = 0; }, "0 components"},
    {"UnknownSystemValue", [](Hlsl::Image& i) { i.Info.Inputs[0].System = Hlsl::SystemValue(9); }, "system value"},
    {"UnknownStage", [](Hlsl::Image& i) { i.Info.ShaderStage = Hlsl::Stage(5); }, "stage"},
    {"UnknownResourceKind", [](Hlsl::Image& i) { i.Info.Bindings[0].Kind = Hlsl::ResourceKind(7); }, "resource kind"},
    {"NonzeroUnusedField", [](Hlsl::Image& i) { i.Code.back().C = 3; }, "unused operand"},
};

class Corrupted : public testing::TestWithParam<Corruption> {};

TEST_P(Corrupted, IsRefusedWithAReason)
{
    std::vector<uint8_t> bytes = ExamplePixelShader();
    Hlsl::Image image;
    std::string error;
    ASSERT_TRUE(Hlsl::Decode(bytes, image, error)) << error;
    ASSERT_EQ(image.Code[0].Op, Hlsl::Opcode::Sample);
    ASSERT_EQ(image.Code.back().Op, Hlsl::Opcode::FMul); // writing the last output component
    GetParam().Apply(image);
    std::vector<uint8_t> bad = Hlsl::Encode(image);
    EXPECT_FALSE(Hlsl::Program::Load(bad, error));
    EXPECT_NE(error.find(GetParam().Reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Images, Corrupted, testing::ValuesIn(Corruptions),
                         [](const testing::TestParamInfo<Corruption>& info) { return std::string(info.param.Name); });

TEST(Bytecode, TrailingBytesAreRefused)
{
    std::vector<uint8_t> bytes = ExamplePixelShader();
    Hlsl::Image image;
    std::string error;
    ASSERT_TRUE(Hlsl::Decode(bytes, image, error));
    std::vector<uint8_t> longer = Hlsl::Encode(image);
    longer.push_back(0);
    EXPECT_FALSE(Hlsl::Program::Load(longer, error));
    EXPECT_EQ(error, "bytecode length does not match its header");
}

TEST(Program, RefusesLaneCountsOutsideTheRange)
{
    std::string error;
    std::unique_ptr<Hlsl::Program> program = Hlsl::Program::Load(ExamplePixelShader(), error);
    ASSERT_TRUE(program) << error;
    HlslTest::FakeResources resources;
    std::vector<float> in(3 * 4 * Hlsl::MaxLanes), out(4 * Hlsl::MaxLanes);
    EXPECT_THROW(program->Run(resources, 0, in.data(), out.data()), Hlsl::Error);
    EXPECT_THROW(program->Run(resources, Hlsl::MaxLanes + 1, in.data(), out.data()), Hlsl::Error);
}

}
