#include "Lab/JitterMargin.h"

#include <algorithm>
#include <cmath>

namespace {

// The bisection stops once it is this close, in errors.
constexpr double Precision = 1e-7;
// No normal error passes this many of itself in any run.
constexpr double FarthestErrors = 12.0;

// How often a normal error passes `errors` of itself.
double Passes(double errors)
{
    return 0.5 * std::erfc(errors / std::sqrt(2.0));
}

// The fewest errors that a normal error passes at most `chance` of the time; 0 when even no
// slack is that safe.
double ErrorsFor(double chance)
{
    if (Passes(0.0) <= chance)
        return 0.0;
    double low = 0.0;
    double high = FarthestErrors;
    while (high - low > Precision) {
        double middle = (low + high) / 2.0;
        (Passes(middle) > chance ? low : high) = middle;
    }
    return high;
}

} // namespace

void JitterMargin::AddError(double errorMs)
{
    double& slot = Errors[static_cast<size_t>(NextError)];
    Squares += errorMs * errorMs - (ErrorCount == ErrorCapacity ? slot * slot : 0.0);
    slot = errorMs;
    NextError = (NextError + 1) % ErrorCapacity;
    ErrorCount = std::min(ErrorCount + 1, ErrorCapacity);
    // Once round the ring, the running sum is taken afresh, so that rounding cannot gather.
    if (NextError == 0) {
        Squares = 0.0;
        for (double error : Errors)
            Squares += error * error;
    }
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
    return Passes(slackMs / error);
}

// The chance falls as the slack grows: the least slack whose expected loss is within the bound.
// Measured in errors, that slack depends on the refresh period alone.
double JitterMargin::MarginMs(double refreshMs) const
{
    double error = ErrorMs();
    if (!(error > 0.0))
        return 0.0;
    if (refreshMs != MultipleFor) {
        MultipleFor = refreshMs;
        Multiple = ErrorsFor(MaxExpectedLossMs / refreshMs);
    }
    return Multiple * error;
}
