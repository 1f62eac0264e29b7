// ResizeBuffers and the buffers: refused while the program holds one, remade at the window's
// client size, while presents queued before it still reach the screen from their old buffers.
#include "Tests/Support/SwapChainFixture.h"

#include "Simulator/D3D12/Resource.h"

namespace {

class ResizeTest : public SwapChainTest {
protected:
    HRESULT Resize()
    {
        return Chain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT);
    }
    DXGI_MODE_DESC BufferDesc()
    {
        DXGI_SWAP_CHAIN_DESC desc{};
        EXPECT_EQ(Chain->GetDesc(&desc), S_OK);
        return desc.BufferDesc;
    }
};

TEST_F(ResizeTest, BuffersHaveTheClientSizeOfTheWindow)
{
    Start();
    EXPECT_EQ(BufferDesc().Width, 512u);
    EXPECT_EQ(BufferDesc().Height, 512u);
    ID3D12Resource* buffer = nullptr;
    ASSERT_EQ(Chain->GetBuffer(1, IID_PPV_ARGS(&buffer)), S_OK);
    auto& resource = dynamic_cast<D3D12::Resource&>(*buffer);
    EXPECT_EQ(resource.Desc.Width, 512u);
    EXPECT_EQ(resource.Bytes.size(), 512u * 512u * 4u);
    ID3D12Resource* outside = nullptr;
    EXPECT_EQ(Chain->GetBuffer(2, IID_PPV_ARGS(&outside)), DXGI_ERROR_INVALID_CALL);
}

TEST_F(ResizeTest, ResizeIsRefusedWhileTheProgramHoldsABuffer)
{
    Start();
    ID3D12Resource* buffer = nullptr;
    ASSERT_EQ(Chain->GetBuffer(0, IID_PPV_ARGS(&buffer)), S_OK);
    buffer->AddRef();
    SetClientSize(Window, 800, 600);
    EXPECT_EQ(Resize(), DXGI_ERROR_INVALID_CALL);
    buffer->Release();
    EXPECT_EQ(Resize(), DXGI_ERROR_INVALID_CALL) << "one reference is still held";
    buffer->Release();
    ASSERT_EQ(Resize(), S_OK);
    EXPECT_EQ(BufferDesc().Width, 800u);
    EXPECT_EQ(BufferDesc().Height, 600u);
}

TEST_F(ResizeTest, PresentsQueuedBeforeAResizeStillReachTheScreen)
{
    Start();
    ID3D12Resource* buffer = nullptr;
    ASSERT_EQ(Chain->GetBuffer(0, IID_PPV_ARGS(&buffer)), S_OK);
    auto& old = dynamic_cast<D3D12::Resource&>(*buffer);
    buffer->Release();
    ASSERT_TRUE(Ready());
    ASSERT_EQ(Present(), S_OK);
    EXPECT_EQ(Chain->GetCurrentBackBufferIndex(), 1u);
    SetClientSize(Window, 640, 480);
    ASSERT_EQ(Resize(), S_OK);
    EXPECT_EQ(Chain->GetCurrentBackBufferIndex(), 0u);
    RunToNextRefresh();
    ASSERT_TRUE(PresentNumber(1).ShownAt);
    EXPECT_EQ(WaitableCount(), 1) << "the present made before the resize released the waitable object";
    const Display::ScreenImage& image = Session().Display().Screen.Image();
    EXPECT_EQ(image.Pixels, old.Bytes.data());
    EXPECT_EQ(image.Width, 512u);
    // Once a new buffer is on screen nothing holds the old one, and its bytes go.
    ASSERT_TRUE(Ready());
    ASSERT_EQ(Present(), S_OK);
    RunToNextRefresh();
    EXPECT_EQ(Session().Display().Screen.Image().Width, 640u);
    EXPECT_EQ(Session().Display().Screen.Image().Height, 480u);
    EXPECT_TRUE(old.Bytes.empty());
}

TEST_F(ResizeTest, AReleasedBufferIsHandedOutAgainByGetBuffer)
{
    Start();
    ID3D12Resource* first = nullptr;
    ASSERT_EQ(Chain->GetBuffer(0, IID_PPV_ARGS(&first)), S_OK);
    EXPECT_EQ(first->Release(), 0u);
    ID3D12Resource* again = nullptr;
    ASSERT_EQ(Chain->GetBuffer(0, IID_PPV_ARGS(&again)), S_OK);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->AddRef(), 2u) << "no longer a husk";
}

} // namespace

// A minimized window's client area is empty: ResizeBuffers to it succeeds with 8 x 8 buffers, and
// presents go on as before, accepted (a flip-model swap chain never reports DXGI_STATUS_OCCLUDED)
// and shown at the next vblanks, each releasing the waitable object. Restored, the window's size
// comes back with the next resize.
TEST_F(ResizeTest, AMinimizedWindowGetsTheSmallestBuffersAndItsPresentsGoOn)
{
    Start();
    ShowWindow(Window, SW_SHOWNORMAL);
    ShowWindow(Window, SW_MINIMIZE);
    ASSERT_EQ(Resize(), S_OK);
    EXPECT_EQ(BufferDesc().Width, 8u);
    EXPECT_EQ(BufferDesc().Height, 8u);
    for (uint32_t present = 1; present <= 3; ++present) {
        ASSERT_TRUE(Ready(100)) << "present " << present;
        ASSERT_EQ(Present(), S_OK);
        RunToNextRefresh();
        EXPECT_TRUE(PresentNumber(present).ShownAt) << "present " << present;
    }
    EXPECT_EQ(Session().Display().Screen.Image().Width, 8u);
    ShowWindow(Window, SW_RESTORE);
    ASSERT_EQ(Resize(), S_OK);
    EXPECT_EQ(BufferDesc().Width, 512u);
    EXPECT_EQ(BufferDesc().Height, 512u);
}
