// D3DCompileFromFile: the simulator's HLSL compiler on a file of the working directory. The
// bytecode blob carries the shader's reflection; the messages blob holds the compiler's lines
// (FILE(LINE,COL): error: MESSAGE, FILE as the program spelled it). Without a readable file there
// is neither blob and the platform's error for it: a missing file, a directory or a device in its
// place, a name that leads nowhere (a loop of symbolic links), or a source larger than the compiler
// reads (of which it reads one byte more than it takes).
#include "Simulator/Com/Results.h"
#include "Simulator/D3D12/Blob.h"
#include "Simulator/D3D12/System.h"
#include "Simulator/Hlsl/Hlsl.h"

#include <d3dcompiler.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* Call = "D3DCompileFromFile";
// HRESULT_FROM_WIN32 of ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND and ERROR_ACCESS_DENIED.
constexpr HRESULT FileNotFound = static_cast<HRESULT>(0x80070002L);
constexpr HRESULT PathNotFound = static_cast<HRESULT>(0x80070003L);
constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005L);
// Shader sources larger than the compiler takes are not read beyond that bound.
constexpr size_t MaxSourceBytes = Hlsl::MaxSourceBytes;
// The file is read in pieces of this size.
constexpr size_t ReadChunkBytes = 65536;

// The program's wide file name as UTF-8 text.
std::string Narrow(const wchar_t* wide)
{
    std::string text;
    for (; *wide; ++wide) {
        auto c = static_cast<uint32_t>(*wide);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(c < 0x10000 ? 0xE0 | (c >> 12) : 0xF0 | (c >> 18));
            if (c >= 0x10000)
                text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The source, or why there is none: the result the platform gives and the reason.
struct Source {
    std::string Text;
    HRESULT Result = S_OK;
    std::string Why;
};

Source Refuse(HRESULT result, std::string why)
{
    return Source{{}, result, std::move(why)};
}

// Why the file's name leads to nothing that can be looked at, when it is not simply missing.
std::string Unreachable(const std::error_code& error)
{
    switch (error.value()) {
    case ELOOP:
        return "a loop of symbolic links (or more than the system follows in a row), which leads to no file";
    case EACCES:
        return "no permission to reach it";
    case ENAMETOOLONG:
        return "the name is longer than the system takes";
    default:
        return "it cannot be looked at: " + error.message();
    }
}

// At most MaxSourceBytes + 1 bytes are read, whatever the file is or becomes meanwhile.
Source ReadSource(const std::string& name)
{
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    std::filesystem::file_status status = std::filesystem::status(name, error);
    if (error && status.type() != std::filesystem::file_type::not_found)
        return Refuse(AccessDenied, Unreachable(error));
    std::filesystem::path folder = std::filesystem::path(name).parent_path();
    if (status.type() == std::filesystem::file_type::not_found && !folder.empty() &&
        !std::filesystem::is_directory(folder, error))
        return Refuse(PathNotFound, "no folder " + folder.string() + " in the working directory " + directory.string());
    if (status.type() == std::filesystem::file_type::not_found)
        return Refuse(FileNotFound, "no such file in the working directory " + directory.string());
    if (std::filesystem::is_directory(status))
        return Refuse(AccessDenied, "a directory, not a file, in the working directory " + directory.string());
    if (!std::filesystem::is_regular_file(status))
        return Refuse(AccessDenied, "not a regular file (a device, a pipe or a socket)");
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return Refuse(AccessDenied, "the file cannot be opened for reading");
    Source source;
    char chunk[ReadChunkBytes];
    while (file && source.Text.size() <= MaxSourceBytes) {
        size_t wanted = std::min(sizeof chunk, MaxSourceBytes + 1 - source.Text.size());
        file.read(chunk, static_cast<std::streamsize>(wanted));
        source.Text.append(chunk, static_cast<size_t>(file.gcount()));
    }
    if (file.bad())
        return Refuse(AccessDenied, "the file cannot be read");
    if (source.Text.size() > MaxSourceBytes)
        return Refuse(E_OUTOFMEMORY,
                      "the source is larger than the " + std::to_string(MaxSourceBytes) + " bytes the compiler reads");
    return source;
}

// The program's mistakes that the platform answers with E_INVALIDARG (and a message), then the
// arguments outside what the simulator compiles, which stop the run.
HRESULT CheckArguments(LPCWSTR file, const D3D_SHADER_MACRO* defines, ID3DInclude* include, LPCSTR entry, LPCSTR target,
                       UINT flags1, UINT flags2, ID3DBlob** code)
{
    if (!file || !entry || !target || !code)
        return Com::Refused(Call, E_INVALIDARG, Sim::Rule::NullArgument,
                            "a null file name, entry point, target or bytecode pointer");
    if (defines)
        Sim::Unsupported(Call, "macro definitions");
    if (include)
        Sim::Unsupported(Call, "an include handler");
    if (flags1 != 0 || flags2 != 0)
        Sim::Unsupported(Call, "compile flags " + std::to_string(flags1) + " and " + std::to_string(flags2));
    std::string_view stage = target;
    if (stage != "vs_5_1" && stage != "ps_5_1")
        Sim::Unsupported(Call, "target " + std::string(stage) + " (only vs_5_1 and ps_5_1)");
    return S_OK;
}

// The first line of the compiler's messages.
std::string FirstLine(const std::string& messages)
{
    return messages.substr(0, messages.find('\n'));
}

} // namespace

HRESULT WINAPI D3DCompileFromFile(LPCWSTR pFileName, const D3D_SHADER_MACRO* pDefines, ID3DInclude* pInclude,
                                  LPCSTR pEntrypoint, LPCSTR pTarget, UINT Flags1, UINT Flags2, ID3DBlob** ppCode,
                                  ID3DBlob** ppErrorMsgs)
{
    D3D12::System& system = D3D12::Enter(Call);
    if (HRESULT refused = CheckArguments(pFileName, pDefines, pInclude, pEntrypoint, pTarget, Flags1, Flags2, ppCode);
        FAILED(refused))
        return refused;
    *ppCode = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    std::string name = Narrow(pFileName);
    std::string call = std::string(Call) + "(\"" + name + "\")";
    if (system.Machine.Fails(Call))
        return Com::Failed(call, E_OUTOFMEMORY, "PLAINPANE_SIM_FAIL");
    Source source = ReadSource(name);
    if (FAILED(source.Result))
        return Com::Failed(call, source.Result, source.Why);
    Hlsl::CompileResult result = Hlsl::Compile(source.Text, name, pEntrypoint, pTarget);
    if (ppErrorMsgs && !result.Messages.empty())
        D3D12::HandOutText(result.Messages, ppErrorMsgs);
    if (!result.Succeeded)
        return Com::Failed(call, E_FAIL, FirstLine(result.Messages));
    D3D12::HandOutBlob(std::move(result.Bytecode), ppCode);
    return S_OK;
}
