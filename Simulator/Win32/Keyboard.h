// The machine's keyboard: which keys are down, and which went down since the program last asked.
#pragma once

#include "Simulator/Machine/Time.h"

#include <windows.h>

#include <array>
#include <optional>

namespace Win32 {

class Keyboard {
public:
    void Press(int virtualKey);
    void Release(int virtualKey);
    bool IsDown(int virtualKey) const;
    // GetAsyncKeyState's answer at `at`: 0x8000 while down, bit 0 when pressed since the last
    // query, which this clears.
    SHORT Query(int virtualKey, Sim::Ticks at);
    // When the program last asked, for the age of the input a frame is drawn from.
    std::optional<Sim::Ticks> LastQuery() const { return LastQueryTime; }

    // Virtual-key codes run from 1 to 255.
    static constexpr int VirtualKeyCount = 256;

private:
    std::array<bool, VirtualKeyCount> Down{};
    std::array<bool, VirtualKeyCount> PressedSinceQuery{};
    std::optional<Sim::Ticks> LastQueryTime;
};

// The keyboard message's lParam for a key going down or up: repeat count 1, the key's scan code,
// the extended-key flag for arrows, the previous state and the transition state.
LPARAM KeyMessageParameter(int virtualKey, bool down);

} // namespace Win32
