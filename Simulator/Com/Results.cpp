#include "Simulator/Com/Results.h"

#include "Simulator/Machine/Fatal.h"
#include "Simulator/Machine/Machine.h"

#include <dxgi.h>

#include <cstdio>

namespace Com {

std::string ResultName(HRESULT result)
{
#define PLAINPANE_RESULT_NAME(code) \
    case code:                      \
        return #code;
    switch (result) {
        PLAINPANE_RESULT_NAME(E_NOTIMPL)
        PLAINPANE_RESULT_NAME(E_NOINTERFACE)
        PLAINPANE_RESULT_NAME(E_POINTER)
        PLAINPANE_RESULT_NAME(E_FAIL)
        PLAINPANE_RESULT_NAME(E_OUTOFMEMORY)
        PLAINPANE_RESULT_NAME(E_INVALIDARG)
        PLAINPANE_RESULT_NAME(DXGI_ERROR_INVALID_CALL)
        PLAINPANE_RESULT_NAME(DXGI_ERROR_NOT_FOUND)
        PLAINPANE_RESULT_NAME(DXGI_ERROR_UNSUPPORTED)
        PLAINPANE_RESULT_NAME(DXGI_ERROR_WAS_STILL_DRAWING)
        PLAINPANE_RESULT_NAME(DXGI_ERROR_FRAME_STATISTICS_DISJOINT)
    }
#undef PLAINPANE_RESULT_NAME
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

HRESULT Failed(const std::string& call, HRESULT result, const std::string& why)
{
    std::string line = call + " failed: " + ResultName(result);
    if (!why.empty())
        line += " (" + why + ")";
    Sim::Machine::Current().NoteFailure(std::move(line));
    return result;
}

HRESULT Refused(const std::string& call, HRESULT result, Sim::Rule rule, const std::string& what)
{
    Sim::InvalidUse(rule, call + ": " + what);
    return Failed(call, result, std::string(Sim::RuleName(rule)) + ": " + what);
}

} // namespace Com
