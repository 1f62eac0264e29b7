// The conformance cases, grouped by what they exercise.
#pragma once

#include "Tests/Conformance/Harness.h"

#include <vector>

namespace Conformance {

const std::vector<Case>& WindowCases();
const std::vector<Case>& MinimizeCases();
const std::vector<Case>& QueueCases();
const std::vector<Case>& WaitCases();

// Starts the engine's clock and makes this thread the one whose waits pump messages, as the
// program's start-up does.
void StartEngineClock();

} // namespace Conformance
