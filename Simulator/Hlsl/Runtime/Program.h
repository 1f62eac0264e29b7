#pragma once
// Compiled bytecode loaded and run: an interpreter that runs many invocations at once.
#include "Simulator/Hlsl/Runtime/Reflection.h"

#include <memory>
#include <stdexcept>

namespace Hlsl {
// The one error the library throws: a caller's request outside what the interpreter runs. The
// compiler throws nothing; what it refuses is in CompileResult::Messages.
class Error : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

constexpr int MaxLanes = 64;

// What a running shader reads besides its inputs; supplied by the caller for one draw.
class Resources {
public:
    virtual ~Resources() = default;
    // The bytes bound at bREG, spaceSPACE; an empty span when nothing is bound (reads give 0, and
    // reads past the end of the span give 0).
    virtual std::span<const uint8_t> ConstantBuffer(uint32_t reg, uint32_t space) const = 0;
    // texture.Sample(sampler, uv) for `lanes` lanes: u[i], v[i] in; out[c * MaxLanes + i] for c = 0..3 (r, g, b, a).
    virtual void Sample(uint32_t textureReg, uint32_t textureSpace, uint32_t samplerReg, uint32_t samplerSpace,
                        int lanes, const float* u, const float* v, float* out) const = 0;
};

struct Executable; // the decoded bytecode, ready to run (private)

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
