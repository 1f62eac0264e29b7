#include "Simulator/Hlsl/Compiler/Diagnostics.h"

namespace Hlsl {

void Diagnostics::Line(Location where, std::string_view kind, std::string_view message)
{
    Text += FileName;
    Text += "(" + std::to_string(where.Line) + "," + std::to_string(where.Column) + "): ";
    Text += kind;
    Text += ": ";
    Text += message;
    Text += '\n';
}

void Diagnostics::Error(Location where, std::string_view message)
{
    if (ErrorCount == MaxErrors) {
        Line(where, "error", "too many errors, stopping");
        throw CompileAborted{};
    }
    ++ErrorCount;
    Line(where, "error", message);
}

void Diagnostics::Fatal(Location where, std::string_view message)
{
    Error(where, message);
    throw CompileAborted{};
}

void Diagnostics::Warning(Location where, std::string_view message)
{
    if (WarningsMuted)
        return;
    if (WarningCount < MaxWarnings)
        Line(where, "warning", message);
    else if (WarningCount == MaxWarnings)
        Line(where, "warning", "too many warnings, not reporting more");
    ++WarningCount;
}

}
