// Tables of expected message sequences, and the comparison of a table with what was recorded.
//
// An entry names the window, the message, whether it arrives inside default handling, and the
// parameters that matter as "name=value" words, each of which the recorded message must carry.
// An entry marked Optional may be missing: it is one that only one of the implementations that the
// tables run on sends (Wine or the simulator), and that the program never depends on.
#pragma once

#include "Tests/Conformance/Record.h"

#include <string>
#include <vector>

namespace Conformance {

enum EntryFlags : unsigned {
    Direct = 0,
    Nested = 1,   // inside DefWindowProcW of an earlier message
    Optional = 2, // may be absent
    Peeked = 4,   // taken from the queue by the case's own PeekMessageW
};

struct Expected {
    Role Window;
    UINT Message;
    unsigned Flags;
    const char* Details;
};

// Empty when the log follows the table; otherwise the first difference.
std::string Compare(const std::vector<Expected>& table, const std::vector<Recorded>& log);

} // namespace Conformance
