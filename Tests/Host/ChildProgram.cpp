#include "Tests/Host/ChildProgram.h"

#include "Tests/Host/Poll.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace HostTests {

namespace {

std::string OutputFile(const std::string& folder)
{
    return folder + "/output.txt";
}

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (!text.starts_with("PLAINPANE_SIM_") && !text.starts_with("DISPLAY="))
            entries.push_back(text);
    }
    for (const auto& [name, value] : extra)
        entries.push_back(name + "=" + value);
    return entries;
}

std::string MakeFolder()
{
    std::string pattern = testing::TempDir() + "HostTest.XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

ChildProgram::ChildProgram(const std::string& path, const std::map<std::string, std::string>& environment)
    : Directory(MakeFolder())
{
    std::vector<std::string> entries = ChildEnvironment(environment);
    std::vector<char*> variables;
    for (std::string& entry : entries)
        variables.push_back(entry.data());
    variables.push_back(nullptr);
    std::string program = std::filesystem::absolute(path).string();
    std::string folder = std::filesystem::path(program).parent_path().string();
    std::string output = OutputFile(Directory);
    Process = fork();
    if (Process == 0) {
        int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(file, STDOUT_FILENO);
        dup2(file, STDERR_FILENO);
        char* arguments[] = {program.data(), nullptr};
        execve(program.c_str(), arguments, variables.data());
        _exit(127);
    }
}

ChildProgram::~ChildProgram()
{
    if (Process > 0 && !Ended) {
        kill(Process, SIGKILL);
        waitpid(Process, nullptr, 0);
    }
    if (!Directory.empty())
        std::filesystem::remove_all(Directory);
}

bool ChildProgram::Ends(std::chrono::milliseconds bound)
{
    if (Process <= 0)
        return false;
    Ended = Ended || PollFor(bound, [this] {
                int status = 0;
                if (waitpid(Process, &status, WNOHANG) != Process)
                    return false;
                Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            });
    return Ended;
}

void ChildProgram::Interrupt()
{
    if (Process > 0 && !Ended)
        kill(Process, SIGINT);
}

std::string ChildProgram::Output() const
{
    std::ifstream file(OutputFile(Directory));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Shell(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), count);
    pclose(pipe);
    return output;
}

} // namespace HostTests
