// Each validation rule that the core of Direct3D 12 checks, provoked the way a program would
// break it: the run ends with exit code 70 and one line naming the rule and the objects, or, where
// the platform's call fails with an error code, the call returns it with that line and the run
// goes on.
#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/ProgramScene.h"
#include "Tests/Support/ProvokedRules.h"

#include "Simulator/D3D12/CommandAllocator.h"
#include "Simulator/D3D12/CommandList.h"
#include "Simulator/D3D12/Resource.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Objects {
    ID3D12Device4* Device;
    ID3D12CommandQueue* Direct;
    ID3D12CommandQueue* Copy;
    Recorder Direct1;
    Recorder Direct2;
    Recorder Copy1;
    ID3D12Fence* Fence1;
    ID3D12Fence* Fence2;
    ID3D12DescriptorHeap* RtvHeap; // two descriptors
};

struct ViolationCase {
    const char* Name;
    std::function<void(Objects&)> Break;
    const char* Message; // a regular expression, after "simulator: validation: "
};

void PrintTo(const ViolationCase& violation, std::ostream* out)
{
    *out << violation.Name;
}

// The objects the cases break rules with.
class ObjectsTest : public MachineTest {
protected:
    void SetUp() override
    {
        Boot();
        Made.Device = MakeDevice();
        Made.Direct = MakeQueue(Made.Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        Made.Copy = MakeQueue(Made.Device, D3D12_COMMAND_LIST_TYPE_COPY);
        Made.Direct1 = MakeRecorder(Made.Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        Made.Direct2 = MakeRecorder(Made.Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
        Made.Copy1 = MakeRecorder(Made.Device, D3D12_COMMAND_LIST_TYPE_COPY);
        Made.Fence1 = MakeFence(Made.Device);
        Made.Fence2 = MakeFence(Made.Device);
        D3D12_DESCRIPTOR_HEAP_DESC heap{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_EQ(Made.Device->CreateDescriptorHeap(&heap, IID_PPV_ARGS(&Made.RtvHeap)), S_OK);
    }

    Objects Made{};
};

class ValidationTest : public ObjectsTest, public ::testing::WithParamInterface<ViolationCase> {};

TEST_P(ValidationTest, EndsTheRunNamingTheRule)
{
    EXPECT_EXIT(GetParam().Break(Made), ::testing::ExitedWithCode(70),
                std::string("^simulator: validation: ") + GetParam().Message);
}

D3D12_CPU_DESCRIPTOR_HANDLE Offset(D3D12_CPU_DESCRIPTOR_HANDLE handle, SIZE_T bytes)
{
    return D3D12_CPU_DESCRIPTOR_HANDLE{handle.ptr + bytes};
}

ID3D12Resource* BackBuffer()
{
    return &D3D12::Resource::MakeBackBuffer(16, 16);
}

const ViolationCase Cases[] = {
    {"ExecutingANullArrayOfLists", [](Objects& o) { o.Direct->ExecuteCommandLists(1, nullptr); },
     "null-argument: ID3D12CommandQueue::ExecuteCommandLists: a null array of command lists"},
    {"ClearingWithANullColour",
     [](Objects& o) {
         o.Direct1.List->Reset(o.Direct1.Allocator, nullptr);
         o.Direct1.List->ClearRenderTargetView(o.RtvHeap->GetCPUDescriptorHandleForHeapStart(), nullptr, 0, nullptr);
     },
     "null-argument: ID3D12GraphicsCommandList::ClearRenderTargetView: a null colour or rectangle array"},
    {"ResettingWithANullAllocator", [](Objects& o) { o.Direct1.List->Reset(nullptr, nullptr); },
     "wrong-object: ID3D12GraphicsCommandList::Reset is passed a null ID3D12CommandAllocator"},
    {"ExecutingAnOpenList",
     [](Objects& o) {
         o.Direct1.List->Reset(o.Direct1.Allocator, nullptr);
         Execute(o.Direct, o.Direct1.List);
     },
     "execute-open-list: ID3D12CommandQueue::ExecuteCommandLists on ID3D12CommandQueue #1 with "
     "ID3D12GraphicsCommandList #1, which is still recording"},
    {"ExecutingADirectListOnACopyQueue", [](Objects& o) { Execute(o.Copy, o.Direct1.List); },
     "execute-wrong-queue: .* on ID3D12CommandQueue #2, a copy queue, with ID3D12GraphicsCommandList #1, a direct "
     "list"},
    {"ResettingAnAllocatorWhoseWorkTheGpuRuns",
     [](Objects& o) {
         o.Direct1.List->Reset(o.Direct1.Allocator, nullptr);
         o.Direct1.List->Close();
         Execute(o.Direct, o.Direct1.List);
         o.Direct1.Allocator->Reset();
     },
     "allocator-reset-executing: ID3D12CommandAllocator::Reset on ID3D12CommandAllocator #1, whose commands the "
     "GPU is still executing"},
    // A reset frees what was recorded in the allocator, though the closed list still names it.
    {"ExecutingAListAfterItsAllocatorWasReset",
     [](Objects& o) {
         o.Direct1.List->Reset(o.Direct1.Allocator, nullptr);
         o.Direct1.List->Close();
         o.Direct1.Allocator->Reset();
         Execute(o.Direct, o.Direct1.List);
     },
     "execute-freed-list: ID3D12CommandQueue::ExecuteCommandLists on ID3D12CommandQueue #1 with "
     "ID3D12GraphicsCommandList #1, whose ID3D12CommandAllocator #1 was reset after the list was recorded in it"},
    {"SignallingAReleasedFence",
     [](Objects& o) {
         o.Fence2->Release();
         o.Direct->Signal(o.Fence2, 1);
     },
     "use-after-release: ID3D12CommandQueue::Signal uses ID3D12Fence #2, which the program released"},
    {"CallingAReleasedQueue",
     [](Objects& o) {
         o.Direct->Release();
         o.Direct->Signal(o.Fence1, 1);
     },
     "use-after-release: ID3D12CommandQueue::Signal uses ID3D12CommandQueue #1, which the program released"},
    {"ReleasingTwice",
     [](Objects& o) {
         o.Fence1->Release();
         o.Fence1->Release();
     },
     "use-after-release: IUnknown::Release uses ID3D12Fence #1"},
    {"ARenderTargetViewPastTheHeapsEnd",
     [](Objects& o) {
         UINT step = o.Device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
         o.Device->CreateRenderTargetView(BackBuffer(), nullptr,
                                          Offset(o.RtvHeap->GetCPUDescriptorHandleForHeapStart(), 2 * step));
     },
     "descriptor-handle: ID3D12Device::CreateRenderTargetView writes to handle 0x[0-9a-f]+, which is no descriptor"},
    {"ARenderTargetViewBetweenTwoDescriptors",
     [](Objects& o) {
         D3D12_CPU_DESCRIPTOR_HANDLE start = o.RtvHeap->GetCPUDescriptorHandleForHeapStart();
         o.Device->CreateRenderTargetView(BackBuffer(), nullptr, Offset(start, 8));
     },
     "descriptor-handle: "},
    {"ARenderTargetViewInAShaderResourceHeap",
     [](Objects& o) {
         D3D12_DESCRIPTOR_HEAP_DESC desc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1,
                                         D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
         ID3D12DescriptorHeap* heap = nullptr;
         o.Device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&heap));
         o.Device->CreateRenderTargetView(BackBuffer(), nullptr, heap->GetCPUDescriptorHandleForHeapStart());
     },
     "descriptor-handle: .*, which lies in ID3D12DescriptorHeap #2, a CBV_SRV_UAV heap"},
    {"ARenderTargetViewInAReleasedHeap",
     [](Objects& o) {
         D3D12_CPU_DESCRIPTOR_HANDLE start = o.RtvHeap->GetCPUDescriptorHandleForHeapStart();
         o.RtvHeap->Release();
         o.Device->CreateRenderTargetView(BackBuffer(), nullptr, start);
     },
     "use-after-release: ID3D12Device::CreateRenderTargetView uses ID3D12DescriptorHeap #1"},
    {"ARenderTargetViewOfABuffer",
     [](Objects& o) {
         ID3D12Resource* buffer = SceneTest::MakeBuffer(o.Device, D3D12_HEAP_TYPE_DEFAULT, 256);
         o.Device->CreateRenderTargetView(buffer, nullptr, o.RtvHeap->GetCPUDescriptorHandleForHeapStart());
     },
     "render-target-resource: ID3D12Device::CreateRenderTargetView for ID3D12Resource #[0-9]+, which was not made "
     "to be a render target"},
    {"RecordingIntoAClosedList",
     [](Objects& o) {
         struct Nothing final : D3D12::Command {
             const char* Call() const override { return "Nothing"; }
             void Execute(const D3D12::ExecutionContext&) override {}
         };
         dynamic_cast<D3D12::CommandList&>(*o.Direct1.List).Record("Nothing", std::make_unique<Nothing>());
     },
     "record-closed-list: Nothing records into ID3D12GraphicsCommandList #1, which is closed"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ValidationTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ViolationCase>& info) { return info.param.Name; });
[[maybe_unused]] const bool CasesEntered = TestSupport::EnterProvoked(Cases, &ViolationCase::Message, "validation: ");

// The rules a call enforces by failing, as Direct3D 12 does: the call returns the platform's code,
// the simulator says which rule was broken, and the run goes on with nothing changed, so that the
// program meets the failure it would meet on Windows.
struct RefusedCase {
    const char* Name;
    std::function<void(Objects&)> Prepare;
    std::function<HRESULT(Objects&)> Break;
    HRESULT Result;
    const char* Message; // a regular expression, after "simulator: validation: "
};

void PrintTo(const RefusedCase& refused, std::ostream* out)
{
    *out << refused.Name;
}

void StartRecording(Objects& o)
{
    o.Direct1.List->Reset(o.Direct1.Allocator, nullptr);
}

const RefusedCase RefusedCases[] = {
    {"ResettingAnAllocatorThatAListRecordsInto", StartRecording,
     [](Objects& o) { return o.Direct1.Allocator->Reset(); }, E_FAIL,
     "allocator-reset-recording: ID3D12CommandAllocator::Reset: ID3D12GraphicsCommandList #1 is recording into "
     "ID3D12CommandAllocator #1"},
    {"ResettingAListThatIsRecording", StartRecording,
     [](Objects& o) { return o.Direct1.List->Reset(o.Direct1.Allocator, nullptr); }, E_FAIL,
     "reset-open-list: ID3D12GraphicsCommandList::Reset: ID3D12GraphicsCommandList #1 is still recording"},
    {"ClosingAListTwice", [](Objects&) {}, [](Objects& o) { return o.Direct1.List->Close(); }, E_FAIL,
     "close-closed-list: ID3D12GraphicsCommandList::Close: ID3D12GraphicsCommandList #1 is closed already"},
    {"ResettingAListWithAnAllocatorOfAnotherType", [](Objects&) {},
     [](Objects& o) { return o.Direct1.List->Reset(o.Copy1.Allocator, nullptr); }, E_INVALIDARG,
     "allocator-wrong-type: ID3D12GraphicsCommandList::Reset: ID3D12GraphicsCommandList #1, a direct list, is given "
     "ID3D12CommandAllocator #3, a copy allocator"},
    {"TwoListsRecordingIntoOneAllocator", StartRecording,
     [](Objects& o) { return o.Direct2.List->Reset(o.Direct1.Allocator, nullptr); }, E_INVALIDARG,
     "allocator-shared: ID3D12GraphicsCommandList::Reset: ID3D12GraphicsCommandList #2 is given "
     "ID3D12CommandAllocator #1, which ID3D12GraphicsCommandList #1 is recording into"},
    {"MappingABufferInTheDefaultHeap", [](Objects&) {},
     [](Objects& o) {
         void* bytes = nullptr;
         return SceneTest::MakeBuffer(o.Device, D3D12_HEAP_TYPE_DEFAULT, 16)->Map(0, nullptr, &bytes);
     },
     E_INVALIDARG,
     "map-default-heap: ID3D12Resource::Map: ID3D12Resource #[0-9]+ is in a heap that the CPU cannot read"},
    {"AnUploadBufferMadeInTheCommonState", [](Objects&) {},
     [](Objects& o) {
         D3D12_HEAP_PROPERTIES upload{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN,
                                      D3D12_MEMORY_POOL_UNKNOWN, 0, 0};
         D3D12_RESOURCE_DESC desc = SceneTest::MakeBuffer(o.Device, D3D12_HEAP_TYPE_UPLOAD, 16)->GetDesc();
         ID3D12Resource* made = nullptr;
         return o.Device->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                                  nullptr, IID_PPV_ARGS(&made));
     },
     E_INVALIDARG,
     "upload-heap-state: ID3D12Device::CreateCommittedResource: an upload-heap resource must start in "
     "D3D12_RESOURCE_STATE_GENERIC_READ"},
    {"ARootSignatureFromBytesThatHoldNone", [](Objects&) {},
     [](Objects& o) {
         const uint8_t garbage[64] = {0x5A};
         ID3D12RootSignature* signature = nullptr;
         return o.Device->CreateRootSignature(0, garbage, sizeof garbage, IID_PPV_ARGS(&signature));
     },
     E_INVALIDARG,
     "root-signature-blob: ID3D12Device::CreateRootSignature: the blob holds no serialised root signature"},
    {"WaitingForAFenceWithAClosedEvent", [](Objects&) {},
     [](Objects& o) {
         HANDLE event = CreateEventExW(nullptr, nullptr, 0, EVENT_ALL_ACCESS);
         CloseHandle(event);
         return o.Fence1->SetEventOnCompletion(1, event);
     },
     E_INVALIDARG, "invalid-handle: ID3D12Fence::SetEventOnCompletion: the event handle is not an open handle"},
};

// What the refused calls could change: each list's recording and allocator, each allocator's
// recording list and resets.
struct RecordingState {
    struct ListState {
        bool Recording;
        const D3D12::CommandAllocator* Allocator;
        bool operator==(const ListState&) const = default;
    };
    struct AllocatorState {
        const D3D12::CommandList* Recording;
        uint64_t Resets;
        bool operator==(const AllocatorState&) const = default;
    };
    std::vector<ListState> Lists;
    std::vector<AllocatorState> Allocators;
    bool operator==(const RecordingState&) const = default;
};

RecordingState StateOf(const Objects& o)
{
    RecordingState state;
    for (const Recorder* recorder : {&o.Direct1, &o.Direct2, &o.Copy1}) {
        const auto& list = dynamic_cast<const D3D12::CommandList&>(*recorder->List);
        const auto& allocator = dynamic_cast<const D3D12::CommandAllocator&>(*recorder->Allocator);
        state.Lists.push_back({list.Recording(), list.RecordedIn()});
        state.Allocators.push_back({allocator.Recording, allocator.Resets});
    }
    return state;
}

class RefusedCallTest : public ObjectsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCallTest, ReturnsThePlatformsCodeWithAValidationMessageAndChangesNothing)
{
    GetParam().Prepare(Made);
    RecordingState before = StateOf(Made);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetParam().Break(Made), GetParam().Result);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(errors, ::testing::MatchesRegex(std::string("simulator: validation: ") + GetParam().Message + "\n"));
    EXPECT_TRUE(StateOf(Made) == before) << "the refused call changed a list or an allocator";
}

INSTANTIATE_TEST_SUITE_P(Rules, RefusedCallTest, ::testing::ValuesIn(RefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.Name; });
[[maybe_unused]] const bool RefusedCasesEntered = TestSupport::EnterProvoked(RefusedCases, &RefusedCase::Message,
                                                                             "validation: ");

// The tests of Direct3D 12 provoke every rule that it reports, each case with the line that names it.
TEST(RuleCatalogueTest, EveryRuleThatDirect3D12ReportsIsProvoked)
{
    TestSupport::ExpectEveryRuleProvoked(Sim::InD3D12);
}

class LegalUseTest : public MachineTest {};

// The rules must not fire on the program's own sequence: reset once the GPU is done, record,
// close, execute, and the same again.
TEST_F(LegalUseTest, AFrameLoopThatWaitsForTheGpuBreaksNoRule)
{
    Boot();
    ID3D12Device4* device = MakeDevice();
    ID3D12CommandQueue* queue = MakeQueue(device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12Fence* fence = MakeFence(device);
    Recorder recorder = MakeRecorder(device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    for (UINT64 frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(recorder.Allocator->Reset(), S_OK);
        EXPECT_EQ(recorder.List->Reset(recorder.Allocator, nullptr), S_OK);
        EXPECT_EQ(recorder.List->Close(), S_OK);
        Execute(queue, recorder.List);
        queue->Signal(fence, frame);
        EXPECT_EQ(fence->SetEventOnCompletion(frame, nullptr), S_OK);
    }
    EXPECT_EQ(fence->GetCompletedValue(), 3u);
}

TEST_F(LegalUseTest, WarnModePrintsTheRuleAndGoesOnWithoutTheList)
{
    Sim::Settings settings = Virtual();
    settings.Validation = Sim::ValidationKind::Warn;
    Boot(settings);
    ID3D12Device4* device = MakeDevice();
    ID3D12CommandQueue* queue = MakeQueue(device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ID3D12Fence* fence = MakeFence(device);
    Recorder recorder = MakeRecorder(device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    recorder.List->Reset(recorder.Allocator, nullptr);
    ::testing::internal::CaptureStderr();
    Execute(queue, recorder.List);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(printed.starts_with("simulator: validation: execute-open-list: ")) << printed;
    queue->Signal(fence, 1);
    EXPECT_EQ(fence->GetCompletedValue(), 1u) << "the open list took no GPU time";
}

} // namespace
