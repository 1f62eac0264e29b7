#include "Engine/Presentation/FrameLoop.h"

#include "Engine/Presentation/Presenter.h"
#include "Engine/Renderer/Renderer.h"

void BeginFrame()
{
    Renderer& renderer = *GlobalRenderer;
    renderer.FrameAllocator.Memory.Used = 0;
    RetryFailedResize(renderer.Presenter);
}
