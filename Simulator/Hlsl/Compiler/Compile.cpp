// The compiler's pipeline: text, tokens, syntax tree, checked and lowered code, optimised code,
// bound resources, bytecode.
#include "Simulator/Hlsl/Compiler/Compile.h"
#include "Simulator/Hlsl/Compiler/Lowerer.h"
#include "Simulator/Hlsl/Compiler/Optimizer.h"
#include "Simulator/Hlsl/Compiler/Parser.h"
#include "Simulator/Hlsl/Compiler/ResourceBindings.h"
#include "Simulator/Hlsl/Runtime/BytecodeVerifier.h"

#include <stdexcept>

namespace Hlsl {
namespace {

Stage TargetStage(std::string_view target, Diagnostics& report)
{
    if (target == "vs_5_1")
        return Stage::Vertex;
    if (target == "ps_5_1")
        return Stage::Pixel;
    report.Fatal({1, 1}, "unsupported target '" + std::string(target) + "'; the targets are vs_5_1 and ps_5_1");
}

void StopOnErrors(const Diagnostics& report)
{
    if (report.HasErrors())
        throw CompileAborted{};
}

std::vector<uint8_t> CompileToBytes(std::string_view source, std::string_view entryPoint, Stage stage,
                                    Diagnostics& report)
{
    if (source.size() > MaxSourceBytes)
        report.Fatal({1, 1}, "the source is " + std::to_string(source.size()) + " bytes; the compiler takes at most " +
                                 std::to_string(MaxSourceBytes));
    std::vector<Token> tokens = Lex(source, report);
    TranslationUnit unit = Parse(tokens, report);
    Lowerer lowerer(unit, stage, report);
    lowerer.CheckProgram();
    StopOnErrors(report);
    report.MuteWarnings(); // the check has reported them all
    Emitter emitter(report);
    LoweredEntry entry = lowerer.LowerEntry(entryPoint, emitter);
    StopOnErrors(report);
    OptimizedCode code = Optimize(emitter, report, entry.Where);
    Image image;
    image.Info.ShaderStage = stage;
    image.Info.Inputs = std::move(entry.Inputs);
    image.Info.Outputs = std::move(entry.Outputs);
    image.Info.Bindings = BindResources(lowerer.ResourceTable(), code.Code, report);
    StopOnErrors(report);
    image.TempCount = code.TempCount;
    image.Constants = std::move(code.Constants);
    image.Code = std::move(code.Code);
    std::string invalid;
    if (!VerifyCode(image, invalid))
        report.Fatal(entry.Where, "internal compiler error: " + invalid);
    return Encode(image);
}

} // namespace

CompileResult Compile(std::string_view source, std::string_view fileName, std::string_view entryPoint,
                      std::string_view target)
{
    Diagnostics report(fileName);
    CompileResult result;
    try {
        Stage stage = TargetStage(target, report);
        result.Bytecode = CompileToBytes(source, entryPoint, stage, report);
        result.Succeeded = true;
    } catch (const CompileAborted&) {
    } catch (const std::exception& e) {
        try {
            report.Error({1, 1}, std::string("internal compiler error: ") + e.what());
        } catch (const CompileAborted&) {
        }
    }
    result.Messages = report.Messages();
    return result;
}

}
