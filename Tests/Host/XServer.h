// An X server of the test's own (Xvfb, from Debian's xvfb package) on a display number it finds
// free, with a 24-bit screen; stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace HostTests {

class XServer {
public:
    // True when Xvfb is installed; the tests that need it skip otherwise.
    static bool Installed();

    // Starts the server and waits until it takes connections; `shareMemory` false leaves out
    // MIT-SHM. Name() is empty when it did not start.
    explicit XServer(bool shareMemory = true);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The DISPLAY value, such as ":3".
    const std::string& Name() const { return DisplayName; }

    // Stops the server (SIGSTOP), so that it serves no client until it is let go on (SIGCONT) or
    // the object goes.
    void Hold(bool held);

private:
    pid_t Process = -1;
    std::string DisplayName;
};

} // namespace HostTests
