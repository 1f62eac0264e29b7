// Presents and the screen: when a present reaches it, what the waitable object counts, what a
// restart discards, and when a present is refused.
#include "Tests/Support/ProvokedRules.h"
#include "Tests/Support/SwapChainFixture.h"

#include "Simulator/D3D12/Resource.h"

namespace {

using Sim::FromMilliseconds;
using Sim::Ticks;

// Presents on a simulated swap chain, moves the simulated clock, and reads the trace to see what
// happened to each present. An accepted present turns to the next back buffer and queues, waits
// for its GPU work, and is shown at a refresh, which releases one count of the waitable object.
// Time moves when a test runs the machine or when a present blocks, so exact times can be
// compared. Presents are numbered from 1 in the order they were accepted. The misuse cases at the
// end run in child processes, because each one ends the run.
TEST_F(SwapChainTest, TheWaitableObjectCountsPresentsThatReachTheScreenAndRestartsDiscardOthers)
{
    Start();
    EXPECT_EQ(WaitableCount(), 1) << "it starts at the maximum frame latency";
    ASSERT_TRUE(Ready());
    ASSERT_EQ(Present(), S_OK);
    EXPECT_EQ(WaitableCount(), 0) << "released only when the present reaches the screen";
    RunToNextRefresh();
    EXPECT_EQ(WaitableCount(), 1);
    ASSERT_TRUE(Ready());
    // A present, and a restarting present before the next refresh: the first is discarded.
    ASSERT_EQ(Present(), S_OK);
    // Accepted although the maximum latency is 1 and a present is already queued, because it
    // replaces that one.
    ASSERT_EQ(Present(Restart), S_OK);
    RunToNextRefresh();
    // Ready took the count to 0 and two presents followed, so 1 means a single release. A count of
    // 2 would mean that the discarded present had released one too.
    EXPECT_EQ(WaitableCount(), 1) << "the discarded present released nothing";
    EXPECT_TRUE(PresentNumber(2).Discarded);
    EXPECT_FALSE(PresentNumber(2).ShownAt);
    EXPECT_EQ(Trace().Refreshes().back().Present, 3u);
    // About six refreshes at 60 Hz, enough for a late release to show up.
    RunFor(FromMilliseconds(100));
    EXPECT_EQ(WaitableCount(), 1) << "nothing more reached the screen";
}

// With 20 ms of GPU work per frame at 60 Hz, the present misses the first refresh after its call
// and appears at the first refresh after the work is done.
TEST_F(SwapChainTest, APresentReachesTheScreenAtTheFirstRefreshAfterItsGpuWork)
{
    Sim::Settings settings = Virtual();
    settings.GpuMs = 20.0;
    Start(settings);
    Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    // The work has to be submitted before the present, which then waits for it on the same queue.
    Execute(Queue, recorder.List);
    // The clock has not moved since Execute, so the work's end can be stated exactly.
    Ticks gpuDone = Now() + FromMilliseconds(20);
    ASSERT_EQ(Present(), S_OK);
    Ticks called = Now();
    // The work ends after 20 ms and the next refresh follows within 16.7 ms, so 60 ms is long
    // enough to see the present shown.
    RunFor(FromMilliseconds(60));
    const Sim::PresentRecord& present = PresentNumber(1);
    ASSERT_TRUE(present.GpuDone);
    EXPECT_EQ(*present.GpuDone, gpuDone);
    const Sim::RefreshRecord& shown = FirstRefreshAfter(gpuDone);
    // Refreshes are about 16.7 ms apart, so one always falls between the call and the end of the
    // 20 ms of work.
    EXPECT_GT(shown.Time - FirstRefreshAfter(called).Time, 0) << "the refresh right after the call came too early";
    ASSERT_TRUE(present.ShownAt);
    EXPECT_EQ(*present.ShownAt, shown.Count);
    EXPECT_EQ(present.ShownTime, shown.Time);
    // Refreshes before the present carry number 0. From the one that shows it onwards they repeat
    // number 1, but only that first one is marked new.
    for (const Sim::RefreshRecord& refresh : Trace().Refreshes()) {
        EXPECT_EQ(refresh.Present, refresh.Time < shown.Time ? 0u : 1u) << "refresh " << refresh.Count;
        EXPECT_EQ(refresh.New, refresh.Count == shown.Count) << "refresh " << refresh.Count;
    }
}

// The boundary of the rule above: GPU work that finishes exactly at a vblank's time misses that
// vblank, and work that finishes a tick earlier makes it. At 100 Hz the vblanks lie on whole ticks;
// the work takes longer than a refresh, so that its end is known before that vblank comes.
TEST_F(SwapChainTest, GpuWorkDoneExactlyAtAVblankMissesItAndATickEarlierMakesIt)
{
    Sim::Settings settings = Virtual();
    settings.RefreshHz = 100.0;
    // Longer than the 10 ms between vblanks at 100 Hz.
    settings.GpuMs = 13.0;
    Start(settings);
    Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    // How long after its call a list's work is done, on an idle queue.
    RunToNextRefresh();
    ASSERT_TRUE(Ready());
    Ticks called = Now();
    Execute(Queue, recorder.List);
    ASSERT_EQ(Present(), S_OK);
    RunFor(FromMilliseconds(30));
    ASSERT_TRUE(PresentNumber(1).GpuDone);
    // Measured instead of taken to be 13 ms, because the cases below must place the end of the
    // work to the exact tick.
    Ticks takes = *PresentNumber(1).GpuDone - called;

    // Work ending on the vblank itself is shown one refresh later, and work ending one tick before
    // it is shown at that vblank.
    const struct {
        Ticks Early;      // how long before the vblank the work is done
        int RefreshesOff; // the refresh the present reaches, counted from that vblank
    } cases[] = {{0, 1}, {1, 0}};
    // The measuring present was number 1, so the two cases make presents 2 and 3.
    uint32_t number = 1;
    for (const auto& c : cases) {
        RunToNextRefresh();
        // Two refreshes ahead leaves 20 ms, so work of about 13 ms can start some 7 ms from now.
        // With one refresh, 10 ms, the start would already lie in the past.
        Ticks vblank = Trace().Refreshes().back().Time + 2 * FromMilliseconds(10);
        ASSERT_TRUE(Ready());
        // The condition never holds, so the machine stops only at the given time, from which the
        // work ends exactly c.Early ticks before the vblank.
        Machine().RunUntil(vblank - takes - c.Early, [] { return false; });
        Execute(Queue, recorder.List);
        ASSERT_EQ(Present(), S_OK);
        // Also empties the queue, so that the next case's work starts at once and takes the
        // measured time.
        RunFor(FromMilliseconds(40));
        const Sim::PresentRecord& present = PresentNumber(++number);
        ASSERT_TRUE(present.GpuDone);
        // Confirms that the work ended where the case wants it. Without this, the check of the
        // shown time could pass or fail for the wrong reason.
        ASSERT_EQ(*present.GpuDone, vblank - c.Early);
        ASSERT_TRUE(present.ShownAt);
        EXPECT_EQ(present.ShownTime, vblank + c.RefreshesOff * FromMilliseconds(10)) << c.Early << " ticks early";
    }
}

TEST_F(SwapChainTest, QueuedPresentsReachTheScreenOnePerRefresh)
{
    Start();
    // Raising the latency from 1 to 3 adds the difference to the waitable object straight away, so
    // its count becomes 1 + 2 = 3.
    ASSERT_EQ(Chain->SetMaximumFrameLatency(3), S_OK);
    EXPECT_EQ(WaitableCount(), 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Present(), S_OK);
    // Three refreshes at 60 Hz take at most about 50 ms.
    RunFor(FromMilliseconds(60));
    uint64_t first = *PresentNumber(1).ShownAt;
    EXPECT_EQ(*PresentNumber(2).ShownAt, first + 1);
    EXPECT_EQ(*PresentNumber(3).ShownAt, first + 2);
}

TEST_F(SwapChainTest, APresentThatWouldBlockIsRefusedWithDoNotWaitAndChangesNothing)
{
    Start();
    ASSERT_EQ(Present(), S_OK);
    EXPECT_EQ(Chain->GetCurrentBackBufferIndex(), 1u);
    // The refusal comes from the one present still queued at a latency of 1. The waitable object
    // plays no part, as nothing here has waited on it.
    EXPECT_EQ(Present(), DXGI_ERROR_WAS_STILL_DRAWING);
    EXPECT_EQ(Present(), DXGI_ERROR_WAS_STILL_DRAWING);
    EXPECT_EQ(Chain->GetCurrentBackBufferIndex(), 1u);
    // Refused presents are counted apart and get no record, so they do not shift the numbers of
    // later presents.
    EXPECT_EQ(Trace().Presents().size(), 1u);
    EXPECT_EQ(Trace().Refused(), 2u);
    RunToNextRefresh();
    EXPECT_EQ(Present(), S_OK);
    // With two buffers the index goes from 1 back to 0.
    EXPECT_EQ(Chain->GetCurrentBackBufferIndex(), 0u);
}

TEST_F(SwapChainTest, APresentWithoutDoNotWaitBlocksUntilThereIsRoom)
{
    Start();
    ASSERT_EQ(Present(), S_OK);
    // Passing 0 leaves out the do-not-wait flag that the default carries. The call itself then
    // runs the clock forward until the first present is shown.
    ASSERT_EQ(Present(0), S_OK);
    const Sim::PresentRecord& blocked = PresentNumber(2);
    ASSERT_TRUE(PresentNumber(1).ShownAt);
    EXPECT_EQ(blocked.ReturnTime, PresentNumber(1).ShownTime) << "it returned when the first present was shown";
    EXPECT_GT(blocked.ReturnTime, blocked.CallTime);
}

// Without the waitable object the platform's latency of 3 applies: three presents queue at once,
// and a fourth blocking one returns when the first of them reaches the screen.
TEST_F(SwapChainTest, WithoutTheWaitableObjectThreePresentsQueueAndAFourthBlocks)
{
    // The second argument leaves out the waitable object.
    Start(Virtual(), false);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Present(0), S_OK);
    EXPECT_FALSE(PresentNumber(1).ShownAt) << "the three went into the queue without waiting";
    // The refused call gets no number, so the blocking present after it is number 4.
    EXPECT_EQ(Present(DXGI_PRESENT_DO_NOT_WAIT), DXGI_ERROR_WAS_STILL_DRAWING);
    ASSERT_EQ(Present(0), S_OK);
    ASSERT_TRUE(PresentNumber(1).ShownAt);
    EXPECT_EQ(PresentNumber(4).ReturnTime, PresentNumber(1).ShownTime);
    // The blocked call returned as soon as one place was free and did not wait for the queue to
    // empty.
    EXPECT_FALSE(PresentNumber(2).ShownAt);
}

// Holds the prefix and the newline as well, because the test compares the whole captured output
// and not just a part.
constexpr char NoWaitableObjectLine[] = "simulator: validation: no-waitable-object: "
                                        "IDXGISwapChain2::SetMaximumFrameLatency: IDXGISwapChain #1 was made without "
                                        "the frame-latency waitable object\n";
[[maybe_unused]] const bool NoWaitableObjectEntered = TestSupport::EnterProvoked(NoWaitableObjectLine);

TEST_F(SwapChainTest, WithoutTheWaitableObjectTheLatencyCallsAreRefused)
{
    Start(Virtual(), false);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Chain->SetMaximumFrameLatency(1), DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(Chain->GetFrameLatencyWaitableObject(), nullptr);
    // Equality fixes the order of the two reports and rules out any further output.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(NoWaitableObjectLine) +
                  "simulator: validation: no-waitable-object: IDXGISwapChain2::GetFrameLatencyWaitableObject: "
                  "IDXGISwapChain #1 was made without the frame-latency waitable object\n");
    ASSERT_EQ(Present(0), S_OK);
    RunFor(FromMilliseconds(40));
    EXPECT_TRUE(PresentNumber(1).ShownAt) << "a shown present releases no waitable object";
}

TEST_F(SwapChainTest, RefusePresentsRefusesTheNextPresents)
{
    Sim::Settings settings = Virtual();
    std::string error;
    // The script makes the next two presents fail from 50 ms after boot.
    ASSERT_TRUE(Sim::ParseScript("50ms refuse-presents 2", settings.Script, error));
    Start(settings);
    RunUntilTime(Sim::BootCount + FromMilliseconds(50));
    // Nothing is queued yet, so this refusal can only come from the script. The restarting present
    // below uses up the second one.
    EXPECT_EQ(Present(), DXGI_ERROR_WAS_STILL_DRAWING);
    EXPECT_EQ(Present(Restart), DXGI_ERROR_WAS_STILL_DRAWING);
    EXPECT_EQ(Chain->GetCurrentBackBufferIndex(), 0u);
    // The refusals neither took from the waitable object nor released it.
    EXPECT_EQ(WaitableCount(), 1);
    EXPECT_EQ(Present(), S_OK);
    EXPECT_EQ(Trace().Refused(), 2u);
    EXPECT_EQ(Trace().Presents().size(), 1u);
}

// The item of a frame's first draw goes with its present to the screen, and the buffer's next
// frame starts without one.
TEST_F(SwapChainTest, TheFramesItemTravelsWithItsPresent)
{
    Start();
    ID3D12Resource* buffer = nullptr;
    ASSERT_EQ(Chain->GetBuffer(0, IID_PPV_ARGS(&buffer)), S_OK);
    // FrameItem and Bytes belong to the simulator's own class and cannot be reached through the
    // platform's interface.
    auto& resource = dynamic_cast<D3D12::Resource&>(*buffer);
    // Set by hand in place of a draw, with values that a float holds exactly, so they can be
    // compared for equality later.
    resource.FrameItem = D3D12::FrameItem{0.25f, -0.5f};
    ASSERT_EQ(Present(), S_OK);
    EXPECT_FALSE(resource.FrameItem) << "taken when the present's GPU work was done";
    RunToNextRefresh();
    ASSERT_TRUE(Trace().Refreshes().back().Probe);
    EXPECT_EQ(Trace().Refreshes().back().Probe->Values[0], 0.25f);
    EXPECT_EQ(Trace().Refreshes().back().Probe->Values[1], -0.5f);
    // Compares addresses, so it proves that the screen shows this buffer's own memory and not a
    // copy.
    EXPECT_EQ(Session().Display().Screen.Image().Pixels, resource.Bytes.data());
    EXPECT_EQ(Session().Display().Screen.Image().Width, 512u);
}

struct MisuseCase {
    const char* Name;
    // Runs only in the child process, so it may leave the fixture's objects in a broken state.
    void (*Break)(ID3D12CommandQueue* queue, IDXGISwapChain3* chain, ID3D12Device4* device);
    int ExitCode; // 70 for a broken rule, 69 for a call outside the simulated subset
    // A regular expression that may match anywhere in the child's standard error, so a part of the
    // line is enough.
    const char* Message;
};

void PrintTo(const MisuseCase& misuse, std::ostream* out)
{
    *out << misuse.Name;
}

class MisuseTest : public SwapChainTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(MisuseTest, StopsTheRun)
{
    Start();
    EXPECT_EXIT(GetParam().Break(Queue, Chain, Device), ::testing::ExitedWithCode(GetParam().ExitCode),
                GetParam().Message);
}

const MisuseCase Misuses[] = {
    {"PresentingOnAReleasedSwapChain",
     [](ID3D12CommandQueue*, IDXGISwapChain3* chain, ID3D12Device4*) {
         // The pointer is used again after its reference is given up, which the simulator has to
         // recognize and report.
         chain->Release();
         chain->Present(1, DXGI_PRESENT_DO_NOT_WAIT);
     },
     70, "validation: use-after-release: IDXGISwapChain::Present uses IDXGISwapChain #1"},
    {"AViewOfAReleasedBackBuffer",
     [](ID3D12CommandQueue*, IDXGISwapChain3* chain, ID3D12Device4* device) {
         ID3D12Resource* buffer = nullptr;
         chain->GetBuffer(1, IID_PPV_ARGS(&buffer));
         buffer->Release();
         // The heap and its handle are valid, so the released buffer is the only fault in the
         // view.
         D3D12_DESCRIPTOR_HEAP_DESC desc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
         ID3D12DescriptorHeap* heap = nullptr;
         device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&heap));
         device->CreateRenderTargetView(buffer, nullptr, heap->GetCPUDescriptorHandleForHeapStart());
     },
     70, "validation: use-after-release: ID3D12Device::CreateRenderTargetView uses ID3D12Resource #2"},
    {"PresentingABackBufferLeftInTheRenderTargetState",
     [](ID3D12CommandQueue* queue, IDXGISwapChain3* chain, ID3D12Device4* device) {
         ID3D12Resource* buffer = nullptr;
         chain->GetBuffer(0, IID_PPV_ARGS(&buffer));
         ID3D12CommandAllocator* allocator = nullptr;
         device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&allocator));
         ID3D12GraphicsCommandList* list = nullptr;
         device->CreateCommandList1(0, D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_LIST_FLAG_NONE,
                                    IID_PPV_ARGS(&list));
         // CreateCommandList1 makes a closed list without an allocator, so it must be reset with
         // one before it can record.
         list->Reset(allocator, nullptr);
         D3D12_RESOURCE_BARRIER barrier{D3D12_RESOURCE_BARRIER_TYPE_TRANSITION, D3D12_RESOURCE_BARRIER_FLAG_NONE, {}};
         // There is no barrier back to the present state. The render-target state has the value 4,
         // which is the number in the expected message.
         barrier.Transition = {buffer, 0, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET};
         list->ResourceBarrier(1, &barrier);
         list->Close();
         // The list has to be executed before the present, since recording a barrier alone does
         // not change the buffer's state.
         Execute(queue, list);
         chain->Present(1, 0);
     },
     70,
     "validation: present-state: IDXGISwapChain::Present of ID3D12Resource #[0-9]+, buffer 0 of IDXGISwapChain #1, "
     "which is in state 4"},
    {"SyncIntervalZero", [](ID3D12CommandQueue*, IDXGISwapChain3* chain, ID3D12Device4*) { chain->Present(0, 0); }, 69,
     "IDXGISwapChain::Present: sync interval 0 \\(only 1\\) is outside the simulated subset"},
    {"LoweringTheFrameLatency",
     [](ID3D12CommandQueue*, IDXGISwapChain3* chain, ID3D12Device4*) {
         // The latency starts at 1, the lowest allowed value, so it must be raised before it can
         // be lowered.
         chain->SetMaximumFrameLatency(2);
         chain->SetMaximumFrameLatency(1);
     },
     69, "lowering the maximum frame latency is outside the simulated subset"},
};

INSTANTIATE_TEST_SUITE_P(Calls, MisuseTest, ::testing::ValuesIn(Misuses),
                         [](const ::testing::TestParamInfo<MisuseCase>& info) { return info.param.Name; });
// Messages for broken rules already contain "validation: " here, so no prefix is passed.
[[maybe_unused]] const bool MisusesEntered = TestSupport::EnterProvoked(Misuses, &MisuseCase::Message);

} // namespace
