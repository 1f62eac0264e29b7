#include "Tests/Host/XServer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace HostTests {

namespace {

constexpr const char* Program = "/usr/bin/Xvfb";
// A server that has not said which display it took after this long will not.
constexpr int StartLimitMs = 15000;

// The digits the server writes to the pipe, up to the newline that ends them; empty when they do
// not come within the limit.
std::string ReadDisplayNumber(int descriptor)
{
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartLimitMs);
    char c = 0;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, int(left.count())) != 1 || read(descriptor, &c, 1) != 1)
            return "";
        if (c == '\n')
            return number;
        number += c;
    }
}

} // namespace

bool XServer::Installed()
{
    return access(Program, X_OK) == 0;
}

XServer::XServer(bool shareMemory)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    std::string descriptor = std::to_string(ends[1]);
    // -displayfd: the server picks the first free display number and writes it there once it is ready.
    // -noreset: by default the server resets when its last client disconnects, and a reset drops
    // every connection still being set up; the tests' short-lived xdotool and xwd clients would
    // then make the program's own connection fail now and then ("cannot open the X display").
    // The screen has room for the program's window and the pacing view side by side.
    std::vector<std::string> words = {Program, "-displayfd", descriptor, "-noreset",    "-nolisten",
                                      "tcp",   "-screen",    "0",        "1280x1024x24"};
    if (!shareMemory)
        words.insert(words.end(), {"-extension", "MIT-SHM"});
    Process = fork();
    if (Process == 0) {
        fcntl(ends[1], F_SETFD, 0);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        execv(Program, arguments.data());
        _exit(127);
    }
    close(ends[1]);
    std::string number = Process > 0 ? ReadDisplayNumber(ends[0]) : "";
    close(ends[0]);
    if (!number.empty())
        DisplayName = ":" + number;
}

void XServer::Hold(bool held)
{
    if (Process > 0)
        kill(Process, held ? SIGSTOP : SIGCONT);
}

XServer::~XServer()
{
    if (Process <= 0)
        return;
    kill(Process, SIGTERM);
    kill(Process, SIGCONT); // a held server takes the SIGTERM once it goes on
    waitpid(Process, nullptr, 0);
}

} // namespace HostTests
