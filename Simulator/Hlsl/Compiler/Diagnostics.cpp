#include "Simulator/Hlsl/Compiler/Diagnostics.h"

namespace Hlsl {

// Appended piece by piece: GCC 12 misreads a literal added to a temporary string as an overlap
// (-Wrestrict), so messages start from a string, never from a literal plus a temporary.
std::string Quote(std::string_view text)
{
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

void Diagnostics::Line(Location where, std::string_view kind, std::string_view message)
{
    Text += FileName;
    Text += '(';
    Text += std::to_string(where.Line) + "," + std::to_string(where.Column) + "): ";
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
