#include "Tests/Programs/RunProgram.h"
#include "Tests/Support/Programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> Environment(const std::string& program, std::map<std::string, std::string> settings)
{
    std::map<std::string, std::string> variables = {{"PLAINPANE_SIM_CLOCK", "virtual"},
                                                    {"PLAINPANE_SIM_DISPLAY", "headless"}};
    settings.merge(TestSupport::ProgramSettings(program));
    for (const auto& [name, value] : settings)
        variables["PLAINPANE_SIM_" + name] = value;
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "PLAINPANE_SIM_", 14) != 0)
            entries.emplace_back(*entry);
    for (const auto& [name, value] : variables)
        entries.push_back(name + "=" + value);
    return entries;
}

// Reads both pipes to their ends, so that neither can fill up and stop the program.
void Drain(int outputPipe, int errorPipe, std::string& output, std::string& errors)
{
    pollfd descriptors[2] = {{outputPipe, POLLIN, 0}, {errorPipe, POLLIN, 0}};
    std::string* targets[2] = {&output, &errors};
    int open = 2;
    while (open > 0) {
        if (poll(descriptors, 2, -1) < 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (descriptors[i].fd < 0 || !(descriptors[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            ssize_t n = read(descriptors[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(descriptors[i].fd);
                descriptors[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProgramResult RunProgram(const std::string& path, const std::map<std::string, std::string>& settings,
                         const std::string& workingDirectory)
{
    ProgramResult result;
    int output[2];
    int errors[2];
    if (pipe(output) != 0 || pipe(errors) != 0) {
        ADD_FAILURE() << "cannot make pipes";
        return result;
    }
    std::vector<std::string> environment = Environment(std::filesystem::path(path).filename().string(), settings);
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    std::string directory = workingDirectory.empty() ? std::filesystem::path(path).parent_path().string()
                                                     : workingDirectory;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::string program = std::filesystem::absolute(path).string();
    char* arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(errors[1]);
    if (spawned != 0) {
        close(output[0]);
        close(errors[0]);
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    Drain(output[0], errors[0], result.Output, result.Errors);
    int status = 0;
    waitpid(child, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

int SummaryExitCode(const ProgramResult& result)
{
    const std::string marker = "simulator: exit code ";
    size_t at = result.Errors.rfind(marker);
    if (at == std::string::npos)
        return -1;
    return std::atoi(result.Errors.c_str() + at + marker.size());
}

double SummaryMachineSeconds(const ProgramResult& result)
{
    const std::string marker = " s of machine time";
    size_t end = result.Errors.rfind(marker);
    size_t start = end == std::string::npos ? end : result.Errors.rfind("; ", end);
    if (start == std::string::npos)
        return std::nan("");
    return std::atof(result.Errors.c_str() + start + 2);
}
