// The GPU timeline: executed lists take their GPU time one after another, no earlier than their
// submission; signals complete when the queue reaches them; waits hold later work back, across
// queues; gpu-stall lengthens the next submission, gpu-ms changes the time of the later ones; fences
// set events or block the CPU.
#include "Tests/Support/CaseName.h"
#include "Tests/Support/MachineFixture.h"

#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/D3D12/CommandList.h"
#include "Simulator/D3D12/Fence.h"

#include <windows.h>

#include <vector>

namespace {

using Sim::FromMilliseconds;
using Sim::Ticks;

// A command that notes the GPU time at which its list's execution finished.
class Probe final : public D3D12::Command {
public:
    explicit Probe(std::vector<Ticks>& times) : Times(times) {}
    const char* Call() const override { return "Probe"; }
    void Execute(const D3D12::ExecutionContext& context) override { Times.push_back(context.Time); }

private:
    std::vector<Ticks>& Times;
};

class QueueTest : public MachineTest {
protected:
    void BootWith(double gpuMs, const char* script = "")
    {
        Sim::Settings settings = Virtual();
        settings.GpuMs = gpuMs;
        std::string error;
        ASSERT_TRUE(Sim::ParseScript(script, settings.Script, error)) << error;
        Boot(settings);
        Device = MakeDevice();
    }

    // A list that notes when its execution finishes, every time it is executed.
    ID3D12GraphicsCommandList* ProbedList(D3D12_COMMAND_LIST_TYPE type)
    {
        Recorder recorder = MakeRecorder(Device, type);
        recorder.List->Reset(recorder.Allocator, nullptr);
        dynamic_cast<D3D12::CommandList&>(*recorder.List).Record("Probe", std::make_unique<Probe>(Finished));
        recorder.List->Close();
        return recorder.List;
    }

    static UINT64 Completed(ID3D12Fence* fence) { return dynamic_cast<D3D12::Fence&>(*fence).Completed(); }

    ID3D12Device4* Device = nullptr;
    std::vector<Ticks> Finished;
};

struct QueueCase {
    D3D12_COMMAND_LIST_TYPE Type;
    Ticks ListTime; // with GPU_MS = 4
};

void PrintTo(const QueueCase& queueCase, std::ostream* out)
{
    *out << D3D12::ListTypeName(queueCase.Type) << " queue";
}

class ListTimeTest : public QueueTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(ListTimeTest, ListsRunOneAfterAnotherAndNeverBeforeTheirSubmission)
{
    BootWith(4.0);
    ID3D12CommandQueue* queue = MakeQueue(Device, GetParam().Type);
    ID3D12GraphicsCommandList* list = ProbedList(GetParam().Type);
    Execute(queue, list);
    Ticks first = Now();
    Execute(queue, list);
    RunFor(FromMilliseconds(20));
    Execute(queue, list);
    Ticks late = Now();
    RunFor(FromMilliseconds(20));
    Ticks d = GetParam().ListTime;
    EXPECT_EQ(Finished, (std::vector<Ticks>{first + d, first + 2 * d, late + d}));
}

// gpu-ms 10 at 100 ms: the list submitted before it keeps its time although it is still running
// then; every list submitted after it takes the new time (on a copy queue a tenth of it).
TEST_P(ListTimeTest, GpuMsChangesTheTimeOfTheListsExecutedAfterItAndNotOfThoseBefore)
{
    BootWith(4.0, "100ms gpu-ms 10");
    ID3D12CommandQueue* queue = MakeQueue(Device, GetParam().Type);
    ID3D12GraphicsCommandList* list = ProbedList(GetParam().Type);
    Ticks before = GetParam().ListTime;
    Ticks after = before * 10 / 4;
    RunUntilTime(Sim::BootCount + FromMilliseconds(100) - before / 2);
    Execute(queue, list);
    Ticks first = Now();
    RunUntilTime(Sim::BootCount + FromMilliseconds(100));
    Execute(queue, list);
    Ticks second = Now();
    Execute(queue, list);
    RunFor(FromMilliseconds(50));
    ASSERT_LT(second, first + before);
    EXPECT_EQ(Finished, (std::vector<Ticks>{first + before, first + before + after, first + before + 2 * after}));
}

INSTANTIATE_TEST_SUITE_P(Types, ListTimeTest,
                         ::testing::Values(QueueCase{D3D12_COMMAND_LIST_TYPE_DIRECT, FromMilliseconds(4.0)},
                                           QueueCase{D3D12_COMMAND_LIST_TYPE_COPY, FromMilliseconds(0.4)}),
                         TestSupport::PrintedName());

// A list recorded anew, into a second allocator, while its first execution is still on the GPU:
// each execution runs what was recorded before it was submitted, whatever the list holds now.
TEST_F(QueueTest, AListRecordedAgainWhileItsExecutionRunsLeavesThatExecutionItsCommands)
{
    BootWith(4.0);
    ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    Recorder recorder = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12CommandAllocator* second = nullptr;
    ASSERT_EQ(Device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&second)), S_OK);
    auto& list = dynamic_cast<D3D12::CommandList&>(*recorder.List);
    std::vector<Ticks> again;
    recorder.List->Reset(recorder.Allocator, nullptr);
    list.Record("Probe", std::make_unique<Probe>(Finished));
    recorder.List->Close();
    Execute(queue, recorder.List);
    Ticks first = Now();
    recorder.List->Reset(second, nullptr);
    list.Record("Probe", std::make_unique<Probe>(again));
    list.Record("Probe", std::make_unique<Probe>(again));
    recorder.List->Close();
    Execute(queue, recorder.List);
    RunFor(FromMilliseconds(20));
    EXPECT_EQ(Finished, (std::vector<Ticks>{first + FromMilliseconds(4)}));
    EXPECT_EQ(again, (std::vector<Ticks>{first + FromMilliseconds(8), first + FromMilliseconds(8)}));
}

TEST_F(QueueTest, GpuStallLengthensOnlyTheNextSubmission)
{
    BootWith(2.0, "100ms gpu-stall 10");
    ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12GraphicsCommandList* list = ProbedList(D3D12_COMMAND_LIST_TYPE_DIRECT);
    RunUntilTime(Sim::BootCount + FromMilliseconds(100));
    Execute(queue, list);
    Ticks submitted = Now();
    Execute(queue, list);
    RunFor(FromMilliseconds(50));
    EXPECT_EQ(Finished, (std::vector<Ticks>{submitted + FromMilliseconds(12), submitted + FromMilliseconds(14)}));
}

TEST_F(QueueTest, SignalCompletesWhenTheQueueReachesIt)
{
    BootWith(4.0);
    ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12Fence* fence = MakeFence(Device);
    Execute(queue, ProbedList(D3D12_COMMAND_LIST_TYPE_DIRECT));
    Ticks submitted = Now();
    queue->Signal(fence, 1);
    RunUntilTime(submitted + FromMilliseconds(4) - 1);
    EXPECT_EQ(Completed(fence), 0u);
    RunUntilTime(submitted + FromMilliseconds(4));
    EXPECT_EQ(Completed(fence), 1u);
}

// The copy queue's upload, then a direct-queue Wait for it: the direct list starts only when the
// copy is done, although it was submitted first.
TEST_F(QueueTest, WaitHoldsLaterWorkUntilAnotherQueueSignals)
{
    BootWith(4.0);
    ID3D12CommandQueue* direct = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12CommandQueue* copy = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_COPY);
    ID3D12Fence* fence = MakeFence(Device);
    ID3D12GraphicsCommandList* directList = ProbedList(D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12GraphicsCommandList* copyList = ProbedList(D3D12_COMMAND_LIST_TYPE_COPY);
    ID3D12GraphicsCommandList* busy = ProbedList(D3D12_COMMAND_LIST_TYPE_COPY);
    Execute(copy, busy);
    Ticks copyStart = Now();
    direct->Wait(fence, 1);
    Execute(direct, directList);
    Execute(copy, copyList);
    copy->Signal(fence, 1);
    RunFor(FromMilliseconds(20));
    Ticks copyDone = copyStart + 2 * FromMilliseconds(0.4);
    EXPECT_EQ(Finished,
              (std::vector<Ticks>{copyStart + FromMilliseconds(0.4), copyDone, copyDone + FromMilliseconds(4)}));
    EXPECT_EQ(Completed(fence), 1u);
}

TEST_F(QueueTest, AWaitForAValueAlreadyReachedHoldsNothing)
{
    BootWith(4.0);
    ID3D12CommandQueue* direct = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12Fence* fence = MakeFence(Device, 5);
    direct->Wait(fence, 3);
    Execute(direct, ProbedList(D3D12_COMMAND_LIST_TYPE_DIRECT));
    Ticks submitted = Now();
    RunFor(FromMilliseconds(20));
    EXPECT_EQ(Finished, (std::vector<Ticks>{submitted + FromMilliseconds(4)}));
}

TEST_F(QueueTest, SetEventOnCompletionSetsTheEventWhenTheFenceGetsThere)
{
    BootWith(4.0);
    ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12Fence* fence = MakeFence(Device);
    HANDLE event = CreateEventExW(nullptr, nullptr, 0, SYNCHRONIZE | EVENT_MODIFY_STATE);
    Execute(queue, ProbedList(D3D12_COMMAND_LIST_TYPE_DIRECT));
    queue->Signal(fence, 1);
    ASSERT_EQ(fence->SetEventOnCompletion(1, event), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(event, 1000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(Completed(fence), 1u);
    // Reached already: the event is set at once.
    ASSERT_EQ(fence->SetEventOnCompletion(1, event), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(QueueTest, SetEventOnCompletionWithoutAnEventBlocksUntilTheValue)
{
    BootWith(4.0);
    ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12Fence* fence = MakeFence(Device);
    Execute(queue, ProbedList(D3D12_COMMAND_LIST_TYPE_DIRECT));
    queue->Signal(fence, 1);
    ASSERT_EQ(fence->SetEventOnCompletion(1, nullptr), S_OK);
    ASSERT_EQ(Finished.size(), 1u);
    EXPECT_EQ(Now(), Finished[0]);
    EXPECT_EQ(fence->GetCompletedValue(), 1u);
}

TEST_F(QueueTest, BlockingForAValueThatNoSignalBringsIsAHang)
{
    BootWith(4.0);
    ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12Fence* fence = MakeFence(Device);
    queue->Signal(fence, 1);
    EXPECT_EXIT(fence->SetEventOnCompletion(2, nullptr), ::testing::ExitedWithCode(124),
                "the program hung: ID3D12Fence::SetEventOnCompletion waits for ID3D12Fence #1 to reach 2");
}

} // namespace
