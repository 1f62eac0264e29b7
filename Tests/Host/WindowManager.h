// A window manager that places each new window by hand (twm, from Debian's twm package) on a test's
// X server: while it waits for the user to place a window, it holds the server, which then serves
// no other client. Stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace HostTests {

class WindowManager {
public:
    // True when twm is installed; the tests that need it skip otherwise.
    static bool Installed();

    // Starts it on `display` and waits until it manages the screen; Running() is false when it did
    // not. Its fonts are the server's own, so that it needs no font package.
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return Ready; }

private:
    pid_t Process = -1;
    std::string Settings; // its configuration file
    bool Ready = false;
};

} // namespace HostTests
