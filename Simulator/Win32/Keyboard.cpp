#include "Simulator/Win32/Keyboard.h"

namespace Win32 {

namespace {

bool InRange(int virtualKey)
{
    return virtualKey > 0 && virtualKey < Keyboard::VirtualKeyCount;
}

} // namespace

void Keyboard::Press(int virtualKey)
{
    if (!InRange(virtualKey))
        return;
    Down[virtualKey] = true;
    PressedSinceQuery[virtualKey] = true;
}

void Keyboard::Release(int virtualKey)
{
    if (InRange(virtualKey))
        Down[virtualKey] = false;
}

bool Keyboard::IsDown(int virtualKey) const
{
    return InRange(virtualKey) && Down[virtualKey];
}

SHORT Keyboard::Query(int virtualKey, Sim::Ticks at)
{
    LastQueryTime = at;
    if (!InRange(virtualKey))
        return 0;
    SHORT state = static_cast<SHORT>((Down[virtualKey] ? 0x8000 : 0) | (PressedSinceQuery[virtualKey] ? 1 : 0));
    PressedSinceQuery[virtualKey] = false;
    return state;
}

LPARAM KeyMessageParameter(int virtualKey, bool down)
{
    struct ScanCode {
        int Key;
        LPARAM Code;
        bool Extended;
    };
    static constexpr ScanCode Codes[] = {
        {VK_ESCAPE, 0x01, false}, {VK_LEFT, 0x4B, true}, {VK_RIGHT, 0x4D, true},
        {VK_UP, 0x48, true},      {VK_DOWN, 0x50, true},
    };
    LPARAM parameter = 1;
    for (const ScanCode& code : Codes)
        if (code.Key == virtualKey)
            parameter |= (code.Code << 16) | (code.Extended ? (LPARAM(1) << 24) : 0);
    if (!down)
        parameter |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return parameter;
}

} // namespace Win32
