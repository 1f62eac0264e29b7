// The conformance program: runs every case, prints one line per case ("ok NAME" or "FAIL NAME:
// the first difference") and exits with 0 only when all of them pass. It is a plain Win32 program,
// built for the simulator and for Windows from the same files.
#include "Tests/Conformance/Cases.h"

#include <cstdio>

using namespace Conformance;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    if (!RegisterProgramClass()) {
        std::printf("FAIL setup: RegisterClassExW failed\n");
        return 1;
    }
    StartEngineClock();
    Settle();
    int failures = 0;
    for (const std::vector<Case>* group : {&WindowCases(), &MinimizeCases(), &QueueCases(), &WaitCases()}) {
        for (const Case& one : *group) {
            Checker checker;
            one.Run(checker);
            if (checker.Failed())
                std::printf("FAIL %s: %s\n%s", one.Name, checker.Failure().c_str(), checker.FailedLog().c_str());
            else
                std::printf("ok %s\n", one.Name);
            std::fflush(stdout);
            failures += checker.Failed() ? 1 : 0;
        }
    }
    return failures == 0 ? 0 : 1;
}
