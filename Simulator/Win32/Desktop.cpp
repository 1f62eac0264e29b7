#include "Simulator/Win32/Desktop.h"

#include "Simulator/Machine/Fatal.h"

#include <cmath>
#include <string>

namespace Win32 {

namespace {

bool IsAtom(LPCWSTR nameOrAtom)
{
    return reinterpret_cast<uintptr_t>(nameOrAtom) <= 0xFFFF;
}

} // namespace

ATOM Desktop::Register(const WNDCLASSEXW& description, DWORD& error)
{
    if (FindClass(description.lpszClassName)) {
        error = ERROR_CLASS_ALREADY_EXISTS;
        return 0;
    }
    if (Classes.size() >= MaxClasses)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   "RegisterClassExW: more than " + std::to_string(MaxClasses) + " window classes");
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->Atom = static_cast<ATOM>(FirstClassAtom + Classes.size());
    windowClass->Name = description.lpszClassName;
    windowClass->Procedure = description.lpfnWndProc;
    windowClass->Instance = description.hInstance;
    Classes.push_back(std::move(windowClass));
    return Classes.back()->Atom;
}

const WindowClass* Desktop::FindClass(LPCWSTR nameOrAtom) const
{
    if (!nameOrAtom)
        return nullptr;
    for (const auto& windowClass : Classes) {
        if (IsAtom(nameOrAtom) ? windowClass->Atom == reinterpret_cast<uintptr_t>(nameOrAtom)
                               : windowClass->Name == nameOrAtom)
            return windowClass.get();
    }
    return nullptr;
}

Window& Desktop::Add(const Window& window)
{
    if (Live.size() >= MaxWindows)
        Sim::Fatal(Sim::ExitCode::OutsideSubset,
                   "CreateWindowExW: more than " + std::to_string(MaxWindows) + " windows");
    All.push_back(std::make_unique<Window>(window));
    Window& added = *All.back();
    added.Handle = reinterpret_cast<HWND>(NextHandle);
    NextHandle += 4;
    Live[reinterpret_cast<uintptr_t>(added.Handle)] = &added;
    return added;
}

Window* Desktop::Find(HWND handle) const
{
    auto found = Live.find(reinterpret_cast<uintptr_t>(handle));
    return found == Live.end() ? nullptr : found->second;
}

void Desktop::Forget(HWND handle)
{
    Live.erase(reinterpret_cast<uintptr_t>(handle));
    if (Foreground == handle)
        Foreground = nullptr;
}

Window* Desktop::MainWindow() const
{
    return Live.empty() ? nullptr : Live.begin()->second;
}

Window* Desktop::Successor(const Window& leaving) const
{
    for (const auto& [handle, window] : Live)
        if (window != &leaving && window->Visible && !window->Minimized && !window->Destroying &&
            window->Thread == leaving.Thread)
            return window;
    return nullptr;
}

LRESULT Desktop::Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Nesting >= MaxNesting)
        Sim::Fatal(Sim::ExitCode::OutsideSubset, "window messages nested more than " + std::to_string(MaxNesting) +
                                                     " deep (message " + std::to_string(message) + ")");
    if (Watcher)
        Watcher(MessageEvent{window.Handle, message, wParam, lParam, false});
    ++Nesting;
    LRESULT result = window.Class->Procedure(window.Handle, message, wParam, lParam);
    --Nesting;
    return result;
}

RECT Desktop::ScreenRect() const
{
    return RECT{0, 0, static_cast<LONG>(std::lround(ScreenWidth * Scale)),
                static_cast<LONG>(std::lround(ScreenHeight * Scale))};
}

} // namespace Win32
