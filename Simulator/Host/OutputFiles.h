// The files a run writes when it ends (the trace, the screenshot), tried before the program
// starts: a path that cannot be written is a bad setting, found before the run that would lose
// its files has been made.
#pragma once

#include "Simulator/Machine/Settings.h"

#include <string>

namespace Host {

// Empty when every file the settings ask for can be written; else a message naming the variable,
// its value, the file and why. Each file the settings make is tried, not only its folder (a trace
// prefix makes two), and none is a file in /dev. Trying leaves the files as they were:
// one that is not there yet is made and removed again, one that is there is opened without being
// changed.
std::string CheckOutputFiles(const Sim::Settings& settings);

} // namespace Host
