#include "Tests/Conformance/Record.h"

#include <cstdio>
#include <cstdlib>

namespace Conformance {

int CreationMarker = 0;

namespace {

HWND Windows[4] = {};
Role Pending = Role::None;
bool Recording = false;
int DefaultDepth = 0;
std::vector<Recorded> Log;

// A log longer than this means a case has run away (a message that keeps coming).
constexpr size_t MaxLog = 1000;

Role RoleOf(HWND window)
{
    if (!window)
        return Role::None;
    for (Role role : {Role::W1, Role::W2})
        if (Windows[static_cast<int>(role)] == window)
            return role;
    return Role::Other;
}

std::string Format(const char* format, long long a, long long b = 0, long long c = 0, long long d = 0, long long e = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return text;
}

std::string Other(WPARAM handle)
{
    return "other=" + RoleName(RoleOf(reinterpret_cast<HWND>(handle)));
}

std::string WindowPosition(LPARAM lParam)
{
    const WINDOWPOS& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
    return Format("flags=0x%llx pos=%lld,%lld size=%lldx%lld", position.flags, position.x, position.y, position.cx,
                  position.cy);
}

std::string Creation(LPARAM lParam)
{
    const CREATESTRUCTW& create = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
    std::string params = create.lpCreateParams == &CreationMarker ? "params=ours" : "params=other";
    return params + Format(" style=0x%llx ex=0x%llx size=%lldx%lld", static_cast<DWORD>(create.style), create.dwExStyle,
                           create.cx, create.cy);
}

std::string CalcSize(WPARAM wParam, LPARAM lParam)
{
    const RECT& rect = wParam ? reinterpret_cast<const NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                              : *reinterpret_cast<const RECT*>(lParam);
    return Format("calc=%lld size=%lldx%lld", wParam ? 1 : 0, rect.right - rect.left, rect.bottom - rect.top);
}

// Only the parameters that a table may check; pointers and handles of the system's own objects
// (device contexts, regions) differ everywhere and are left out.
std::string Details(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
        return WindowPosition(lParam);
    case WM_NCCREATE:
    case WM_CREATE:
        return Creation(lParam);
    case WM_NCCALCSIZE:
        return CalcSize(wParam, lParam);
    case WM_SIZE:
        return Format("type=%lld client=%lldx%lld", wParam, LOWORD(lParam), HIWORD(lParam));
    case WM_MOVE:
        return Format("client=%lld,%lld", static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case WM_ACTIVATE:
        return Format("state=%lld minimized=%lld ", LOWORD(wParam), HIWORD(wParam)) +
               Other(static_cast<WPARAM>(lParam));
    case WM_NCACTIVATE:
    case WM_ACTIVATEAPP:
        return Format("active=%lld", wParam ? 1 : 0);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return Other(wParam);
    case WM_SHOWWINDOW:
        return Format("show=%lld status=%lld", wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
        return Format("key=0x%llx", wParam);
    case WM_QUIT:
        return Format("code=%lld", static_cast<int>(wParam));
    case WM_SYSCOMMAND:
        return Format("command=0x%llx", wParam & 0xFFF0);
    default:
        if (message >= WM_USER && message < WM_USER + 0x100)
            return Format("wParam=%lld lParam=%lld", wParam, lParam);
        return "";
    }
}

void Append(Recorded entry)
{
    if (Log.size() >= MaxLog) {
        std::printf("FAIL (runaway): more than %zu messages in one case\n", MaxLog);
        std::fflush(stdout);
        std::exit(3);
    }
    Log.push_back(std::move(entry));
}

} // namespace

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Pending != Role::None && RoleOf(window) == Role::Other) {
        Windows[static_cast<int>(Pending)] = window;
        Pending = Role::None;
    }
    if (Recording)
        Append(Recorded{RoleOf(window), message, DefaultDepth > 0, false, Details(message, wParam, lParam)});
    ++DefaultDepth;
    LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    --DefaultDepth;
    return result;
}

void ExpectWindow(Role role)
{
    Pending = role;
}

HWND WindowOf(Role role)
{
    return Windows[static_cast<int>(role)];
}

void ForgetWindows()
{
    for (HWND& window : Windows)
        window = nullptr;
}

void StartRecording()
{
    Log.clear();
    Recording = true;
}

void StopRecording()
{
    Recording = false;
}

std::vector<Recorded> TakeLog()
{
    std::vector<Recorded> taken;
    taken.swap(Log);
    return taken;
}

void RecordPeeked(const MSG& message)
{
    if (Recording)
        Append(Recorded{RoleOf(message.hwnd), message.message, false, true,
                        Details(message.message, message.wParam, message.lParam)});
}

std::string MessageName(UINT message)
{
    struct Name {
        UINT Message;
        const char* Text;
    };
    static constexpr Name Names[] = {
        {0x0001, "WM_CREATE"},
        {0x0002, "WM_DESTROY"},
        {0x0003, "WM_MOVE"},
        {0x0005, "WM_SIZE"},
        {0x0006, "WM_ACTIVATE"},
        {0x0007, "WM_SETFOCUS"},
        {0x0008, "WM_KILLFOCUS"},
        {0x000F, "WM_PAINT"},
        {0x0010, "WM_CLOSE"},
        {0x0012, "WM_QUIT"},
        {0x0013, "WM_QUERYOPEN"},
        {0x0014, "WM_ERASEBKGND"},
        {0x0018, "WM_SHOWWINDOW"},
        {0x001C, "WM_ACTIVATEAPP"},
        {0x0020, "WM_SETCURSOR"},
        {0x0024, "WM_GETMINMAXINFO"},
        {0x0046, "WM_WINDOWPOSCHANGING"},
        {0x0047, "WM_WINDOWPOSCHANGED"},
        {0x007F, "WM_GETICON"},
        {0x0081, "WM_NCCREATE"},
        {0x0082, "WM_NCDESTROY"},
        {0x0083, "WM_NCCALCSIZE"},
        {0x0084, "WM_NCHITTEST"},
        {0x0085, "WM_NCPAINT"},
        {0x0086, "WM_NCACTIVATE"},
        {0x0100, "WM_KEYDOWN"},
        {0x0101, "WM_KEYUP"},
        {0x0102, "WM_CHAR"},
        {0x0112, "WM_SYSCOMMAND"},
        {0x0200, "WM_MOUSEMOVE"},
        {0x0219, "WM_DEVICECHANGE"},
        {0x0281, "WM_IME_SETCONTEXT"},
        {0x0282, "WM_IME_NOTIFY"},
        {0x0285, "WM_IME_SELECT"},
        {0x030F, "WM_QUERYNEWPALETTE"},
    };
    for (const Name& name : Names)
        if (name.Message == message)
            return name.Text;
    if (message >= WM_USER && message < WM_USER + 0x100)
        return Format("WM_USER+%lld", message - WM_USER);
    return Format("0x%04llx", message);
}

std::string RoleName(Role role)
{
    static const char* const Names[] = {"none", "W1", "W2", "?"};
    return Names[static_cast<int>(role)];
}

std::string Describe(const Recorded& entry)
{
    std::string text = entry.Peeked ? "peek " : "";
    text += RoleName(entry.Window) + " " + (entry.Nested ? "(in default) " : "") + MessageName(entry.Message);
    return entry.Details.empty() ? text : text + " " + entry.Details;
}

} // namespace Conformance
