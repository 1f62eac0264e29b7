// Fail points: platform calls that a setting makes fail, to show what the program does then.
// Each layer declares the calls it can fail; a setting naming any other call stops the run before
// the program starts.
#pragma once

#include "Simulator/Machine/Settings.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Sim {

class FailPoints {
public:
    explicit FailPoints(std::vector<FailPoint> points);

    void Declare(std::initializer_list<const char*> calls);

    // Every configured fail point names a declared call; otherwise `error` names the first that
    // does not, with the calls that can fail.
    bool Check(std::string& error) const;

    // Counts this call of `call` and says whether it is to fail. Every platform call that can fail
    // asks, so it neither allocates nor copies the name.
    bool Hit(std::string_view call);

private:
    std::vector<FailPoint> Points;
    std::map<std::string, uint32_t, std::less<>> Declared; // each call with the times it was made
};

} // namespace Sim
