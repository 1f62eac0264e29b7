// Checks decoded code before it may run: the interpreter trusts every operand it is given, so
// every slot an instruction names must exist, and no lane may ever read a value nobody wrote.
#include "Simulator/Hlsl/Runtime/BytecodeVerifier.h"

#include "Simulator/Hlsl/Runtime/LaneOperations.h"

namespace Hlsl {

namespace {

class CodeVerifier {
public:
    explicit CodeVerifier(const Image& image)
        : Code(image), TempWritten(image.TempCount, false), OutputWritten(image.Info.Outputs.size() * 4, false)
    {
    }

    bool Check(std::string& error)
    {
        for (size_t i = 0; i < Code.Code.size() && Error.empty(); ++i) {
            Where = "instruction " + std::to_string(i) + ": ";
            CheckInstruction(Code.Code[i]);
        }
        for (size_t i = 0; i < OutputWritten.size() && Error.empty(); ++i) {
            if (!OutputWritten[i])
                Error = "output register " + std::to_string(i / 4) + " component " + std::to_string(i % 4) +
                        " is never written";
        }
        error = Error;
        return Error.empty();
    }

private:
    void CheckInstruction(const Instruction& in)
    {
        int sources = SourceCount(in.Op);
        const uint32_t operands[3] = {in.A, in.B, in.C};
        for (int s = 0; s < 3; ++s) {
            if (s < sources)
                CheckSource(operands[s]);
        }
        if (in.Op == Opcode::LoadConstant) {
            CheckBinding(in.C, ResourceKind::ConstantBuffer);
            if (in.Imm % 4 != 0 || in.Imm >= MaxConstantBufferBytes)
                Fail("constant offset " + std::to_string(in.Imm) + " is invalid");
        } else if (in.Op == Opcode::Sample) {
            CheckBinding(in.C, ResourceKind::Texture);
            CheckBinding(in.Imm, ResourceKind::Sampler);
        } else if (in.Imm != 0 || (sources < 3 && in.C != 0)) {
            Fail("unused operand fields are not zero");
        }
        if ((sources < 1 && in.A != 0) || (sources < 2 && in.B != 0))
            Fail("unused operand fields are not zero");
        CheckDestination(in.Dst, in.Op == Opcode::Sample ? 4 : 1);
    }

    void CheckSource(uint32_t operand)
    {
        uint32_t index = IndexOf(operand);
        switch (SpaceOf(operand)) {
        case Space::Temp:
            if (index >= TempWritten.size() || !TempWritten[index])
                Fail("reads temporary " + std::to_string(index) + " before it is written");
            break;
        case Space::Constant:
            if (index >= Code.Constants.size())
                Fail("reads a constant that does not exist");
            break;
        case Space::Input:
            if (index >= Code.Info.Inputs.size() * 4)
                Fail("reads an input register that does not exist");
            break;
        case Space::Output:
            Fail("reads an output register");
            break;
        }
    }

    void CheckDestination(uint32_t operand, uint32_t width)
    {
        uint32_t index = IndexOf(operand);
        if (SpaceOf(operand) == Space::Temp && index + uint64_t(width) <= TempWritten.size()) {
            for (uint32_t i = 0; i < width; ++i)
                TempWritten[index + i] = true;
        } else if (SpaceOf(operand) == Space::Output && width == 1 && index < OutputWritten.size()) {
            OutputWritten[index] = true;
        } else {
            Fail("writes a slot that does not exist");
        }
    }

    void CheckBinding(uint32_t index, ResourceKind kind)
    {
        if (index >= Code.Info.Bindings.size() || Code.Info.Bindings[index].Kind != kind)
            Fail("names a resource binding of the wrong kind or none");
    }

    void Fail(const std::string& why)
    {
        if (Error.empty())
            Error = Where + why;
    }

    const Image& Code;
    std::vector<bool> TempWritten;
    std::vector<bool> OutputWritten;
    std::string Where;
    std::string Error;
};

} // namespace

bool VerifyCode(const Image& image, std::string& error)
{
    return CodeVerifier(image).Check(error);
}

}
