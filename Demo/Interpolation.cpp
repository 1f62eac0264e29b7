// The render item of each frame: the steered object's position blended between its last two ticks.
//
// Every operation here rounds to single precision on its own: this file is compiled without
// floating-point contraction, so that no product is fused into an addition.
#include "Demo/Interpolation.h"
#include "Engine/Memory/Allocate.h"
#include "Engine/Platform/DemoApp.h"
#include "Engine/Renderer/RenderItem.h"
#include "Engine/Renderer/Renderer.h"

float Blend(float a, float b, float t)
{
    if (!(a * b > 0.0f))
        return (1.0f - t) * a + t * b;
    if (t == 1.0f)
        return b;
    float c = (b - a) * t + a;
    // Below 1 the result never passes b, above 1 it never falls short of it; b is taken when c
    // equals it or is not a number.
    if ((t < 1.0f) == (b > a))
        return c < b ? c : b;
    return c > b ? c : b;
}

void DemoApp::Interpolate(float alpha)
{
    const DemoObject& object = SteeredObject;
    float x = Blend(object.PreviousPosition.x, object.Position.x, alpha);
    float y = Blend(object.PreviousPosition.y, object.Position.y, alpha);
    float z = Blend(object.PreviousPosition.z, object.Position.z, alpha);
    RenderItem* item = AllocateObject<RenderItem>(GlobalRenderer->FrameAllocator);
    if (!item)
        return; // the frame has no item; nothing is reported
    item->x = x;
    item->y = y;
    item->z = z;
}
