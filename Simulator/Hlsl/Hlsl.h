#pragma once
// The simulator's shader compiler: a subset of HLSL compiled to a compact bytecode, its
// reflection, and an interpreter that runs many invocations at once. Pure computation: bytes in,
// bytes out, nothing of the platform. The compiler builds on the runtime, never the other way.
#include "Simulator/Hlsl/Compiler/Compile.h"
#include "Simulator/Hlsl/Runtime/Program.h"
