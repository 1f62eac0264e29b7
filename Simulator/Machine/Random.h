// The machine's one source of randomness, seeded by a setting. Written out here rather than taken
// from <random>, whose distributions may differ between standard libraries: the same seed must give
// the same run everywhere.
#pragma once

#include <cstdint>

namespace Sim {

class Random {
public:
    explicit Random(uint64_t seed);

    uint64_t Next();   // uniformly distributed 64 bits (xoshiro256**)
    double Uniform();  // in [0, 1)
    double Gaussian(); // standard normal (Box-Muller)

private:
    uint64_t State[4];
    bool HasSpare = false;
    double Spare = 0.0;
};

} // namespace Sim
