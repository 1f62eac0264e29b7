// The model of the display's refresh timing: a period and a phase (the time of refresh index 0),
// both in clock ticks, each the plain running mean of its samples. Refresh n is predicted at
// phase + n x period. The period is seeded from the compositor after every reset and both are
// refined from the swap chain's frame statistics after every present.
#pragma once

#include "Engine/Presentation/Presenter.h"

#include <cstdint>

// The predicted time of refresh n in ticks, or NaN while the model has no estimate.
double PredictRefreshTime(Presenter* presenter, int32_t n);
// The same, and the period it is predicted with in `period` (NaN while the model has no estimate).
double PredictRefreshTime(Presenter* presenter, int32_t n, double& period);

// The index of the refresh under way at `now`, or -1 while the model has no estimate.
int32_t RefreshUnderWay(Presenter* presenter, int64_t now);

// Forgets every sample, seeds the period from the compositor and counts the reset in TimingResets:
// refresh indices taken before it mean nothing now, and whoever holds one forgets it.
void ResetTiming(Presenter* presenter);

// Folds one statistics record into the model. When the first sample after a reset turns out to come
// from the display's timing before a change, the model starts again from the next one, and counts
// that in TimingResets as a reset.
void UpdateTiming(Presenter* presenter, const DXGI_FRAME_STATISTICS& statistics);

// The index of the last refresh the statistics reported and its time in ticks; false while the
// model has no such refresh.
bool LastSyncRefresh(Presenter* presenter, int32_t& index, int64_t& time);
