// A program run as a child process, as a user would start it: in its own folder, with the test's
// environment less every machine setting and DISPLAY, plus the variables the test gives. What it
// prints goes to a file in a fresh folder, where the test can also have traces written.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>

namespace HostTests {

class ChildProgram {
public:
    ChildProgram(const std::string& path, const std::map<std::string, std::string>& environment);
    // Kills the program if it still runs.
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // A fresh folder of the run's own.
    const std::string& Folder() const { return Directory; }

    // True when the program has ended within `bound`; its exit status is then known.
    bool Ends(std::chrono::milliseconds bound);
    // The exit status, or -1 when it died of a signal or has not ended.
    int ExitStatus() const { return Status; }

    void Interrupt(); // Ctrl-C

    // Standard output and error so far.
    std::string Output() const;

private:
    std::string Directory;
    pid_t Process = -1;
    bool Ended = false;
    int Status = -1;
};

// Runs a shell command to its end and returns its standard output.
std::string Shell(const std::string& command);

} // namespace HostTests
