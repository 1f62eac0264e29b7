#include "Simulator/Machine/Random.h"

#include <cmath>

namespace Sim {

namespace {

uint64_t SplitMix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(uint64_t seed)
{
    for (uint64_t& word : State)
        word = SplitMix(seed);
}

uint64_t Random::Next()
{
    uint64_t result = RotateLeft(State[1] * 5, 7) * 9;
    uint64_t t = State[1] << 17;
    State[2] ^= State[0];
    State[3] ^= State[1];
    State[1] ^= State[2];
    State[0] ^= State[3];
    State[2] ^= t;
    State[3] = RotateLeft(State[3], 45);
    return result;
}

double Random::Uniform()
{
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double Random::Gaussian()
{
    if (HasSpare) {
        HasSpare = false;
        return Spare;
    }
    double u = 1.0 - Uniform(); // in (0, 1]: the logarithm stays finite
    double v = Uniform();
    double radius = std::sqrt(-2.0 * std::log(u));
    double angle = 2.0 * 3.14159265358979323846 * v;
    Spare = radius * std::sin(angle);
    HasSpare = true;
    return radius * std::cos(angle);
}

} // namespace Sim
