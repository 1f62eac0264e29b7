// The demo's simulation: one object steered with the arrow keys, advancing in fixed ticks.
#include "Demo/BuildConfiguration.h"
#include "Engine/Platform/DemoApp.h"

#include <windows.h>

namespace {

constexpr double LeadTimeMs = 10.0;

// Down now, or pressed since the previous query.
bool Pressed(int virtualKey)
{
    return GetAsyncKeyState(virtualKey) != 0;
}

// +step when only `positive` is pressed, -step when only `negative` is, 0 for both or neither.
float Axis(bool negative, bool positive)
{
    if (positive == negative)
        return 0.0f;
    return positive ? TickStep : -TickStep;
}

} // namespace

void DemoApp::ReadInput()
{
    bool left = Pressed(VK_LEFT);
    bool right = Pressed(VK_RIGHT);
    bool up = Pressed(VK_UP);
    bool down = Pressed(VK_DOWN);
    SteeredObject.Velocity = Vector3{Axis(left, right), Axis(down, up), 0.0f};
    // The tick that follows still runs; the main loop ends when it takes the WM_QUIT.
    if (Pressed(VK_ESCAPE))
        PostQuitMessage(0);
}

void DemoApp::Tick()
{
    DemoObject& object = SteeredObject;
    object.PreviousPosition = object.Position;
    object.Position.x += object.Velocity.x;
    object.Position.y += object.Velocity.y;
    object.Position.z += object.Velocity.z;
}

double DemoApp::GetTickPeriod()
{
    return TickPeriodMs;
}

double DemoApp::GetLeadTime()
{
    return LeadTimeMs;
}
