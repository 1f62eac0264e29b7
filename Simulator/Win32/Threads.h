// The state Win32 keeps per thread: its id, its last-error value, its message queue and its
// active and focus windows. The program runs on one thread; a test may start a second.
#pragma once

#include "Simulator/Win32/MessageQueue.h"

#include <windows.h>

#include <map>
#include <memory>
#include <thread>

namespace Win32 {

struct ThreadState {
    DWORD Id = 0;
    DWORD LastError = 0;
    MessageQueue Queue;
    HWND Active = nullptr;
    HWND Focus = nullptr;
};

class ThreadTable {
public:
    ThreadState& Current(); // the calling thread's, made on its first call
    ThreadState* Find(DWORD id);

private:
    std::map<std::thread::id, std::unique_ptr<ThreadState>> States;
    DWORD NextId = 0x1A2C;
};

} // namespace Win32
