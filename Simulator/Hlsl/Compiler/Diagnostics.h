#pragma once
// Errors and warnings as the compiler reports them: "FILE(LINE,COL): error: MESSAGE" lines.
#include <cstdint>
#include <string>
#include <string_view>

namespace Hlsl {

struct Location {
    uint32_t Line = 1;   // 1-based
    uint32_t Column = 1; // 1-based, in bytes
};

// Thrown to stop compiling at once; its message has already been reported.
struct CompileAborted {};

// A name or a type as messages quote it: 'text'.
std::string Quote(std::string_view text);

class Diagnostics {
public:
    static constexpr int MaxErrors = 20;
    static constexpr int MaxWarnings = 50;

    explicit Diagnostics(std::string_view fileName) : FileName(fileName) {}
    // Reports an error; the one past MaxErrors ends compilation.
    void Error(Location where, std::string_view message);
    // Reports an error and ends compilation: for faults after which nothing sensible follows.
    [[noreturn]] void Fatal(Location where, std::string_view message);
    void Warning(Location where, std::string_view message);
    // While muted, warnings are dropped: for a second walk over code already checked.
    void MuteWarnings() { WarningsMuted = true; }
    bool HasErrors() const { return ErrorCount > 0; }
    const std::string& Messages() const { return Text; }

private:
    void Line(Location where, std::string_view kind, std::string_view message);

    std::string FileName;
    std::string Text;
    int ErrorCount = 0;
    int WarningCount = 0;
    bool WarningsMuted = false;
};

}
