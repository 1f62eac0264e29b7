// Reflecting on bytecode without loading it.
#include "Simulator/Hlsl/Runtime/Bytecode.h"

namespace Hlsl {

uint32_t Reflection::ConstantBufferBytes(uint32_t reg, uint32_t space) const
{
    for (const ResourceBinding& b : Bindings) {
        if (b.Kind == ResourceKind::ConstantBuffer && b.Register == reg && b.Space == space)
            return b.Bytes;
    }
    return 0;
}

bool Reflect(std::span<const uint8_t> bytecode, Reflection& out, std::string& error)
{
    return DecodeReflection(bytecode, out, error);
}

}
