#pragma once
// What a shader's bytecode says about itself: its stage, the elements of its input and output
// signatures, and the resources it reads. Read without loading the code.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Hlsl {
enum class Stage : uint8_t { Vertex, Pixel };

enum class SystemValue : uint8_t { None, Position, Target }; // SV_Position, SV_Target[n]
struct SignatureElement {
    std::string SemanticName; // without the trailing index digits, as written ("Position", "TEXCOORD", "SV_Target")
    uint32_t SemanticIndex;   // trailing digits, 0 when none
    uint32_t Register;        // index in the stage's input or output register array
    uint32_t ComponentCount;  // 1..4
    SystemValue System;
};
enum class ResourceKind : uint8_t { ConstantBuffer, Texture, Sampler };
struct ResourceBinding {
    ResourceKind Kind;
    uint32_t Register;
    uint32_t Space;
    std::string Name;   // as declared, for messages
    uint32_t Bytes = 0; // constant buffers: the declared size rounded up to 16 bytes; else 0
};
struct Reflection {
    Stage ShaderStage;
    std::vector<SignatureElement> Inputs;
    std::vector<SignatureElement> Outputs;
    std::vector<ResourceBinding> Bindings; // only the resources the entry point actually reads
    // The declared size of the constant buffer at bREG, spaceSPACE rounded up to 16 bytes; 0 when
    // the shader reads no constant buffer there.
    uint32_t ConstantBufferBytes(uint32_t reg, uint32_t space) const;
};
bool Reflect(std::span<const uint8_t> bytecode, Reflection& out, std::string& error);
}
