// The screenshots the settings ask for with PLAINPANE_SIM_SCREENSHOT (what is on screen when the
// run ends) and PLAINPANE_SIM_PACING_SCREENSHOT (the pacing view then), as 8-bit RGB PNG files
// (neither shows alpha).
#pragma once

#include "Simulator/Display/Screen.h"
#include "Simulator/Host/HostWindow.h"

#include <string>

namespace Host {

// Writes R8G8B8A8 `image` to `path` without its alpha; `what` names it in the message when the
// file cannot be written, which is then said on standard error. False only then.
bool WritePng(const WindowImage& image, const std::string& path, const std::string& what);

// Writes the screen's image to `path`; when nothing was ever shown, or the file cannot be
// written, writes nothing and says so on standard error. False only when the file cannot be
// written.
bool WriteScreenshot(const Display::Screen& screen, const std::string& path);

} // namespace Host
