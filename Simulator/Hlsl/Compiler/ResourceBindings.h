#pragma once
#include "Simulator/Hlsl/Compiler/Lowerer.h"

namespace Hlsl {

// Binds the resources `code` reads and renumbers its references from the resource table to the
// returned bindings. Two read resources of one kind at one register are an error.
std::vector<ResourceBinding> BindResources(const std::vector<ResourceInfo>& table, std::vector<Instruction>& code,
                                           Diagnostics& report);

}
