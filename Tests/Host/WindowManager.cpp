#include "Tests/Host/WindowManager.h"

#include "Tests/Host/Poll.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace HostTests {

namespace {

constexpr const char* Program = "/usr/bin/twm";
constexpr std::chrono::milliseconds StartLimit{15000};

// twm makes its own windows on the root once it has taken the screen over.
bool Manages(const std::string& display)
{
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection)
        return false;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count);
    if (children)
        XFree(children);
    XCloseDisplay(connection);
    return count > 0;
}

} // namespace

bool WindowManager::Installed()
{
    return access(Program, X_OK) == 0;
}

WindowManager::WindowManager(const std::string& display)
    : Settings(testing::TempDir() + "twmrc." + std::to_string(getpid()))
{
    std::ofstream(Settings) << "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                               "IconManagerFont \"fixed\"\n";
    std::string variable = "DISPLAY=" + display;
    Process = fork();
    if (Process == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        putenv(variable.data());
        execl(Program, Program, "-f", Settings.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Ready = Process > 0 && PollFor(StartLimit, [&] { return Manages(display); });
}

WindowManager::~WindowManager()
{
    if (Process > 0) {
        // SIGKILL: twm takes SIGTERM only in its event loop, which it leaves while a window is placed.
        kill(Process, SIGKILL);
        waitpid(Process, nullptr, 0);
    }
    unlink(Settings.c_str());
}

} // namespace HostTests
