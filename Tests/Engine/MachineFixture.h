// A test that runs parts of the program, or all of it, in-process on a machine of its own, built
// as every test's is (Tests/Support/MachineFixture.h). The engine's process-wide values are cleared
// before each test, since a previous run in the same process leaves them pointing into its machine.
#pragma once

#include "Tests/Support/MachineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class MachineFixture : public testing::Test {
protected:
    MachineFixture();
    ~MachineFixture() override;

    // Builds and starts the machine, quiet; settings are given without their PLAINPANE_SIM_ prefix.
    void StartMachine(const std::map<std::string, std::string>& settings);
    Host::Session& Session() { return *Running; }

    // Runs the whole program's entry point on the machine; its exit code.
    int RunProgram(int showCommand = 10);

private:
    std::unique_ptr<Host::Session> Running;
};
