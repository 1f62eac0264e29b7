// A blob: bytes that the runtime hands the program, from the root-signature serialiser and the
// shader compiler (bytecode, or messages as a NUL-terminated string).
#pragma once

#include "Simulator/Com/ComObject.h"

#include <d3dcommon.h>

#include <string>
#include <vector>

namespace D3D12 {

class Blob final : public Com::ComObject<ID3DBlob, IUnknown> {
public:
    static constexpr const char* Kind = "ID3DBlob";

    Blob(std::string name, std::vector<uint8_t> bytes) : ComObject(std::move(name)), Bytes(std::move(bytes)) {}

    LPVOID STDMETHODCALLTYPE GetBufferPointer() override;
    SIZE_T STDMETHODCALLTYPE GetBufferSize() override;

protected:
    void Unused() override { Bytes = std::vector<uint8_t>(); }

private:
    std::vector<uint8_t> Bytes;
};

// Hands the program a new blob holding `bytes` through `out`.
void HandOutBlob(std::vector<uint8_t> bytes, ID3DBlob** out);
// A blob of text, NUL-terminated as the runtime's messages are.
void HandOutText(const std::string& text, ID3DBlob** out);

} // namespace D3D12
