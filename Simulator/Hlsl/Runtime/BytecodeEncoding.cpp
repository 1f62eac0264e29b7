// The byte layout of an image: a header (magic, version, body length, checksum of the body),
// then the reflection, then the code. All numbers are little-endian 32-bit words except the stage,
// kinds and system values, which are single bytes.
#include "Simulator/Hlsl/Runtime/Bytecode.h"
#include "Simulator/Hlsl/Runtime/BytecodeVerifier.h"

#include <cstring>

namespace Hlsl {
namespace {

constexpr char Magic[4] = {'P', 'P', 'S', 'B'};
constexpr uint32_t Version = 1;
constexpr size_t HeaderBytes = 16;

uint32_t Checksum(std::span<const uint8_t> bytes)
{
    uint32_t hash = 2166136261u; // FNV-1a
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    return hash;
}

class Writer {
public:
    void Byte(uint8_t value) { Bytes.push_back(value); }
    void Word(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            Bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void String(const std::string& value)
    {
        Word(uint32_t(value.size()));
        Bytes.insert(Bytes.end(), value.begin(), value.end());
    }
    std::vector<uint8_t> Bytes;
};

// Reads fields one by one; the first failure sticks and every later read returns zero.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : Bytes(bytes) {}
    uint8_t Byte()
    {
        if (!Need(1))
            return 0;
        return Bytes[Position++];
    }
    uint32_t Word()
    {
        if (!Need(4))
            return 0;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Bytes[Position + i]) << (8 * i);
        Position += 4;
        return value;
    }
    // A count that must not exceed `bound`; `what` names it in the failure.
    uint32_t Count(uint32_t bound, const char* what)
    {
        uint32_t value = Word();
        if (value > bound)
            Fail(std::string("too many ") + what);
        return Failed() ? 0 : value;
    }
    std::string String()
    {
        uint32_t length = Count(MaxNameLength, "characters in a name");
        if (!Need(length))
            return {};
        std::string value(reinterpret_cast<const char*>(Bytes.data() + Position), length);
        Position += length;
        return value;
    }
    void Fail(const std::string& why)
    {
        if (Error.empty())
            Error = why;
    }
    bool Failed() const { return !Error.empty(); }
    bool AtEnd() const { return Position == Bytes.size(); }
    std::string Error;

private:
    bool Need(size_t count)
    {
        if (Failed())
            return false;
        if (Bytes.size() - Position < count) {
            Fail("bytecode is truncated");
            return false;
        }
        return true;
    }
    std::span<const uint8_t> Bytes;
    size_t Position = 0;
};

void WriteElements(Writer& w, const std::vector<SignatureElement>& elements)
{
    w.Word(uint32_t(elements.size()));
    for (const SignatureElement& e : elements) {
        w.String(e.SemanticName);
        w.Word(e.SemanticIndex);
        w.Word(e.Register);
        w.Word(e.ComponentCount);
        w.Byte(uint8_t(e.System));
    }
}

std::vector<SignatureElement> ReadElements(Reader& r)
{
    std::vector<SignatureElement> elements(r.Count(MaxSignatureElements, "signature elements"));
    for (size_t i = 0; i < elements.size(); ++i) {
        SignatureElement& e = elements[i];
        e.SemanticName = r.String();
        e.SemanticIndex = r.Word();
        e.Register = r.Word();
        e.ComponentCount = r.Word();
        e.System = SystemValue(r.Byte());
        if (e.SemanticName.empty())
            r.Fail("a signature element has no semantic name");
        if (e.Register != i)
            r.Fail("signature registers are not numbered in order");
        if (e.ComponentCount < 1 || e.ComponentCount > 4)
            r.Fail("a signature element has " + std::to_string(e.ComponentCount) + " components");
        if (uint8_t(e.System) > uint8_t(SystemValue::Target))
            r.Fail("a signature element has an unknown system value");
    }
    return elements;
}

void WriteReflection(Writer& w, const Reflection& info)
{
    w.Byte(uint8_t(info.ShaderStage));
    WriteElements(w, info.Inputs);
    WriteElements(w, info.Outputs);
    w.Word(uint32_t(info.Bindings.size()));
    for (const ResourceBinding& b : info.Bindings) {
        w.Byte(uint8_t(b.Kind));
        w.Word(b.Register);
        w.Word(b.Space);
        w.String(b.Name);
        w.Word(b.Bytes);
    }
}

void ReadReflection(Reader& r, Reflection& info)
{
    uint8_t stage = r.Byte();
    if (stage > uint8_t(Stage::Pixel))
        r.Fail("unknown shader stage");
    info.ShaderStage = Stage(stage);
    info.Inputs = ReadElements(r);
    info.Outputs = ReadElements(r);
    info.Bindings.resize(r.Count(MaxBindings, "resource bindings"));
    for (ResourceBinding& b : info.Bindings) {
        uint8_t kind = r.Byte();
        if (kind > uint8_t(ResourceKind::Sampler))
            r.Fail("unknown resource kind");
        b.Kind = ResourceKind(kind);
        b.Register = r.Word();
        b.Space = r.Word();
        b.Name = r.String();
        b.Bytes = r.Word();
        if (b.Register > MaxRegister || b.Space > MaxRegister)
            r.Fail("a resource register is out of range");
        if (b.Bytes > MaxConstantBufferBytes || (b.Bytes % 16) != 0 ||
            (b.Bytes != 0 && b.Kind != ResourceKind::ConstantBuffer))
            r.Fail("a resource has an impossible size");
    }
}

void ReadCode(Reader& r, Image& image)
{
    image.TempCount = r.Count(MaxTemps, "temporaries");
    image.Constants.resize(r.Count(MaxConstants, "constants"));
    for (uint32_t& c : image.Constants)
        c = r.Word();
    image.Code.resize(r.Count(MaxInstructions, "instructions"));
    for (Instruction& in : image.Code) {
        uint32_t op = r.Word();
        if (op >= uint32_t(Opcode::Count))
            r.Fail("unknown opcode " + std::to_string(op));
        in.Op = Opcode(op);
        in.Dst = r.Word();
        in.A = r.Word();
        in.B = r.Word();
        in.C = r.Word();
        in.Imm = r.Word();
    }
}

// Checks the header and returns a reader over the body.
bool OpenBody(std::span<const uint8_t> bytes, Reader& body, std::string& error)
{
    if (bytes.size() < HeaderBytes) {
        error = "bytecode is truncated";
        return false;
    }
    if (std::memcmp(bytes.data(), Magic, 4) != 0) {
        error = "not shader bytecode (bad magic)";
        return false;
    }
    Reader header(bytes.subspan(4, 12));
    uint32_t version = header.Word(), length = header.Word(), checksum = header.Word();
    if (version != Version) {
        error = "unsupported bytecode version " + std::to_string(version);
        return false;
    }
    if (length != bytes.size() - HeaderBytes) {
        error = "bytecode length does not match its header";
        return false;
    }
    std::span<const uint8_t> rest = bytes.subspan(HeaderBytes);
    if (Checksum(rest) != checksum) {
        error = "bytecode checksum mismatch";
        return false;
    }
    body = Reader(rest);
    return true;
}

bool Finish(Reader& r, std::string& error)
{
    if (!r.Failed() && !r.AtEnd())
        r.Fail("trailing bytes after the code");
    if (r.Failed()) {
        error = r.Error;
        return false;
    }
    return true;
}

} // namespace

std::vector<uint8_t> Encode(const Image& image)
{
    Writer body;
    WriteReflection(body, image.Info);
    body.Word(image.TempCount);
    body.Word(uint32_t(image.Constants.size()));
    for (uint32_t c : image.Constants)
        body.Word(c);
    body.Word(uint32_t(image.Code.size()));
    for (const Instruction& in : image.Code) {
        for (uint32_t word : {uint32_t(in.Op), in.Dst, in.A, in.B, in.C, in.Imm})
            body.Word(word);
    }
    Writer out;
    out.Bytes.assign(Magic, Magic + 4);
    out.Word(Version);
    out.Word(uint32_t(body.Bytes.size()));
    out.Word(Checksum(body.Bytes));
    out.Bytes.insert(out.Bytes.end(), body.Bytes.begin(), body.Bytes.end());
    return out.Bytes;
}

bool DecodeReflection(std::span<const uint8_t> bytes, Reflection& info, std::string& error)
{
    Reader r({});
    if (!OpenBody(bytes, r, error))
        return false;
    ReadReflection(r, info);
    if (r.Failed()) {
        error = r.Error;
        return false;
    }
    return true;
}

bool Decode(std::span<const uint8_t> bytes, Image& image, std::string& error)
{
    Reader r({});
    if (!OpenBody(bytes, r, error))
        return false;
    ReadReflection(r, image.Info);
    ReadCode(r, image);
    return Finish(r, error) && VerifyCode(image, error);
}

}
