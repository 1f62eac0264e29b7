#include "Lab/JitterMargin.h"

#include <algorithm>
#include <cmath>

namespace {

// The bisection of the margin stops once it is this close.
constexpr double MarginPrecisionMs = 1e-6;
// No normal error passes this many of itself in any run.
constexpr double FarthestErrors = 12.0;

} // namespace

void JitterMargin::AddError(double errorMs)
{
    Errors[static_cast<size_t>(NextError)] = errorMs;
    NextError = (NextError + 1) % ErrorCapacity;
    ErrorCount = std::min(ErrorCount + 1, ErrorCapacity);
    Squares = 0.0;
    for (int32_t k = 0; k < ErrorCount; ++k)
        Squares += Errors[static_cast<size_t>(k)] * Errors[static_cast<size_t>(k)];
}

// The correction rises by the miss and falls by the chance of one: it stays where the misses that
// come are as many as the expected.
void JitterMargin::AddJudgement(double slackMs, bool missed)
{
    double chance = MissChance(slackMs);
    Scale = std::clamp(Scale + CorrectionStep * ((missed ? 1.0 : 0.0) - chance), MinCorrection, MaxCorrection);
}

double JitterMargin::ErrorMs() const
{
    return ErrorCount > 0 ? Scale * std::sqrt(Squares / ErrorCount) : 0.0;
}

double JitterMargin::MissChance(double slackMs) const
{
    double error = ErrorMs();
    if (!(error > 0.0))
        return slackMs > 0.0 ? 0.0 : 1.0;
    return 0.5 * std::erfc(slackMs / (error * std::sqrt(2.0)));
}

// The chance falls as the slack grows: the least slack whose expected loss is within the bound.
double JitterMargin::MarginMs(double refreshMs) const
{
    double error = ErrorMs();
    if (!(error > 0.0) || MissChance(0.0) * refreshMs <= MaxExpectedLossMs)
        return 0.0;
    double low = 0.0;
    double high = FarthestErrors * error;
    while (high - low > MarginPrecisionMs) {
        double middle = (low + high) / 2.0;
        (MissChance(middle) * refreshMs > MaxExpectedLossMs ? low : high) = middle;
    }
    return high;
}
