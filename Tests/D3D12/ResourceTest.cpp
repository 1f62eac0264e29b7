// Committed resources: their addresses and descriptions, mapping, copyable footprints with
// Direct3D 12's alignments, and copies through a pitched footprint.
#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/ProgramScene.h"

#include "Simulator/D3D12/Resource.h"
#include "Tests/Support/CaseName.h"

#include <cstring>
#include <vector>

namespace {

class ResourceTest : public MachineTest {
protected:
    void SetUp() override
    {
        Boot();
        Device = MakeDevice();
    }

    ID3D12Device4* Device = nullptr;
};

TEST_F(ResourceTest, BuffersLieApartInTheGpuAddressSpaceAndTexturesHaveNoAddress)
{
    ID3D12Resource* first = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_DEFAULT, 144);
    ID3D12Resource* second = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_UPLOAD, 0x10001);
    ID3D12Resource* third = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_UPLOAD, 12);
    D3D12_GPU_VIRTUAL_ADDRESS addresses[] = {first->GetGPUVirtualAddress(), second->GetGPUVirtualAddress(),
                                             third->GetGPUVirtualAddress()};
    for (D3D12_GPU_VIRTUAL_ADDRESS address : addresses) {
        EXPECT_NE(address, 0u);
        EXPECT_EQ(address % D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT, 0u);
    }
    EXPECT_EQ(addresses[1] - addresses[0], 0x10000u);
    EXPECT_EQ(addresses[2] - addresses[1], 0x20000u) << "a buffer of 64 KiB and one byte takes two placements";
    EXPECT_EQ(SceneTest::MakeTexture(Device, 4, 4, D3D12_RESOURCE_FLAG_NONE)->GetGPUVirtualAddress(), 0u);
}

TEST_F(ResourceTest, GetDescGivesTheDescriptionWithItsPlacementAlignment)
{
    D3D12_RESOURCE_DESC desc = SceneTest::MakeTexture(Device, 256, 128, D3D12_RESOURCE_FLAG_NONE)->GetDesc();
    EXPECT_EQ(desc.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE2D);
    EXPECT_EQ(desc.Alignment, 65536u) << "created with alignment 0";
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 128u);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
}

TEST_F(ResourceTest, AnUploadBufferKeepsWhatTheProgramWroteThroughItsMapping)
{
    ID3D12Resource* buffer = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_UPLOAD, 16);
    void* first = nullptr;
    ASSERT_EQ(buffer->Map(0, nullptr, &first), S_OK);
    std::memcpy(first, "0123456789abcdef", 16);
    D3D12_RANGE written{0, 16};
    buffer->Unmap(0, &written);
    void* second = nullptr;
    ASSERT_EQ(buffer->Map(0, nullptr, &second), S_OK);
    EXPECT_EQ(std::memcmp(second, "0123456789abcdef", 16), 0);
    buffer->Unmap(0, nullptr);
}

// A resource's bytes are zero when it is made, also in memory a released one wrote all over, small
// or large; unmapping it then finds its guard whole.
TEST_F(ResourceTest, ANewBufferReadsAsZerosWhereAReleasedOneWasWritten)
{
    for (UINT64 size : {UINT64{256}, UINT64{3} << 20}) {
        for (int round = 0; round < 2; ++round) {
            ID3D12Resource* buffer = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_UPLOAD, size);
            void* bytes = nullptr;
            ASSERT_EQ(buffer->Map(0, nullptr, &bytes), S_OK);
            std::vector<uint8_t> zeros(size);
            EXPECT_EQ(std::memcmp(bytes, zeros.data(), size), 0) << size << " bytes, round " << round;
            std::memset(bytes, 0xFF, size);
            buffer->Unmap(0, nullptr);
            buffer->Release();
        }
    }
}

TEST_F(ResourceTest, DefaultHeapResourcesCannotBeMappedNorUploadOnesMadeOutsideGenericRead)
{
    ID3D12Resource* buffer = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_DEFAULT, 16);
    void* bytes = reinterpret_cast<void*>(1);
    EXPECT_EQ(buffer->Map(0, nullptr, &bytes), E_INVALIDARG);
    EXPECT_EQ(bytes, nullptr);
    D3D12_HEAP_PROPERTIES upload{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 0,
                                 0};
    D3D12_RESOURCE_DESC desc = buffer->GetDesc();
    ID3D12Resource* made = nullptr;
    EXPECT_EQ(Device->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON,
                                              nullptr, IID_PPV_ARGS(&made)),
              E_INVALIDARG);
    EXPECT_EQ(made, nullptr);
}

TEST_F(ResourceTest, CreationAndMappingFailAtTheirFailPoints)
{
    Sim::Settings settings = Virtual();
    settings.Fail = {{"CreateCommittedResource", 2}, {"Map", 1}};
    Boot(settings);
    Device = MakeDevice();
    D3D12_HEAP_PROPERTIES upload{D3D12_HEAP_TYPE_UPLOAD, D3D12_CPU_PAGE_PROPERTY_UNKNOWN, D3D12_MEMORY_POOL_UNKNOWN, 0,
                                 0};
    D3D12_RESOURCE_DESC desc{D3D12_RESOURCE_DIMENSION_BUFFER,
                             0,
                             64,
                             1,
                             1,
                             1,
                             DXGI_FORMAT_UNKNOWN,
                             DXGI_SAMPLE_DESC{1, 0},
                             D3D12_TEXTURE_LAYOUT_ROW_MAJOR,
                             D3D12_RESOURCE_FLAG_NONE};
    ID3D12Resource* made[2] = {};
    for (ID3D12Resource*& resource : made)
        Device->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ,
                                        nullptr, IID_PPV_ARGS(&resource));
    ASSERT_NE(made[0], nullptr);
    EXPECT_EQ(made[1], nullptr) << "the second creation fails";
    void* bytes = nullptr;
    EXPECT_EQ(made[0]->Map(0, nullptr, &bytes), E_OUTOFMEMORY);
    EXPECT_EQ(made[0]->Map(0, nullptr, &bytes), S_OK);
}

struct FootprintCase {
    UINT64 Width;
    UINT Height;
    bool Buffer;
    UINT64 BaseOffset;
    UINT64 Offset;
    UINT RowPitch;
    UINT Rows;
    UINT64 RowBytes;
    UINT64 TotalBytes;
};

void PrintTo(const FootprintCase& c, std::ostream* out)
{
    *out << (c.Buffer ? "buffer " : "texture ") << c.Width << " x " << c.Height << " from " << c.BaseOffset;
}

class FootprintTest : public ResourceTest, public ::testing::WithParamInterface<FootprintCase> {};

// Rows 256-byte multiples apart; a texture's footprint at the first 512-byte multiple from the base.
TEST_P(FootprintTest, FollowTheAlignments)
{
    const FootprintCase& c = GetParam();
    D3D12_RESOURCE_DESC desc = (c.Buffer
                                    ? SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_DEFAULT, c.Width)
                                    : SceneTest::MakeTexture(Device, UINT(c.Width), c.Height, D3D12_RESOURCE_FLAG_NONE))
                                   ->GetDesc();
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
    UINT rows = 0;
    UINT64 rowBytes = 0;
    UINT64 total = 0;
    Device->GetCopyableFootprints(&desc, 0, 1, c.BaseOffset, &footprint, &rows, &rowBytes, &total);
    EXPECT_EQ(footprint.Offset, c.Offset);
    EXPECT_EQ(footprint.Footprint.RowPitch, c.RowPitch);
    EXPECT_EQ(footprint.Footprint.Width, UINT(c.Width));
    EXPECT_EQ(footprint.Footprint.Height, c.Rows);
    EXPECT_EQ(footprint.Footprint.Depth, 1u);
    EXPECT_EQ(rows, c.Rows);
    EXPECT_EQ(rowBytes, c.RowBytes);
    EXPECT_EQ(total, c.TotalBytes);
}

INSTANTIATE_TEST_SUITE_P(Resources, FootprintTest,
                         ::testing::Values(
                             // the program's texture: 1024-byte rows need no padding
                             FootprintCase{256, 256, false, 0, 0, 1024, 256, 1024, 262144},
                             // 400-byte rows padded to 512; the last row unpadded
                             FootprintCase{100, 3, false, 0, 0, 512, 3, 400, 2 * 512 + 400},
                             FootprintCase{1, 1, false, 0, 0, 256, 1, 4, 4},
                             // from base 100 the footprint starts at 512; the total counts from the base
                             FootprintCase{64, 2, false, 100, 512, 256, 2, 256, 412 + 512},
                             FootprintCase{144, 1, true, 0, 0, 256, 1, 144, 144}),
                         TestSupport::PrintedName());

// A copy through the footprint of a texture whose rows need padding lands each row at the texture's
// own rows; a box copies only its part, to where the destination says.
TEST_F(ResourceTest, CopiesThroughAPaddedFootprintLandRowByRow)
{
    ID3D12CommandQueue* queue = MakeQueue(Device, D3D12_COMMAND_LIST_TYPE_COPY);
    Recorder lists = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_COPY);
    ID3D12Resource* texture = SceneTest::MakeTexture(Device, 100, 3, D3D12_RESOURCE_FLAG_NONE);
    D3D12_RESOURCE_DESC desc = texture->GetDesc();
    D3D12_TEXTURE_COPY_LOCATION source{nullptr, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT, {}};
    UINT64 total = 0;
    Device->GetCopyableFootprints(&desc, 0, 1, 0, &source.PlacedFootprint, nullptr, nullptr, &total);
    source.pResource = SceneTest::MakeBuffer(Device, D3D12_HEAP_TYPE_UPLOAD, total);
    void* mapped = nullptr;
    ASSERT_EQ(source.pResource->Map(0, nullptr, &mapped), S_OK);
    auto* bytes = static_cast<uint8_t*>(mapped);
    for (UINT64 i = 0; i < total; ++i)
        bytes[i] = uint8_t(i * 7 + i / 256);
    D3D12_TEXTURE_COPY_LOCATION destination{texture, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX, {}};
    destination.SubresourceIndex = 0;
    D3D12_BOX box{3, 1, 0, 5, 3, 1}; // texels (3..4, 1..2)
    lists.List->Reset(lists.Allocator, nullptr);
    lists.List->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
    lists.List->CopyTextureRegion(&destination, 90, 0, 0, &source, &box);
    lists.List->Close();
    Execute(queue, lists.List);
    SceneTest::WaitForQueue(Device, queue);
    auto texel = [&](UINT64 offset) {
        return SceneTest::Pixel{bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
    };
    EXPECT_EQ(SceneTest::PixelAt(texture, 99, 2), texel(2 * 512 + 99 * 4));
    EXPECT_EQ(SceneTest::PixelAt(texture, 0, 1), texel(512));
    EXPECT_EQ(SceneTest::PixelAt(texture, 90, 0), texel(1 * 512 + 3 * 4)) << "the box's first texel";
    EXPECT_EQ(SceneTest::PixelAt(texture, 91, 1), texel(2 * 512 + 4 * 4)) << "the box's last texel";
    EXPECT_EQ(SceneTest::PixelAt(texture, 90, 2), texel(2 * 512 + 90 * 4)) << "below the box, the first copy";
}

} // namespace
