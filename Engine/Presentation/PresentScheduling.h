// Whether, and when, the frame just recorded is executed and presented.
#pragma once

#include "Engine/Presentation/FrameTarget.h"
#include "Engine/Presentation/RefreshClock.h"

#include <cstdint>

struct Presenter;
struct Renderer;

// What became of a frame: presented, dropped, or dropped as Late: its target refresh's time had
// come before the frame had to wait for the swap chain, so the program itself was too slow for it.
enum class FrameOutcome : uint8_t { Presented, Dropped, Late };

// What a frame's wait for the swap chain showed of the present before it: nothing, that it reached
// the screen before the refresh it aimed at, at that refresh or later, or after it although the
// program made it late (so that the program, not the GPU or the screen, made it miss its refresh).
enum class LastPresentSeen : uint8_t { Unknown, BeforeItsRefresh, AtItsRefreshOrLater, AfterItsRefresh };

// Waits for the swap chain in slices that end at predicted refreshes, never past the predicted time
// of the refresh that could still show the frame (its own, or its latest): a frame whose swap chain
// is not ready in time is dropped unexecuted. With `Restart` the frame replaces a late present at once, once that present
// has reached the screen; before, it waits as any other frame. A frame whose target belongs to an
// older numbering of the refreshes (the timing model was reset since it was chosen) is dropped.
// `presentedLate` is set when a present was made and returned at or after the target's predicted
// time. The refresh times are the timing model's, or those of `clock`. When `lastSeen` is given, it
// tells what the frame's wait for the swap chain showed of the present before.
FrameOutcome PresentFrame(const FrameTarget& frame, bool& presentedLate, LastPresentSeen* lastSeen = nullptr);
FrameOutcome PresentFrame(const FrameTarget& frame, bool& presentedLate, const RefreshClock& clock,
                          LastPresentSeen* lastSeen = nullptr);

// One slice of the wait for the swap chain, in whole milliseconds: the time left until the refresh
// it aims at, truncated, plus 1, so that a slice never ends before that time; 1 when no time is
// left or there is no prediction (NaN).
uint32_t WaitSliceMilliseconds(double remainingMilliseconds);

// Whether the frame's command list may run: only against the back buffers it was recorded for.
bool Executable(const Renderer& renderer, const Presenter& presenter);

// Executes the frame's command list and presents it; true when the swap chain took the present,
// even if reading its statistics afterwards failed: the frame is on its way to the screen.
bool ExecuteAndPresent(Renderer& renderer, Presenter& presenter, bool restart);
