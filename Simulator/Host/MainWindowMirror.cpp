#include "Simulator/Host/MainWindowMirror.h"

#include "Simulator/Host/Watchdog.h"

#include <algorithm>
#include <cstdio>

namespace Host {

namespace {

// Titles are UTF-32 here (wchar_t); the host takes UTF-8. What is not a character becomes U+FFFD.
std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t unit : text) {
        auto c = static_cast<uint32_t>(unit);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)),
                    char(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

// "Main Window - Plainpane16, simulated 60 Hz": the program's own title first, then what the host
// adds, so that several runs side by side can be told apart.
std::string HostTitle(const std::wstring& title, const std::string& application, double rateHz)
{
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", rateHz);
    return Utf8(title) + " - " + application + ", simulated " + rate + " Hz";
}

uint32_t Side(LONG size)
{
    return static_cast<uint32_t>(std::max<LONG>(size, 0));
}

// A minimized window shows the size it will have again: the host window keeps it meanwhile.
WindowLook LookOf(Win32::System& win32, const Win32::Window* window, const std::string& application, double rateHz)
{
    if (!window)
        return WindowLook{};
    WindowLook look{HostTitle(window->Title, application, rateHz), Side(window->ClientWidth()),
                    Side(window->ClientHeight()), window->Visible && !window->Destroying, window->Minimized};
    if (window->Minimized) {
        RECT client = Win32::ClientInside(window->Normal, win32.Windows.FrameOf(*window));
        look.ClientWidth = Side(client.right - client.left);
        look.ClientHeight = Side(client.bottom - client.top);
    }
    return look;
}

} // namespace

MainWindowMirror::MainWindowMirror(Win32::System& win32, Display::System& display, HostWindow& window,
                                   std::string application)
    : TheWin32(win32), TheDisplay(display), Host(window), Application(std::move(application))
{
    display.Screen.Observe([this](const Sim::RefreshRecord& refresh, const Display::Screen& screen) {
        Refreshed(refresh, screen.Image());
    });
}

void MainWindowMirror::Refreshed(const Sim::RefreshRecord& refresh, const Display::ScreenImage& image)
{
    HostWork following;
    Host.Follow(LookOf(TheWin32, TheWin32.Windows.MainWindow(), Application, TheDisplay.Monitor.RateHz()));
    Host.Show(WindowImage{image.Pixels, image.Width, image.Height, image.RowPitch}, refresh.New);
}

// The host window reports its new size also when it only follows the program's own resizing; the
// program then has that size already and hears nothing.
void MainWindowMirror::Input(const Sim::ScriptEvent& event)
{
    const Win32::Window* window = TheWin32.Windows.MainWindow();
    if (event.Verb == Sim::ScriptVerb("resize") && window && window->ClientWidth() == event.Width &&
        window->ClientHeight() == event.Height)
        return;
    TheWin32.Machine.Inject(event);
}

} // namespace Host
