#pragma once
// The shader compiler: a subset of HLSL, one entry point at a time, compiled to bytecode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Hlsl {
struct CompileResult {
    bool Succeeded = false;
    std::vector<uint8_t> Bytecode; // empty on failure
    std::string Messages;          // error and warning lines, each ending in '\n'
};
// The largest source the compiler takes, and it takes at most 2^19 tokens: its cost grows about
// linearly with the input, so that the largest compiles in well under a second. A larger source
// is a compile error.
constexpr size_t MaxSourceBytes = size_t{1} << 22;
// target: "vs_5_1" or "ps_5_1".
CompileResult Compile(std::string_view source, std::string_view fileName, std::string_view entryPoint,
                      std::string_view target);
}
