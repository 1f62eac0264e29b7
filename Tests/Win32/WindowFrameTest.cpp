// The non-client frame follows the styles and the display scale, and the program's MoveWindow
// arithmetic gives a client area of exactly 512 x 512 whatever the frame.
#include "Tests/Win32/Win32Fixture.h"

#include "Tests/Support/CaseName.h"

namespace Win32::Testing {
namespace {

class ScaledFrameTest : public Win32Test, public testing::WithParamInterface<const char*> {};

TEST_P(ScaledFrameTest, TheProgramsArithmeticGivesA512By512ClientArea)
{
    Start({{"PLAINPANE_SIM_DPI_SCALE", GetParam()}});
    HWND window = OpenWindow();
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 512);
    EXPECT_EQ(client.bottom, 512);
    RECT adjusted{0, 0, 512, 512};
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_OVERLAPPEDWINDOW);
    EXPECT_EQ(outer.right - outer.left, adjusted.right - adjusted.left) << "the frame and AdjustWindowRectEx disagree";
    EXPECT_EQ(outer.bottom - outer.top, adjusted.bottom - adjusted.top) << "the frame and AdjustWindowRectEx disagree";
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledFrameTest, testing::Values("1", "1.25", "1.5", "2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return "Scale" + TestSupport::CaseNameOf(info.param);
                         });

struct FrameCase {
    const char* Scale;
    DWORD Style;
    DWORD ExStyle;
    RECT Borders; // left, top, right, bottom
};

void PrintTo(const FrameCase& frame, std::ostream* out)
{
    *out << std::hex << "scale " << frame.Scale << ", style 0x" << frame.Style << ", extended style 0x"
         << frame.ExStyle;
}

class FrameTest : public Win32Test, public testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, BordersFollowTheStylesAndTheScale)
{
    Start({{"PLAINPANE_SIM_DPI_SCALE", GetParam().Scale}});
    RECT rect{100, 100, 200, 200};
    AdjustWindowRectEx(&rect, GetParam().Style, FALSE, GetParam().ExStyle);
    const RECT& borders = GetParam().Borders;
    EXPECT_EQ(100 - rect.left, borders.left);
    EXPECT_EQ(100 - rect.top, borders.top);
    EXPECT_EQ(rect.right - 200, borders.right);
    EXPECT_EQ(rect.bottom - 200, borders.bottom);
}

// At scale 1 the program's window has the frame that Wine gives it: 6, 25, 6, 6.
INSTANTIATE_TEST_SUITE_P(Styles, FrameTest,
                         testing::Values(FrameCase{"1", WS_OVERLAPPEDWINDOW, WS_EX_OVERLAPPEDWINDOW, {6, 25, 6, 6}},
                                         FrameCase{"1", WS_OVERLAPPEDWINDOW, 0, {4, 23, 4, 4}},
                                         FrameCase{"1", WS_CAPTION | WS_SYSMENU, 0, {3, 22, 3, 3}},
                                         FrameCase{"1", WS_POPUP, 0, {0, 0, 0, 0}},
                                         FrameCase{"2", WS_OVERLAPPEDWINDOW, WS_EX_OVERLAPPEDWINDOW, {12, 50, 12, 12}},
                                         FrameCase{"2", WS_POPUP, WS_EX_CLIENTEDGE, {4, 4, 4, 4}}),
                         TestSupport::PrintedName());

TEST(FrameDeathTest, AStyleOutsideTheSubsetStopsTheRun)
{
    auto session = TestSupport::StartSession();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"Child";
    RegisterClassExW(&windowClass);
    EXPECT_EXIT(
        CreateWindowExW(0, L"Child", L"", 0x40000000 /* WS_CHILD */, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        testing::ExitedWithCode(69), "CreateWindowExW: window style bits 1073741824 is outside the simulated subset");
}

} // namespace
} // namespace Win32::Testing
