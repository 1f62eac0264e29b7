// The program in real time on an X server of the test's own that stops serving the host: held by
// a window manager that places each new window by hand and holds the server while it waits for the
// user to do so (twm), or stopped. The host's calls to the server must not hold the machine up
// meanwhile: the run goes on to its end with 0, its trace whole, and ends without waiting for the
// server.
#include "Simulator/Host/PacingHistory.h"
#include "Simulator/Host/Watchdog.h"
#include "Simulator/Host/X11PacingView.h"
#include "Simulator/Machine/Machine.h"
#include "Tests/Host/ChildProgram.h"
#include "Tests/Host/Poll.h"
#include "Tests/Host/WindowManager.h"
#include "Tests/Host/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, Status) would change what comes after them.
#include "Simulator/Host/X11Errors.h"

namespace HostTests {
namespace {

using namespace std::chrono_literals;

// The runs take 3 s; closing the connections of a server that does not answer takes up to 1 s each.
constexpr auto Bound = 15s;

size_t Rows(const std::string& path)
{
    std::ifstream file(path);
    return size_t(std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n'));
}

class HeldServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed; Tools/install-packages installs it";
        Server = std::make_unique<XServer>();
        ASSERT_FALSE(Server->Name().empty()) << "Xvfb did not start";
        Prefix = testing::TempDir() + "HeldServerTest." + std::to_string(getpid());
    }

    void TearDown() override
    {
        Program = nullptr;
        for (const char* suffix : {".refreshes.csv", ".presents.csv"})
            unlink((Prefix + suffix).c_str());
    }

    void Run(const std::string& pacingView = "1")
    {
        Program = std::make_unique<ChildProgram>(PLAINPANE16, std::map<std::string, std::string>{
                                                                  {"DISPLAY", Server->Name()},
                                                                  {"PLAINPANE_SIM_DURATION", "3s"},
                                                                  {"PLAINPANE_SIM_TRACE", Prefix},
                                                                  {"PLAINPANE_SIM_PACING_VIEW", pacingView},
                                                              });
    }

    std::string Find(const std::string& name) const
    {
        return Shell("DISPLAY=" + Server->Name() + " xdotool search --onlyvisible --name '" + name + "' 2>/dev/null");
    }

    // 60 Hz for 3 s, and a present at nearly every refresh: the machine went on.
    void ExpectAWholeRun()
    {
        ASSERT_TRUE(Program->Ends(Bound)) << Program->Output();
        EXPECT_EQ(Program->ExitStatus(), 0) << Program->Output();
        EXPECT_NE(Program->Output().find("simulator: exit code 0; "), std::string::npos) << Program->Output();
        EXPECT_GE(Rows(Prefix + ".refreshes.csv"), 170u) << Program->Output();
        EXPECT_GE(Rows(Prefix + ".presents.csv"), 170u) << Program->Output();
    }

    std::unique_ptr<XServer> Server;
    std::unique_ptr<ChildProgram> Program;
    std::string Prefix;
};

// Nobody places the window: the server stays held from the window's first showing to the end.
TEST_F(HeldServerTest, AWindowManagerThatHoldsTheServerUntilTheWindowIsPlacedByHand)
{
    if (!WindowManager::Installed())
        GTEST_SKIP() << "twm is not installed; Tools/install-packages installs it";
    WindowManager manager(Server->Name());
    ASSERT_TRUE(manager.Running()) << "twm did not take the screen";
    Run();
    ExpectAWholeRun();
}

// Stopped once the program's window is drawn: the window's images do not wait for the server, nor
// does the end of the run. (The pacing view is left out: it finds the program's window on the
// server once a second, a round trip that a server stopped just before it would hold.)
TEST_F(HeldServerTest, AServerStoppedDuringTheRun)
{
    ASSERT_EQ(access("/usr/bin/xdotool", X_OK), 0) << "xdotool is missing; Tools/install-packages installs it";
    Run("0");
    bool shown = PollFor(Bound, [&] { return !Find("^Main Window - ").empty() || Program->Ends(0s); });
    ASSERT_TRUE(shown) << "the window did not appear\n" << Program->Output();
    Server->Hold(true);
    ExpectAWholeRun();
}

// The pacing view draws at every refresh: into a server that has stopped reading it sends no more
// once the server is behind, so that it never fills the connection and waits, and it closes without
// waiting for the server. Its refreshes come less than a second apart, within which it does not
// look for the program's window again.
TEST_F(HeldServerTest, ThePacingViewSendsNoMoreToAServerThatStoppedReading)
{
    ::Display* own = XOpenDisplay(Server->Name().c_str());
    ASSERT_NE(own, nullptr);
    ::Window beside = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 200, 100, 0, 0, 0);
    XMapWindow(own, beside);
    XSync(own, False);
    setenv("DISPLAY", Server->Name().c_str(), 1);
    EXPECT_EXIT(
        {
            alarm(10); // a view that waits for the server is ended here
            Host::HandleX11Errors();
            auto view = std::make_unique<Host::X11PacingView>();
            Host::PacingHistory history;
            Sim::TraceFigures totals;
            for (uint64_t n = 0; n < 200; ++n) {
                history.Add(Sim::RefreshRecord{n, Sim::BootCount + Sim::Ticks(n) * 45'000, uint32_t(n), true, {}},
                            totals);
                view->Draw(history, beside, 200 * 100, "HeldServerTest", 60.0);
                if (n == 0)
                    Server->Hold(true);
            }
            view.reset();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    Server->Hold(false);
    XCloseDisplay(own);
}

// A call of the host that waits for a stopped server's answer (a round trip; the host makes a few,
// such as a resize's new shared image) is the host's stall, not a hung program: after the host's
// limit the watchdog shuts the connection down, and the call's failure stops the run as the host's.
TEST(HeldServerDeathTest, AHostCallWaitingForAStoppedServerStopsTheRunAsTheHostsFailure)
{
    if (!XServer::Installed())
        GTEST_SKIP() << "Xvfb is not installed; Tools/install-packages installs it";
    XServer server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    std::string error;
    std::optional<Sim::Settings> settings = Sim::ParseSettings({{"PLAINPANE_SIM_CLOCK", "virtual"}}, error);
    ASSERT_TRUE(settings) << error;
    Sim::Machine machine(*settings, nullptr);
    EXPECT_EXIT(
        {
            ::Display* display = XOpenDisplay(server.Name().c_str());
            if (!display)
                std::exit(2);
            Host::HandleX11Errors();
            Host::BreakWhenHostStalls(ConnectionNumber(display));
            Host::StartWatchdog(machine, Host::WatchdogLimits{1, 2, 2});
            server.Hold(true);
            Host::HostWork waiting;
            XSync(display, False);
            std::exit(0);
        },
        testing::ExitedWithCode(71),
        "^simulator: host failure: the host's calls to the X server have not returned for 2 s: the server does not "
        "answer");
}

} // namespace
} // namespace HostTests
