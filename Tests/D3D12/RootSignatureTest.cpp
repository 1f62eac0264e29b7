// Root signatures: a version 1.1 description serialised into a blob that CreateRootSignature
// takes back; descriptions Direct3D 12 rejects give E_INVALIDARG and an error blob saying why, and
// a blob that is not one fails to create.
#include "Tests/Support/MachineFixture.h"
#include "Tests/Support/ProgramScene.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {

class RootSignatureTest : public MachineTest {
protected:
    void SetUp() override
    {
        Boot();
        Device = MakeDevice();
    }

    HRESULT Serialize(const SceneTest::RootDescription& description)
    {
        return D3D12SerializeVersionedRootSignature(&description.Desc, &Blob, &Error);
    }

    ID3D12Device4* Device = nullptr;
    ID3DBlob* Blob = nullptr;
    ID3DBlob* Error = nullptr;
};

TEST_F(RootSignatureTest, TheProgramsDescriptionMakesARootSignature)
{
    ASSERT_EQ(Serialize(SceneTest::RootDescription()), S_OK);
    EXPECT_EQ(Error, nullptr);
    ASSERT_NE(Blob, nullptr);
    ID3D12RootSignature* signature = nullptr;
    EXPECT_EQ(Device->CreateRootSignature(0, Blob->GetBufferPointer(), Blob->GetBufferSize(), IID_PPV_ARGS(&signature)),
              S_OK);
    EXPECT_NE(signature, nullptr);
}

// One register may go to two stages from two parameters, but not twice to one stage.
TEST_F(RootSignatureTest, ARegisterMayBeGivenToEachStageOnce)
{
    SceneTest::RootDescription perStage;
    perStage.Parameters[1] = perStage.Parameters[0];
    perStage.Parameters[0].ShaderVisibility = D3D12_SHADER_VISIBILITY_VERTEX;
    perStage.Parameters[1].ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL;
    EXPECT_EQ(Serialize(perStage), S_OK);
    perStage.Parameters[1].ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    EXPECT_EQ(Serialize(perStage), E_INVALIDARG);
}

struct BadCase {
    const char* Name;
    std::function<void(SceneTest::RootDescription&)> Break;
    const char* Error;
};

void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BadDescriptionTest : public RootSignatureTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDescriptionTest, GivesAnErrorBlobAndNoBlob)
{
    SceneTest::RootDescription description;
    GetParam().Break(description);
    EXPECT_EQ(Serialize(description), E_INVALIDARG);
    EXPECT_EQ(Blob, nullptr);
    ASSERT_NE(Error, nullptr);
    EXPECT_THAT(static_cast<const char*>(Error->GetBufferPointer()),
                ::testing::StartsWith(std::string("D3D12SerializeVersionedRootSignature: ") + GetParam().Error));
}

INSTANTIATE_TEST_SUITE_P(
    RootSignatures, BadDescriptionTest,
    ::testing::Values(BadCase{"ATableWithoutRanges",
                              [](auto& d) { d.Parameters[1].DescriptorTable.NumDescriptorRanges = 0; },
                              "root parameter 1: a descriptor table needs at least one range"},
                      BadCase{"ARangeOfNoDescriptors", [](auto& d) { d.Texture.NumDescriptors = 0; },
                              "root parameter 1: range 0: a range of no descriptors"},
                      BadCase{"AConstantBufferGivenTwiceToAllStages",
                              [](auto& d) { d.Parameters[1] = d.Parameters[0]; },
                              "register b0, space 0 is given twice to one stage"},
                      BadCase{"StaticAndVolatileData",
                              [](auto& d) {
                                  d.Texture.Flags = D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC |
                                                    D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE;
                              },
                              "root parameter 1: range 0: more than one of the DATA flags"},
                      BadCase{"ATextureGivenTwiceToThePixelStage", [](auto& d) { d.Parameters[0] = d.Parameters[1]; },
                              "register t0, space 0 is given twice to one stage"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.Name; });

TEST_F(RootSignatureTest, BytesThatAreNoSerialisedRootSignatureMakeNone)
{
    ASSERT_EQ(Serialize(SceneTest::RootDescription()), S_OK);
    auto* bytes = static_cast<const uint8_t*>(Blob->GetBufferPointer());
    std::vector<uint8_t> truncated(bytes, bytes + Blob->GetBufferSize() - 4);
    std::vector<uint8_t> garbage(Blob->GetBufferSize(), 0x5A);
    for (const std::vector<uint8_t>* blob : {&truncated, &garbage}) {
        ID3D12RootSignature* signature = reinterpret_cast<ID3D12RootSignature*>(1);
        EXPECT_EQ(Device->CreateRootSignature(0, blob->data(), blob->size(), IID_PPV_ARGS(&signature)), E_INVALIDARG);
        EXPECT_EQ(signature, nullptr);
    }
}

} // namespace
