// The keyboard: GetAsyncKeyState's "down" bit and its "pressed since the last query" bit, and
// SendInput, which types into the focus window's queue.
#include "Tests/Win32/Win32Fixture.h"

namespace Win32::Testing {
namespace {

using KeyboardTest = Win32Test;

UINT Type(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return SendInput(1, &input, sizeof input);
}

TEST_F(KeyboardTest, AKeyPressedAndReleasedBetweenQueriesShowsOnlyAsPressedSinceTheLastQuery)
{
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    Type(VK_LEFT, true);
    Type(VK_LEFT, false);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_LEFT)), 0x0001);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
}

TEST_F(KeyboardTest, AHeldKeyIsDownAtEveryQueryAndNewlyPressedAtTheFirst)
{
    Type(VK_UP, true);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_UP)), 0x8001);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_UP)), 0x8000);
    EXPECT_EQ(GetAsyncKeyState(VK_DOWN), 0) << "keys are independent";
    Type(VK_UP, false);
    EXPECT_EQ(GetAsyncKeyState(VK_UP), 0);
}

TEST_F(KeyboardTest, ScriptedKeysChangeTheStateWhenTheyHappen)
{
    Start({{"PLAINPANE_SIM_SCRIPT", "10ms key Right down; 40ms key Right up"}});
    Sleep(20);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RIGHT)), 0x8001);
    Sleep(40);
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), 0);
}

TEST_F(KeyboardTest, SentInputIsQueuedForTheFocusWindowOnly)
{
    EXPECT_EQ(Type(VK_ESCAPE, true), 1u);
    EXPECT_EQ(TakeAll(), std::vector<UINT>{}) << "with no focus window the input reaches no queue";
    HWND window = OpenWindow();
    Type(VK_ESCAPE, false);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_ESCAPE));
}

TEST_F(KeyboardTest, AWrongSizeOfInputFailsWithoutTyping)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_LEFT;
    EXPECT_EQ(SendInput(1, &input, sizeof input - 8), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
}

using KeyboardDeathTest = Win32Test;

TEST_F(KeyboardDeathTest, InputOutsideTheSubsetStopsTheRun)
{
    INPUT mouse{};
    mouse.type = INPUT_MOUSE;
    EXPECT_EXIT(SendInput(1, &mouse, sizeof mouse), testing::ExitedWithCode(69), "SendInput: input of type 0");
    INPUT unicode{};
    unicode.type = INPUT_KEYBOARD;
    unicode.ki.wScan = 'a';
    unicode.ki.dwFlags = KEYEVENTF_UNICODE;
    EXPECT_EXIT(SendInput(1, &unicode, sizeof unicode), testing::ExitedWithCode(69), "SendInput: keyboard flags 4");
}

} // namespace
} // namespace Win32::Testing
