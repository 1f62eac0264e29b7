// Where present scheduling takes the display's refresh times from: the timing model's predictions,
// unless a main loop keeps a model of its own and hands it over.
#pragma once

#include "Engine/Presentation/TimingModel.h"

#include <cstdint>

class RefreshClock {
public:
    virtual ~RefreshClock() = default;
    // The predicted time of refresh n in clock ticks, or NaN without an estimate.
    virtual double Predict(int32_t n) const = 0;
    // The index of the refresh under way at `now`, or -1 without an estimate.
    virtual int32_t UnderWay(int64_t now) const = 0;
};

// The timing model's refresh times.
class ModelClock final : public RefreshClock {
public:
    explicit ModelClock(Presenter& presenter) : Model(presenter) {}
    double Predict(int32_t n) const override { return PredictRefreshTime(&Model, n); }
    int32_t UnderWay(int64_t now) const override { return RefreshUnderWay(&Model, now); }

private:
    Presenter& Model;
};
