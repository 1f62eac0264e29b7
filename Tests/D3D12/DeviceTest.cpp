// Devices per adapter and feature level, the COM chains of the objects, and descriptor handles.
#include "Tests/Support/CaseName.h"
#include "Tests/Support/MachineFixture.h"

#include <set>

namespace {

struct AdapterCase {
    Sim::AdapterKind Kind;
    HRESULT At12_0; // D3D12CreateDevice without an output, minimum feature level 12_0
    HRESULT At11_1;
};

void PrintTo(const AdapterCase& adapter, std::ostream* out)
{
    const char* const names[] = {"hardware", "hardware-nofences", "hardware-fl11_1", "software"};
    *out << names[size_t(adapter.Kind)];
}

class DeviceLevelTest : public MachineTest, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(DeviceLevelTest, TheTestCallSaysWhetherADeviceOfTheLevelCanBeMade)
{
    Sim::Settings settings = Virtual();
    settings.Adapters = {GetParam().Kind};
    Boot(settings);
    EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_0, __uuidof(ID3D12Device4), nullptr), GetParam().At12_0);
    EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_11_1, __uuidof(ID3D12Device4), nullptr), GetParam().At11_1);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DeviceLevelTest,
                         ::testing::Values(AdapterCase{Sim::AdapterKind::Hardware, S_FALSE, S_FALSE},
                                           AdapterCase{Sim::AdapterKind::HardwareNoFences, S_FALSE, S_FALSE},
                                           AdapterCase{Sim::AdapterKind::HardwareFl11_1, DXGI_ERROR_UNSUPPORTED,
                                                       S_FALSE},
                                           AdapterCase{Sim::AdapterKind::Software, S_FALSE, S_FALSE}),
                         TestSupport::PrintedName());

class DeviceTest : public MachineTest {
protected:
    void SetUp() override { Boot(); }
};

TEST_F(DeviceTest, AnAdapterHasOneDeviceWhileTheProgramHoldsIt)
{
    ID3D12Device4* first = MakeDevice();
    ID3D12Device4* second = MakeDevice();
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();
    ID3D12Device4* third = MakeDevice();
    EXPECT_NE(third, first) << "a released device is a husk; a new one is made";
}

TEST_F(DeviceTest, QueryInterfaceAnswersForTheDocumentedChainOnly)
{
    ID3D12Device4* device = MakeDevice();
    ID3D12Object* object = nullptr;
    EXPECT_EQ(device->QueryInterface(IID_PPV_ARGS(&object)), S_OK);
    EXPECT_EQ(object, static_cast<ID3D12Object*>(device));
    ID3D12Fence* fence = MakeFence(device);
    ID3D12Pageable* pageable = nullptr;
    EXPECT_EQ(fence->QueryInterface(IID_PPV_ARGS(&pageable)), S_OK);
    EXPECT_EQ(pageable, static_cast<ID3D12Pageable*>(fence));
    ID3D12CommandQueue* notAQueue = reinterpret_cast<ID3D12CommandQueue*>(1);
    EXPECT_EQ(fence->QueryInterface(IID_PPV_ARGS(&notAQueue)), E_NOINTERFACE);
    EXPECT_EQ(notAQueue, nullptr);
    ID3D12Fence* again = nullptr;
    EXPECT_EQ(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, __uuidof(ID3D12CommandQueue),
                                  reinterpret_cast<void**>(&again)),
              E_NOINTERFACE);
}

TEST_F(DeviceTest, ReferenceCountsCountTheProgramsReferences)
{
    ID3D12Fence* fence = MakeFence(MakeDevice());
    EXPECT_EQ(fence->AddRef(), 2u);
    IUnknown* unknown = nullptr;
    EXPECT_EQ(fence->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    EXPECT_EQ(fence->Release(), 2u);
    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(fence->Release(), 0u);
}

// Handles of a heap lie one increment apart from its start; heaps do not overlap, and only
// shader-visible ones have GPU handles.
TEST_F(DeviceTest, DescriptorHandlesStepByTheirTypesIncrement)
{
    ID3D12Device4* device = MakeDevice();
    std::set<UINT> increments;
    for (auto type : {D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER,
                      D3D12_DESCRIPTOR_HEAP_TYPE_RTV, D3D12_DESCRIPTOR_HEAP_TYPE_DSV})
        increments.insert(device->GetDescriptorHandleIncrementSize(type));
    EXPECT_EQ(increments.size(), 4u) << "a program that mixes up the sizes would go unnoticed";
    D3D12_DESCRIPTOR_HEAP_DESC rtv{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
    D3D12_DESCRIPTOR_HEAP_DESC srv{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE,
                                   0};
    ID3D12DescriptorHeap* first = nullptr;
    ID3D12DescriptorHeap* second = nullptr;
    ID3D12DescriptorHeap* visible = nullptr;
    ASSERT_EQ(device->CreateDescriptorHeap(&rtv, IID_PPV_ARGS(&first)), S_OK);
    ASSERT_EQ(device->CreateDescriptorHeap(&rtv, IID_PPV_ARGS(&second)), S_OK);
    ASSERT_EQ(device->CreateDescriptorHeap(&srv, IID_PPV_ARGS(&visible)), S_OK);
    SIZE_T step = device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    SIZE_T firstStart = first->GetCPUDescriptorHandleForHeapStart().ptr;
    EXPECT_GE(second->GetCPUDescriptorHandleForHeapStart().ptr, firstStart + 2 * step);
    EXPECT_EQ(first->GetGPUDescriptorHandleForHeapStart().ptr, 0u);
    EXPECT_NE(visible->GetGPUDescriptorHandleForHeapStart().ptr, 0u);
}

TEST_F(DeviceTest, CreationCallsFailAtTheirFailPoints)
{
    Sim::Settings settings = Virtual();
    std::string error;
    settings.Fail = {Sim::FailPoint{"CreateFence", 2}, Sim::FailPoint{"D3D12CreateDevice", 1}};
    Boot(settings);
    ID3D12Device4* device = nullptr;
    EXPECT_EQ(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_0, IID_PPV_ARGS(&device)), E_OUTOFMEMORY);
    EXPECT_EQ(device, nullptr);
    device = MakeDevice();
    ID3D12Fence* fence = nullptr;
    EXPECT_EQ(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)), S_OK);
    EXPECT_EQ(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)), E_OUTOFMEMORY);
    EXPECT_EQ(fence, nullptr);
}

} // namespace
