// The screenshot the settings ask for with PLAINPANE_SIM_SCREENSHOT: what is on screen when the
// run ends, as an 8-bit RGB PNG file (the display shows no alpha).
#pragma once

#include "Simulator/Display/Screen.h"

#include <string>

namespace Sim {

// Writes the screen's image to `path`; when nothing was ever shown, or the file cannot be
// written, writes nothing and says so on standard error. False only when the file cannot be
// written.
bool WriteScreenshot(const Display::Screen& screen, const std::string& path);

} // namespace Sim
