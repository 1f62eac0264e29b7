// Whether, and when, the frame just recorded is executed and presented.
#pragma once

#include "Engine/Presentation/FrameTarget.h"

#include <cstdint>

// Waits for the swap chain in slices that end at predicted refreshes, never past the predicted time
// of the refresh that could still show the frame: a frame whose swap chain is not ready in time is
// dropped unexecuted. With `Restart` the frame replaces a late present at once. A frame whose target
// belongs to an older numbering of the refreshes (the timing model was reset since it was chosen)
// is dropped. `presentedLate` is set when a present was made and returned at or after the
// target's predicted time.
void PresentFrame(const FrameTarget& frame, bool& presentedLate);

// One slice of the wait for the swap chain, in whole milliseconds: the time left until the refresh
// it aims at, truncated, plus 1, so that a slice never ends before that time; 1 when no time is
// left or there is no prediction (NaN).
uint32_t WaitSliceMilliseconds(double remainingMilliseconds);
