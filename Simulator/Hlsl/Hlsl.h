#pragma once
// The simulator's shader compiler: a subset of HLSL compiled to a compact bytecode, its
// reflection, and an interpreter that runs many invocations at once. Pure computation: bytes in,
// bytes out, nothing of the platform.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Hlsl {
// The one error the library throws: a caller's request outside what the interpreter runs. The
// compiler throws nothing; what it refuses is in CompileResult::Messages.
class Error : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

enum class Stage : uint8_t { Vertex, Pixel };

struct CompileResult {
    bool Succeeded = false;
    std::vector<uint8_t> Bytecode;   // empty on failure
    std::string Messages;            // error and warning lines, each ending in '\n'
};
// The largest source the compiler takes, and it takes at most 2^19 tokens: its cost grows about
// linearly with the input, so that the largest compiles in well under a second. A larger source
// is a compile error.
constexpr size_t MaxSourceBytes = size_t{1} << 22;
// target: "vs_5_1" or "ps_5_1".
CompileResult Compile(std::string_view source, std::string_view fileName,
                      std::string_view entryPoint, std::string_view target);

enum class SystemValue : uint8_t { None, Position, Target };  // SV_Position, SV_Target[n]
struct SignatureElement {
    std::string SemanticName;   // without the trailing index digits, as written ("Position", "TEXCOORD", "SV_Target")
    uint32_t SemanticIndex;     // trailing digits, 0 when none
    uint32_t Register;          // index in the stage's input or output register array
    uint32_t ComponentCount;    // 1..4
    SystemValue System;
};
enum class ResourceKind : uint8_t { ConstantBuffer, Texture, Sampler };
struct ResourceBinding {
    ResourceKind Kind;
    uint32_t Register;
    uint32_t Space;
    std::string Name;      // as declared, for messages
    uint32_t Bytes = 0;    // constant buffers: the declared size rounded up to 16 bytes; else 0
};
struct Reflection {
    Stage ShaderStage;
    std::vector<SignatureElement> Inputs;
    std::vector<SignatureElement> Outputs;
    std::vector<ResourceBinding> Bindings;  // only the resources the entry point actually reads
    // The declared size of the constant buffer at bREG, spaceSPACE rounded up to 16 bytes; 0 when
    // the shader reads no constant buffer there.
    uint32_t ConstantBufferBytes(uint32_t reg, uint32_t space) const;
};
bool Reflect(std::span<const uint8_t> bytecode, Reflection& out, std::string& error);

constexpr int MaxLanes = 64;

// What a running shader reads besides its inputs; supplied by the caller for one draw.
class Resources {
public:
    virtual ~Resources() = default;
    // The bytes bound at bREG, spaceSPACE; an empty span when nothing is bound (reads give 0, and
    // reads past the end of the span give 0).
    virtual std::span<const uint8_t> ConstantBuffer(uint32_t reg, uint32_t space) const = 0;
    // texture.Sample(sampler, uv) for `lanes` lanes: u[i], v[i] in; out[c * MaxLanes + i] for c = 0..3 (r, g, b, a).
    virtual void Sample(uint32_t textureReg, uint32_t textureSpace, uint32_t samplerReg,
                        uint32_t samplerSpace, int lanes, const float* u, const float* v,
                        float* out) const = 0;
};

struct Executable;  // the decoded bytecode, ready to run (private)

class Program {
public:
    static std::unique_ptr<Program> Load(std::span<const uint8_t> bytecode, std::string& error);
    const Reflection& GetReflection() const;
    // Runs the entry point for `lanes` (1..MaxLanes) invocations at once, structure of arrays:
    // inputs[(reg * 4 + component) * MaxLanes + lane] for every input register of the signature,
    // outputs likewise for every output register. Components a signature element does not have are
    // ignored on input and written as 0 on output. Lanes outside 1..MaxLanes throw Error.
    void Run(const Resources& resources, int lanes, const float* inputs, float* outputs) const;
    ~Program();

private:
    explicit Program(std::unique_ptr<Executable> executable);
    std::unique_ptr<Executable> Loaded;
};
}
