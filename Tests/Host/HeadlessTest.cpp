// The program (Plainpane16) in real time without a window: it says once a second that it is alive,
// and Ctrl-C ends it with 0 and its summary, as the close box would.
#include "Tests/Host/ChildProgram.h"
#include "Tests/Host/Poll.h"

#include <gtest/gtest.h>

namespace HostTests {
namespace {

using namespace std::chrono_literals;

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(HeadlessTest, PrintsTheFiguresOnceASecondAndCtrlCEndsTheProgramWith0)
{
    ChildProgram program(PLAINPANE16, {{"PLAINPANE_SIM_DISPLAY", "headless"}});
    PollFor(10s, [&] { return Count(program.Output(), "simulator: running; ") >= 2 || program.Ends(0s); });
    ASSERT_GE(Count(program.Output(), "simulator: running; "), 2u) << program.Output();
    program.Interrupt();
    ASSERT_TRUE(program.Ends(10s)) << program.Output();
    EXPECT_EQ(program.ExitStatus(), 0) << program.Output();
    std::string output = program.Output();
    size_t summary = output.find("simulator: exit code 0; ");
    EXPECT_NE(summary, std::string::npos) << output;
    EXPECT_EQ(output.find("simulator: running; ", summary), std::string::npos) << output;
    // There is no window to close on the user's screen: the line says what the interrupt ends.
    EXPECT_NE(output.find("interrupted (Ctrl-C): ending the run as the close box would"), std::string::npos) << output;
}

} // namespace
} // namespace HostTests
