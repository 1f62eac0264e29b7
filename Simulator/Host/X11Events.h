// Handing an X connection's events to the machine, as the host's windows do when the real clock
// finds their connection readable. Only Xlib files include this header.
#pragma once

#include <X11/Xlib.h>

namespace Host {

// More events than this in one go are left for the next take, so that a flood of them cannot hold
// the machine up.
constexpr int MaxEventsPerTake = 1000;

// The connection's descriptor, and whether it holds events already read from it.
inline int Descriptor(::Display* connection)
{
    return ConnectionNumber(connection);
}

inline bool Buffered(::Display* connection)
{
    return XQLength(connection) > 0;
}

// Every event that has arrived, up to the bound, each to `receive`.
template <typename Receive>
void TakeEvents(::Display* connection, Receive receive)
{
    for (int n = 0; n < MaxEventsPerTake && XPending(connection) > 0; ++n) {
        XEvent event;
        XNextEvent(connection, &event);
        receive(event);
    }
}

} // namespace Host
