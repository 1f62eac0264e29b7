// What reaches the program from outside: the keyboard, the close box, the user moving, sizing,
// minimizing, restoring and switching windows, a WM_QUIT from elsewhere, and a busy CPU. The machine's script and its end of
// run drive these; keyboard messages are posted, the rest is sent to the thread and delivered when
// it next takes sent messages.
#pragma once

namespace Win32 {

class System;

void HandleSystemInput(System& system);

// The input message and key state of one key going down or up, as the keyboard delivers it.
void DeliverKey(System& system, int virtualKey, bool down);

} // namespace Win32
