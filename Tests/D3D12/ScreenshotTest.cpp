// PLAINPANE_SIM_SCREENSHOT: when the run ends, the image on screen is written as a PNG, read back
// here with libpng; a run that never showed anything writes nothing and says so.
#include "Tests/Support/ProgramScene.h"
#include "Tests/Support/SwapChainFixture.h"

#include <gmock/gmock.h>
#include <png.h>

#include <filesystem>
#include <vector>

namespace {

struct Image {
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint8_t> Rgb;
    SceneTest::Pixel At(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &Rgb[(size_t(y) * Width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};

Image ReadPng(const std::filesystem::path& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path << ": " << png.message;
        return image;
    }
    EXPECT_EQ(png.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "the screen has no alpha";
    png.format = PNG_FORMAT_RGB;
    image.Width = png.width;
    image.Height = png.height;
    image.Rgb.resize(PNG_IMAGE_SIZE(png));
    EXPECT_TRUE(png_image_finish_read(&png, nullptr, image.Rgb.data(), 0, nullptr)) << png.message;
    return image;
}

class ScreenshotTest : public SwapChainTest {
protected:
    void SetUp() override
    {
        Path = std::filesystem::temp_directory_path() /
               (std::string("plainpane-screenshot-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                ".png");
        std::filesystem::remove(Path);
        Sim::Settings settings = Virtual();
        settings.ScreenshotPath = Path.string();
        Start(settings);
    }

    void TearDown() override { std::filesystem::remove(Path); }

    std::filesystem::path Path;
};

TEST_F(ScreenshotTest, WritesTheImageOnScreenWhenTheRunEnds)
{
    SceneTest::Scene quad(Device, SceneTest::DemoShaders());
    Recorder lists = MakeRecorder(Device, D3D12_COMMAND_LIST_TYPE_DIRECT);
    ASSERT_TRUE(Ready());
    ASSERT_EQ(Present(), S_OK);
    ID3D12Resource* buffer = nullptr;
    ASSERT_EQ(Chain->GetBuffer(Chain->GetCurrentBackBufferIndex(), IID_PPV_ARGS(&buffer)), S_OK);
    SceneTest::Item item{0.5f, 0.0f, 0.0f};
    quad.RecordFrame(lists.Allocator, lists.List, SceneTest::ViewOf(Device, buffer), {&item, 1});
    ASSERT_TRUE(Ready(1000));
    Execute(Queue, lists.List);
    ASSERT_EQ(Present(), S_OK);
    RunFor(Sim::FromMilliseconds(50));
    Session().Finish(0);

    Image image = ReadPng(Path);
    ASSERT_EQ(image.Width, 512u);
    ASSERT_EQ(image.Height, 512u);
    EXPECT_EQ(image.At(0, 0), (SceneTest::Pixel{128, 128, 128, 255}));
    EXPECT_EQ(image.At(250, 250), (SceneTest::Pixel{128, 128, 128, 255})) << "the quad moved right by 128 pixels";
    // The quad's top-left pixel, half a pixel from its corners: texel (1, 1) is grey 0x7F, the colour
    // yellow with 0.5 / 128 of blue, (127.5 / 128, 127 / 128, 0.5 / 128).
    SceneTest::Pixel corner = image.At(320, 192);
    EXPECT_NEAR(corner[0], 127.0 * 127.5 / 128.0, 1.0);
    EXPECT_NEAR(corner[1], 127.0 * 127.0 / 128.0, 1.0);
    EXPECT_NEAR(corner[2], 127.0 * 0.5 / 128.0, 1.0);
}

TEST_F(ScreenshotTest, ARunThatShowedNothingWritesNothingAndSaysSo)
{
    ::testing::internal::CaptureStderr();
    Session().Finish(0);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                ::testing::HasSubstr("no screenshot written to " + Path.string() +
                                     ": the run never showed anything on the screen"));
    EXPECT_FALSE(std::filesystem::exists(Path));
}

} // namespace
