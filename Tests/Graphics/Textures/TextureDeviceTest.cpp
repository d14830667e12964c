// Device textures made from configurations and drawn: views of each dimension, default
// swizzles, the byte counter and dead-view list, the error texture and its use for failed
// loads, the colour tables, packed float formats, and file textures on screen.
#include "Graphics/Textures/ImageManip.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureCreation.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"

#include "Common/Graphics/TextureFixtures.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"
#include "D3D11TestDevice.h"
#include "Utility/ConVar.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Graphics;
using namespace TestSupport;
namespace fs = std::filesystem;
using Swizzle = std::array<TextureSwizzleChannel, 4>;

namespace
{
    // A headless device for texture creation, a texture manager, and a fresh data root as the
    // working folder.
    class TextureDeviceTest : public D3D11Test::DeviceTest
    {
    protected:
        // Saves the working folder, creates Assets/textures in the temporary root and moves into
        // it before the device is set up, so texture names resolve inside the root; the texture
        // code is then handed the test device.
        void SetUp() override
        {
            previous = fs::current_path();
            fs::create_directories(root.Path() / "Assets" / "textures");
            fs::current_path(root.Path());
            DeviceTest::SetUp();
            SetTextureDevice(UnknownPtr<ID3D11Device>(m_Device.Get()));
        }
        // Undoes SetUp in reverse: the manager is shut down and destroyed only if the test created
        // one, the texture device is cleared before the base fixture releases it, and the working
        // folder is restored last, before the temporary root goes away with the fixture.
        void TearDown() override
        {
            if (HasTextureManager())
            {
                GetTextureManager().ShutdownAll();
                DestroyTextureManager();
            }
            SetTextureDevice(nullptr);
            DeviceTest::TearDown();
            fs::current_path(previous);
        }

        fs::path TexturePath(const std::string& name) const { return root.Path() / "Assets" / "textures" / name; }

        // Builds unmipped pixel data and fills every pixel of every depth slice and array slice
        // with one colour.
        static std::shared_ptr<TextureConfigData> Pixels(const char* name, ImageFormat format, glm::uvec3 resolution,
                                                         std::uint8_t arraySize, glm::vec4 colour)
        {
            auto config = std::make_shared<TextureConfigData>(Utility::PooledString(name), format, resolution, false,
                                                              arraySize, nullptr);
            // For example, 4 x 4 x 1 with 3 slices gives 48 pixels; Fill is given them as one row
            // of that many pixels, which counts on the unmipped slices lying back to back.
            const std::uint64_t pixels = std::uint64_t(resolution.x) * resolution.y * resolution.z * arraySize;
            ImageManip::Fill(format, config->m_Buffer.GetData(), {std::uint32_t(pixels), 1u}, colour);
            return config;
        }

        // Returns a zeroed descriptor when there is no view, so ViewDimension then reads as
        // D3D11_SRV_DIMENSION_UNKNOWN rather than garbage.
        static D3D11_SHADER_RESOURCE_VIEW_DESC ViewOf(const TextureData& data)
        {
            D3D11_SHADER_RESOURCE_VIEW_DESC desc{};
            if (data.m_View)
                data.m_View->GetDesc(&desc);
            return desc;
        }

        // Draws the view over a width x height target and reads it back.
        D3D11Test::Pixels Draw(ID3D11ShaderResourceView* view, UINT width, UINT height, const char* png,
                               DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM)
        {
            // Binds a fresh target of the given format, resets the pixel parameters, puts the view
            // in slot 0 and draws a quad across the whole target, from -1 to 1, before reading it
            // back.
            D3D11Test::Com<ID3D11Texture2D> target;
            D3D11Test::Com<ID3D11RenderTargetView> rtv;
            MakeBoundTarget(format, width, height, target, rtv);
            SetPixelParams(D3D11Test::PixelParams{});
            m_Context->PSSetShaderResources(0, 1, &view);
            const float white[4] = {1, 1, 1, 1};
            DrawQuad(-1, -1, 1, 1, 0.5f, white);
            return ReadBack(target.Get(), png);
        }

        TempFolder root;
        fs::path previous;
    };

    // Pixels are row-major, so (x, y) is at y * width + x, and at() throws if the point lies
    // outside. The default tolerance is half an 8-bit step.
    void ExpectPixel(const D3D11Test::Pixels& pixels, UINT width, UINT x, UINT y, std::array<float, 4> expected,
                     float tolerance = 0.5f / 255.0f)
    {
        const auto& p = pixels.at(std::size_t(y) * width + x);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(p[c], expected[c], tolerance) << "pixel (" << x << ", " << y << ") channel " << c;
    }
} // namespace

TEST_F(TextureDeviceTest, ViewsAndNamesFollowTheTexture)
{
    const auto flat = Pixels("flat", ImageFormat::RGBA_8u8u8u8u, {4, 4, 1}, 1, {1, 0, 0, 1});
    const auto frames = Pixels("frames", ImageFormat::RGBA_8u8u8u8u, {4, 4, 1}, 3, {1, 0, 0, 1});
    const auto volume = Pixels("volume", ImageFormat::RGBA_8u8u8u8u, {4, 4, 2}, 1, {1, 0, 0, 1});
    auto blankVolume = std::make_shared<TextureConfigDataEmpty>();
    blankVolume->Name = Utility::PooledString("blank volume");
    blankVolume->m_Format = ImageFormat::R_8u;
    blankVolume->m_Usage = TextureUsage::ShaderInput | TextureUsage::RenderOutput;
    blankVolume->m_MipCount = 1;
    blankVolume->m_Resolution = {8, 8, 4};
    blankVolume->Dimension = TextureDimension::Tex3D;

    struct Case
    {
        std::shared_ptr<BaseTextureConfig> Config;
        D3D11_SRV_DIMENSION View;
        glm::uvec3 Resolution;
        const char* ViewName;
    };
    // An array size above 1 gives an array view with the slice count in z, and a depth above 1
    // gives a 3D view, whether the pixels come from memory or the configuration is blank and says
    // Tex3D.
    const Case cases[] = {
        {flat, D3D11_SRV_DIMENSION_TEXTURE2D, {4, 4, 1}, "DX SRV2D: flat"},
        {frames, D3D11_SRV_DIMENSION_TEXTURE2DARRAY, {4, 4, 3}, "DX SRV2D: frames"},
        {volume, D3D11_SRV_DIMENSION_TEXTURE3D, {4, 4, 2}, "DX SRV3D: volume"},
        {blankVolume, D3D11_SRV_DIMENSION_TEXTURE3D, {8, 8, 4}, "DX SRV3D: blank volume"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Config->Name.Str());
        const auto data = c.Config->CreateTextureData();
        ASSERT_TRUE(data);
        EXPECT_EQ(ViewOf(*data).ViewDimension, c.View);
        EXPECT_EQ(data->m_Resolution, c.Resolution);
        // The texture's debug name has the same prefix in every case, 3D included; only the view
        // names follow the dimension.
        EXPECT_EQ(data->m_Texture.GetDebugName(), "DX TEX2D: " + c.Config->Name.Str());
        EXPECT_EQ(data->m_View.GetDebugName(), c.ViewName);
    }
}

TEST_F(TextureDeviceTest, SwizzlesDefaultByFormat)
{
    using C = TextureSwizzleChannel;
    struct Case
    {
        ImageFormat Format;
        Swizzle Expected;
    };
    // One-channel intensity spreads red to the colour channels, and two-channel intensity-alpha
    // also takes alpha from green.
    const Case cases[] = {
        {ImageFormat::I_8u, {C::Red, C::Red, C::Red, C::Alpha}},
        {ImageFormat::IA_8u8u, {C::Red, C::Red, C::Red, C::Green}},
        {ImageFormat::RGBA_8u8u8u8u, {C::Red, C::Green, C::Blue, C::Alpha}},
    };
    for (const Case& c : cases)
    {
        const auto data = Pixels("swizzled", c.Format, {2, 2, 1}, 1, {0.5f, 0.5f, 0.5f, 0.5f})->CreateTextureData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->m_Swizzle, c.Expected) << c.Format;
    }
    auto configured = Pixels("configured", ImageFormat::I_8u, {2, 2, 1}, 1, {0, 0, 0, 0});
    configured->ChannelSwizzles = Swizzle{C::One, C::Zero, C::Red, C::Red};
    // A swizzle set on the configuration replaces the default for its format.
    EXPECT_EQ(configured->CreateTextureData()->m_Swizzle, *configured->ChannelSwizzles);

    LogCapture log;
    // A format value with no known channels falls back to the identity swizzle and logs an error
    // from GetImageChannels.
    EXPECT_EQ(TextureData::DefaultSwizzle(ImageFormat(13)), (Swizzle{C::Red, C::Green, C::Blue, C::Alpha}));
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "GetImageChannels"));
}

TEST_F(TextureDeviceTest, DestroyedDataRetiresItsViewAndBytes)
{
    TextureManager& manager = CreateTextureManager();
    // Waiting first lets the manager's own startup textures enter the count before the baseline is
    // taken.
    manager.WaitForAllLoads();
    const std::uint64_t before = manager.m_AllocatedBytes.load();
    std::shared_ptr<TextureData> data;
    ASSERT_TRUE(manager.CreateResourceData(*Pixels("short-lived", ImageFormat::RGBA_8u8u8u8u, {8, 8, 1}, 1, {}), data));
    // 8 x 8 pixels at 4 bytes each add 256 bytes to the manager's count.
    EXPECT_EQ(manager.m_AllocatedBytes.load(), before + 256);
    const void* view = data->m_View.Get();
    ASSERT_NE(view, nullptr);
    // Dropping the last reference takes the bytes off the count and puts the view's pointer on the
    // dead-view list.
    data.reset();
    EXPECT_EQ(manager.m_AllocatedBytes.load(), before);
    // The list is read under its spin lock and cleared afterwards, so later tests start with it
    // empty.
    const Utility::SpinLockGuard guard(TextureData::DeadViewListFlag);
    EXPECT_NE(std::find(TextureData::DeadViewList.begin(), TextureData::DeadViewList.end(), view),
              TextureData::DeadViewList.end());
    TextureData::DeadViewList.clear();
}

TEST_F(TextureDeviceTest, AFailingDeviceGivesTheErrorDataAndTheDescription)
{
    TextureManager& manager = CreateTextureManager();
    auto immutable = std::make_shared<TextureConfigDataEmpty>(); // immutable, yet no pixels: refused
    immutable->Name = Utility::PooledString("no pixels");
    immutable->m_Format = ImageFormat::RGBA_8u8u8u8u;
    immutable->m_MipCount = 1;
    immutable->m_Resolution = {16, 8, 1};

    LogCapture log;
    std::shared_ptr<TextureData> data;
    // The device refuses an immutable texture that has no initial data. CreateResourceData then
    // returns false but still hands out the shared error data, and logs the call, the full
    // descriptor and the format support.
    EXPECT_FALSE(manager.CreateResourceData(*immutable, data));
    ASSERT_TRUE(data);
    EXPECT_EQ(data, manager.m_ErrorTextureData);
    EXPECT_TRUE(data->IsErrorTexture);
    for (const char* line : {"Call to ID3D11Device::CreateTexture2D failed on \"no pixels\" with HRESULT 0x",
                             "Resource descriptor:\n\tWidth:          16\n\tHeight:         8\n\tMipLevels:      1\n",
                             "\tFormat:         DXGI_FORMAT_R8G8B8A8_UNORM\n\tSampleDesc:     {Count=1, Quality=0}",
                             "\tUsage:          D3D11_USAGE::D3D11_USAGE_IMMUTABLE\n",
                             "\tBindFlags:      D3D11_BIND_FLAG::D3D11_BIND_SHADER_RESOURCE\n\tCPUAccessFlags: [None]",
                             "PrintCheckFormatSupport(): Format support for DXGI_FORMAT_R8G8B8A8_UNORM: "
                             "D3D11_FORMAT_SUPPORT_",
                             "Failed to create texture \"no pixels\", defaulting to error texture"})
        EXPECT_TRUE(log.Contains(Utility::LogLevelError, line)) << line << "\n" << log.All();
}

TEST_F(TextureDeviceTest, AFailedLoadDrawsTheErrorCheckerboard)
{
    TextureManager& manager = CreateTextureManager();
    const Texture missing(std::make_shared<TextureConfigFile>("no/such/texture.png"), ResourceCreateMode::GetOrCreate);
    // GetSnapshot starts the load of the lazy configuration before the wait.
    missing.GetSnapshot();
    manager.WaitForLoad(missing.GetSharedData());
    const auto snapshot = missing.GetTypedSnapshot();
    EXPECT_EQ(snapshot.State, ResourceLoadState::Failed);
    ASSERT_TRUE(snapshot.Data);
    EXPECT_TRUE(snapshot.Data->IsErrorTexture);

    const auto pixels = Draw(snapshot.Data->m_View.Get(), 128, 128, "error_texture.png");
    const float a = 129.0f / 255.0f;
    // The samples fit 16-pixel squares: (16, 0) and (0, 16) take the other colour, while (16, 16)
    // and (127, 127), in square (7, 7), match (0, 0).
    ExpectPixel(pixels, 128, 0, 0, {0, 0, 1, a});
    ExpectPixel(pixels, 128, 16, 0, {1, 1, 0, 1});
    ExpectPixel(pixels, 128, 0, 16, {1, 1, 0, 1});
    ExpectPixel(pixels, 128, 16, 16, {0, 0, 1, a});
    ExpectPixel(pixels, 128, 127, 127, {0, 0, 1, a});
}

TEST_F(TextureDeviceTest, FileTexturesAndColourTexturesDraw)
{
    WritePNG(TexturePath("ui/Badge.png"), 4, 4, 4,
             [](std::uint32_t x, std::uint32_t, std::uint32_t c) {
                 // Columns 0 and 1 are opaque red and columns 2 and 3 are opaque blue.
                 return std::uint8_t(c == 3 ? 255 : x < 2 ? (c == 0 ? 255 : 0) : (c == 2 ? 255 : 0));
             });
    TextureManager& manager = CreateTextureManager();
    // The file was written as "ui/Badge.png"; this name only finds it because resolution ignores
    // case.
    const Texture badge(std::make_shared<TextureConfigFile>("UI/badge.png"), ResourceCreateMode::GetOrCreate);
    badge.GetSnapshot();
    manager.WaitForAllLoads();
    const auto snapshot = badge.GetTypedSnapshot();
    ASSERT_EQ(snapshot.State, ResourceLoadState::Loaded);
    // A 4 x 4 image gets a full chain of 3 levels: 4, 2 and 1.
    EXPECT_EQ(snapshot.Data->m_MipCount, 3);
    const auto pixels = Draw(snapshot.Data->m_View.Get(), 4, 4, "file_texture.png");
    ExpectPixel(pixels, 4, 0, 0, {1, 0, 0, 1});
    ExpectPixel(pixels, 4, 3, 3, {0, 0, 1, 1});

    // With a load delay the worker sleeps and says so.
    Utility::FindConVar("texture_file_load_delay")->Set("0.05");
    LogCapture log;
    auto slowConfig = std::make_shared<TextureConfigFile>("ui/badge.png");
    // Renamed so that the warning can be matched by this name.
    slowConfig->Name = Utility::PooledString("slow badge");
    const Texture slow(slowConfig, ResourceCreateMode::GetOrCreate);
    slow.GetSnapshot();
    manager.WaitForAllLoads();
    // The delay is reset at once so that later loads do not sleep.
    Utility::FindConVar("texture_file_load_delay")->Set("0");
    EXPECT_TRUE(log.Contains(Utility::LogLevelWarning,
                             "texture_file_load_delay: Sleeping 0.0500 seconds during load of "
                             "\"slow badge\""));

    // The manager's built-in black transparent and white textures are loaded by now and draw as
    // those colours.
    const auto black = manager.m_BlackTransparentTexture->GetTypedSnapshot();
    ASSERT_EQ(black.State, ResourceLoadState::Loaded);
    ExpectPixel(Draw(black.Data->m_View.Get(), 4, 4, nullptr), 4, 2, 2, {0, 0, 0, 0});
    const auto white = manager.m_WhiteTexture->GetTypedSnapshot();
    ASSERT_EQ(white.State, ResourceLoadState::Loaded);
    ExpectPixel(Draw(white.Data->m_View.Get(), 4, 4, nullptr), 4, 2, 2, {1, 1, 1, 1});
}

TEST_F(TextureDeviceTest, ColourTablesAreVolumesOfTheirFolderInNameOrder)
{
    // Slices are written out of order; the table takes them by name.
    for (const char* slice : {"2.png", "0.png", "1.png"})
        WritePNG(TexturePath(std::string("Color Correction/Monochrome/") + slice), 4, 4, 3,
                 [slice](std::uint32_t, std::uint32_t, std::uint32_t) { return std::uint8_t(100 * (slice[0] - '0')); });
    // A nested folder sits among the slices; the table's frame list below holds only the three PNG
    // files.
    fs::create_directories(TexturePath("Color Correction/Monochrome/nested"));

    LogCapture log;
    TextureManager& manager = CreateTextureManager();
    // The tables are indexed by the CCLUT enum value.
    const auto& lut = manager.m_ColorCorrectionLUTs[std::size_t(TextureManager::CCLUT::Monochrome)];
    ASSERT_TRUE(lut);
    const auto config = std::dynamic_pointer_cast<const TextureConfigFile>(lut->GetTypedSnapshot().Config);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->Name.Str(), "_cc_lut_Monochrome");
    EXPECT_EQ(config->FrameFileNames,
              (std::vector<std::string>{"Color Correction/Monochrome/0.png", "Color Correction/Monochrome/1.png",
                                        "Color Correction/Monochrome/2.png"}));
    manager.WaitForLoad(lut->GetSharedData());
    const auto table = lut->GetTypedSnapshot();
    ASSERT_EQ(table.State, ResourceLoadState::Loaded);
    // Colour tables are read as sRGB, 4 x 4 pixels with one depth slice per file.
    EXPECT_EQ(table.Data->m_Format, ImageFormat::SRGBA_8u8u8u8u);
    EXPECT_EQ(table.Data->m_Resolution, glm::uvec3(4, 4, 3));
    EXPECT_EQ(ViewOf(*table.Data).ViewDimension, D3D11_SRV_DIMENSION_TEXTURE3D);

    // The other eight folders are missing: reported, and drawn as the error texture.
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Missing colour-correction folder"));
    const auto& inverted = manager.m_ColorCorrectionLUTs[std::size_t(TextureManager::CCLUT::Inverted)];
    // The lazy table needs a snapshot to start loading before the wait.
    inverted->GetSnapshot();
    manager.WaitForLoad(inverted->GetSharedData());
    EXPECT_EQ(inverted->GetTypedSnapshot().Data, manager.m_ErrorTextureData);
}

TEST_F(TextureDeviceTest, PackedFloatFormatsHoldTheColourTheyAreGiven)
{
    // Values above 1 check that the packed float formats keep range beyond unit colour.
    const float colour[4] = {0.25f, 2.0f, 100.0f, 1.0f};
    for (ImageFormat format : {ImageFormat::RGB_11f11f10f, ImageFormat::RGBE_9u9u9u5u})
    {
        SCOPED_TRACE(::testing::PrintToString(format));
        auto config = std::make_shared<TextureConfigData>(Utility::PooledString("packed"), format, glm::uvec3(2, 2, 1),
                                                          false, std::uint8_t(1), nullptr);
        for (int i = 0; i < 4; ++i)
            ImageManip::Convert(ImageFormat::RGBA_32f32f32f32f, format, {1, 1}, colour, 16,
                                config->m_Buffer.GetData() + 4 * i, 4);
        const auto data = config->CreateTextureData();
        ASSERT_TRUE(data);
        // A float target, so that values above 1 survive the draw.
        const auto pixels = Draw(data->m_View.Get(), 2, 2, nullptr, DXGI_FORMAT_R32G32B32A32_FLOAT);
        // A coarse check of all four channels at (1, 1). The lines below hold pixel 0 to about one
        // or two percent, as far as the packed formats' precision allows.
        ExpectPixel(pixels, 2, 1, 1, {0.25f, 2.0f, 100.0f, 1.0f}, 1.0f);
        EXPECT_NEAR(pixels[0][0], 0.25f, 0.01f);
        EXPECT_NEAR(pixels[0][1], 2.0f, 0.02f);
        EXPECT_NEAR(pixels[0][2], 100.0f, 2.0f);
    }
}
