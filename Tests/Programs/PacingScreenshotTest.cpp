// The pacing view's picture as PLAINPANE_SIM_PACING_SCREENSHOT writes it from a headless run in
// virtual time: the view's size, and the same bytes every time, so that the README's capture of
// the view can be made again by anyone.
#include "Tests/Programs/RunProgram.h"
#include "Tests/Support/TemporaryFolder.h"

#include "Simulator/Host/PacingPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

uint32_t BigEndian(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

TEST(PacingScreenshotTest, AVirtualRunWritesTheViewTheSameEveryTime)
{
    TestSupport::TemporaryFolder where("PacingScreenshot");
    std::string shots[2];
    for (int run = 0; run < 2; ++run) {
        std::string path = where.Path() + "/view" + std::to_string(run) + ".png";
        ProgramResult result = RunProgram(PLAINPANE16, {{"DURATION", "3.5s"},
                                                        {"SCRIPT", "1.5s stall 300; 2.5s refresh 144; 3s gpu-stall 40"},
                                                        {"PACING_SCREENSHOT", path}});
        ASSERT_EQ(result.Status, 0) << result.Errors;
        shots[run] = Read(path);
    }
    ASSERT_GT(shots[0].size(), 24u);
    EXPECT_EQ(shots[0].substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(shots[0], 16), Host::PacingPicture::Width);
    EXPECT_EQ(BigEndian(shots[0], 20), Host::PacingPicture::Height);
    EXPECT_TRUE(shots[0] == shots[1]) << "two runs wrote different pictures";
}

} // namespace
