// Failed calls as the summary of a failed run names them: the call, its result by the platform's
// name, and why, when the simulator knows.
#pragma once

#include "Simulator/Machine/Rules.h"

#include <windows.h>

#include <string>

namespace Com {

// The platform's name of a result code ("E_INVALIDARG"), or 0x and its eight hexadecimal digits.
std::string ResultName(HRESULT result);

// Notes that `call` (its name, and the argument that matters) answered `result`, and returns it.
HRESULT Failed(const std::string& call, HRESULT result, const std::string& why = {});

// Invalid use that the platform answers with an error code: reports the rule, a refused call, as a
// debug layer would (Sim::InvalidUse), notes the failure, and returns `result`.
HRESULT Refused(const std::string& call, HRESULT result, Sim::Rule rule, const std::string& what);

} // namespace Com
