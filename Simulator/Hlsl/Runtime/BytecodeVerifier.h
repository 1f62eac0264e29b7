#pragma once
// The check of decoded code before it may run: the interpreter trusts every operand it is given.
#include "Simulator/Hlsl/Runtime/Bytecode.h"

namespace Hlsl {

// Checks that the code only names slots that exist, reads no temp before writing it and writes
// every output component; Decode runs it, the compiler asserts it.
bool VerifyCode(const Image& image, std::string& error);

}
