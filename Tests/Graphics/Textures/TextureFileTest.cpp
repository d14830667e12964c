// Loading texture frames from files into one pixel buffer: image decoding, DDS reading, the
// ".dds" sibling rule, premultiplied alpha, frames as array or depth slices, and the names that
// are refused. No device: LoadFromFiles stops before texture creation.
#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/ImageManip.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureManager.h"

#include "Common/Graphics/TextureFixtures.h"
#include "Common/LogCapture.h"
#include "Common/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

using namespace Graphics;
using namespace TestSupport;
namespace fs = std::filesystem;

namespace
{
    // Runs each test inside a fresh data root holding Assets/textures.
    class TextureFileTest : public testing::Test
    {
    protected:
        // Stores the working folder before moving into the fresh root; the destructor moves back.
        TextureFileTest() : previous(fs::current_path())
        {
            fs::create_directories(root.Path() / "Assets" / "textures");
            fs::current_path(root.Path());
        }
        ~TextureFileTest() override { fs::current_path(previous); }

        fs::path Texture(const std::string& name) const { return root.Path() / "Assets" / "textures" / name; }

        // Builds a file configuration whose Name is the first frame, resolves each frame name and
        // loads them all. The path is passed on even for a name that was not found, so a missing
        // file fails inside LoadFromFiles with its own log line. An empty optional means failure.
        std::optional<TextureConfigData> Load(std::vector<std::string> names, TextureDimension dimension = {},
                                              bool noMips = false, bool srgb = false)
        {
            TextureConfigFile config;
            config.Name = Utility::PooledString(names.front());
            config.FrameFileNames = names;
            config.Dimension = dimension;
            config.NoMips = noMips;
            config.m_IsSRGB = srgb;
            std::vector<fs::path> paths;
            for (const std::string& name : names)
                paths.push_back(TextureManager::ResolveTextureName(name).path);
            return LoadFromFiles(paths, config);
        }

        // Returns the four bytes at (x, y) in the chosen slice and level, using the level's row
        // pitch and pixel size.
        static std::array<std::uint8_t, 4> Pixel(TextureConfigData& data, std::uint32_t x, std::uint32_t y,
                                                 std::uint32_t slice = 0, std::uint8_t level = 0)
        {
            const TextureLevelView view = data.m_Buffer.GetLevel(level, slice);
            const std::uint8_t* p = view.Data + y * view.RowPitch + x * view.PixelSize;
            return {p[0], p[1], p[2], p[3]};
        }

        TempFolder root;
        fs::path previous;
    };

    PixelFunction Solid(std::array<std::uint8_t, 4> c)
    {
        // The same channel value for every pixel, whatever its position.
        return [c](std::uint32_t, std::uint32_t, std::uint32_t i) { return c[i]; };
    }
} // namespace

TEST_F(TextureFileTest, ImageFilesDecodeIntoTheirFormats)
{
    WritePNG(Texture("grey.png"), 8, 4, 1, Solid({77, 0, 0, 0}));
    WritePNG16(Texture("deep.png"), 4, 4, 4, 0xFF00);
    WritePNG(Texture("rgb.png"), 4, 4, 3, Solid({10, 20, 30, 0}));
    WriteJPEG(Texture("photo.jpg"), 8, 8, Solid({200, 200, 200, 0}));
    WriteHDR(Texture("sky.hdr"), 4, 4, 2.5f);

    auto grey = Load({"grey.png"}, {}, true);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->m_Format, ImageFormat::I_8u) << "one channel stays one channel";
    // At one byte per pixel, byte 5 is pixel (5, 0).
    EXPECT_EQ(grey->m_Buffer.GetLevel(0, 0).Data[5], 77);

    auto deep = Load({"deep.png"}, {}, true);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->m_Format, ImageFormat::RGBA_8u8u8u8u) << "16-bit samples are reduced to 8 bits";
    // The 16-bit sample 0xFF00 is reduced to its high byte, 0xFF.
    EXPECT_EQ(Pixel(*deep, 1, 1)[0], 0xFF);

    auto rgb = Load({"rgb.png"}, {}, true);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->m_Format, ImageFormat::RGBA_8u8u8u8u) << "three channels are widened to four";
    // The alpha added when widening is 255.
    EXPECT_EQ(Pixel(*rgb, 3, 3), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));

    // Asking for sRGB gives the sRGB format. JPEG is lossy, so the value may be off by up to 2.
    auto photo = Load({"photo.jpg"}, {}, true, true);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->m_Format, ImageFormat::SRGBA_8u8u8u8u);
    EXPECT_NEAR(Pixel(*photo, 4, 4)[1], 200, 2);

    auto sky = Load({"sky.hdr"}, {}, true);
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->m_Format, ImageFormat::RGBA_32f32f32f32f) << "RGB float has no device format: widened";
    const float* texel = reinterpret_cast<const float*>(sky->m_Buffer.GetLevel(0, 0).Data);
    EXPECT_FLOAT_EQ(texel[0], 2.5f);
    EXPECT_FLOAT_EQ(texel[3], 1.0f);
}

TEST_F(TextureFileTest, PremultipliesAlphaAndBuildsTheMipChain)
{
    WritePNG(Texture("glass.png"), 4, 4, 4, Solid({200, 100, 50, 128}));
    WritePNG(Texture("opaque.png"), 4, 4, 4, Solid({200, 100, 50, 255}));

    auto glass = Load({"glass.png"});
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->m_MipCount, 3);
    // Premultiplied by 128/255: 200 becomes 100, 100 becomes 50 and 50 becomes 25, while alpha
    // stays at 128.
    EXPECT_EQ(Pixel(*glass, 0, 0), (std::array<std::uint8_t, 4>{100, 50, 25, 128}));
    EXPECT_EQ(Pixel(*glass, 0, 0, 0, 2), (std::array<std::uint8_t, 4>{100, 50, 25, 128})) << "mips of a flat image";

    auto opaque = Load({"opaque.png"});
    ASSERT_TRUE(opaque);
    // An alpha of 255 leaves the colour unchanged.
    EXPECT_EQ(Pixel(*opaque, 1, 2), (std::array<std::uint8_t, 4>{200, 100, 50, 255}));
}

TEST_F(TextureFileTest, FramesBecomeArraySlicesOrDepthSlices)
{
    const std::vector<std::string> frames = {"walk/0.png", "walk/1.png", "walk/2.png"};
    for (std::uint8_t k = 0; k < 3; ++k)
        WritePNG(Texture(frames[k]), 64, 64, 4, Solid({std::uint8_t(50 * k), 0, 0, 255}));

    auto array = Load(frames, TextureDimension::Tex2D);
    ASSERT_TRUE(array);
    EXPECT_EQ(array->m_Buffer.m_ArraySize, 3u);
    EXPECT_EQ(array->m_Buffer.m_Resolution, glm::uvec3(64, 64, 1));
    // 64 x 64 gets 7 levels, and level 5 is 2 x 2; slice 2 was written with red 50 x 2 = 100.
    EXPECT_EQ(array->m_MipCount, CalculateMipCount({64, 64, 1})) << "a full chain per slice";
    EXPECT_EQ(Pixel(*array, 0, 0, 2, 5)[0], 100);

    auto volume = Load(frames, TextureDimension::Tex3D, true);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->m_Buffer.m_ArraySize, 1u);
    EXPECT_EQ(volume->m_Buffer.m_Resolution, glm::uvec3(64, 64, 3));
    EXPECT_EQ(volume->m_MipCount, 1);
    const TextureLevelView level = volume->m_Buffer.GetLevel(0, 0);
    // ImageSize is the byte size of one depth slice, so this is the first byte of slice 2.
    EXPECT_EQ(level.Data[2 * level.ImageSize], 100) << "frame 2 is depth slice 2";
}

TEST_F(TextureFileTest, OneBadFrameFailsTheWholeLoad)
{
    WritePNG(Texture("a.png"), 8, 8, 4, Solid({1, 2, 3, 4}));
    WritePNG(Texture("big.png"), 16, 8, 4, Solid({1, 2, 3, 4}));
    WriteBytes(Texture("junk.png"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});

    LogCapture log;
    EXPECT_FALSE(Load({"a.png", "missing.png"}));
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Failed to open file"));
    EXPECT_FALSE(Load({"a.png", "junk.png"}));
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Invalid, corrupted, or otherwise unrecognizable texture file"));
    // The later frame is 16 x 8 against the first frame's 8 x 8.
    EXPECT_FALSE(Load({"a.png", "big.png"})) << "a larger later frame cannot fit its slice";
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "Mismatching resolutions between"));
}

TEST_F(TextureFileTest, DDSFilesAreCopiedAsStored)
{
    using Kind = DDSFixture::Kind;
    struct Case
    {
        const char* Name;
        DDSFixture Fixture;
        ImageFormat Format; // Invalid: the load fails
        std::uint8_t Levels;
    };
    const Case cases[] = {
        {"dx10.dds", {Kind::DX10, 28, 8, 8, 0, 4}, ImageFormat::RGBA_8u8u8u8u, 4},
        {"legacy.dds", {Kind::LegacyRGBA, 0, 8, 8, 0, 1}, ImageFormat::RGBA_8u8u8u8u, 1},
        {"dxt1.dds", {Kind::DXT1, 0, 8, 8, 0, 4}, ImageFormat::DXT1, 4},
        {"dxt5.dds", {Kind::DXT5, 0, 8, 8, 0, 2}, ImageFormat::DXT5, 2},
        {"dxt3.dds", {Kind::DXT3, 0, 8, 8, 0, 1}, ImageFormat::Invalid, 0},
        {"bc7.dds", {Kind::DX10, 98, 8, 8, 0, 1}, ImageFormat::Invalid, 0},
        {"truncated.dds", {Kind::DX10, 28, 8, 8, 0, 2, 1, 4, 1}, ImageFormat::Invalid, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        WriteBytes(Texture(c.Name), MakeDDS(c.Fixture));
        LogCapture log;
        auto loaded = Load({c.Name});
        // The DXT3 file, the BC7 file and the truncated file must fail and log something.
        if (c.Format == ImageFormat::Invalid)
        {
            EXPECT_FALSE(loaded);
            EXPECT_FALSE(log.Lines().empty());
            continue;
        }
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->m_Format, c.Format);
        EXPECT_EQ(loaded->m_MipCount, c.Levels) << "no more levels than the file stores";
        const TextureLevelView last = loaded->m_Buffer.GetLevel(std::uint8_t(c.Levels - 1), 0);
        // Each stored level is expected to keep its own bytes, so the last level's first byte
        // matches the level count; levels rebuilt by the loader would not keep it.
        EXPECT_EQ(last.Data[0], c.Levels) << "each level's bytes as stored";
    }
}

TEST_F(TextureFileTest, DDSSlicesWithoutMipCountDoNotAlias)
{
    WriteBytes(Texture("slices.dds"), MakeDDS({DDSFixture::Kind::DX10, 28, 4, 4, 0, 0, 3}));
    auto loaded = Load({"slices.dds"});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_MipCount, 1);
    EXPECT_EQ(loaded->m_Buffer.m_ArraySize, 3u);
    for (std::uint32_t s = 0; s < 3; ++s)
        EXPECT_EQ(loaded->m_Buffer.GetLevel(0, s).Data[0], 16 * s + 1) << "slice " << s;

    // The size check covers every slice: the last one cut short fails.
    WriteBytes(Texture("short.dds"), MakeDDS({DDSFixture::Kind::DX10, 28, 4, 4, 0, 0, 3, 4, 1}));
    LogCapture log;
    EXPECT_FALSE(Load({"short.dds"}));
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "truncated file"));
}

TEST_F(TextureFileTest, ASiblingDDSReplacesTheImage)
{
    WritePNG(Texture("a.png"), 4, 4, 4, Solid({9, 9, 9, 255}));
    WriteBytes(Texture("a.dds"), MakeDDS({DDSFixture::Kind::DXT5, 0, 4, 4, 0, 1}));
    // The PNG named in the configuration gives way to the DDS beside it.
    auto a = Load({"a.png"});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->m_Format, ImageFormat::DXT5);

    // A file called .dds that is an image is decoded as one.
    WritePNG(Texture("b.dds"), 4, 4, 4, Solid({9, 8, 7, 255}));
    auto b = Load({"b.dds"});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->m_Format, ImageFormat::RGBA_8u8u8u8u);
    EXPECT_EQ(Pixel(*b, 0, 0)[2], 7);
}

TEST_F(TextureFileTest, NamesResolveInsideTheDataRootOnly)
{
    WritePNG(Texture("Sprites/Hero.png"), 4, 4, 4, Solid({1, 2, 3, 4}));
    WritePNG(root.Path() / "Assets" / "spine" / "page.png", 4, 4, 4, Solid({1, 2, 3, 4}));

    // Names may climb with ".." as long as they stay inside the data root; only an escape from the
    // root, an absolute path, a share path or a drive path is refused.
    EXPECT_TRUE(TextureManager::ResolveTextureName("sprites/HERO.PNG").Found()) << "case-insensitive";
    EXPECT_TRUE(TextureManager::ResolveTextureName("../spine/page.png").Found()) << "inside the root";
    EXPECT_TRUE(TextureManager::ResolveTextureName("../../Assets/textures/Sprites/Hero.png").Found());
    for (const char* refused : {"../../../outside.png", "/etc/passwd", "\\\\server\\share.png", "C:/x.png"})
        EXPECT_TRUE(TextureManager::ResolveTextureName(refused).Refused()) << refused;

    auto config = std::make_shared<TextureConfigFile>("../../../secret.png");
    LogCapture log;
    // CreateTextureData returns nullptr for a refused name and logs an error.
    EXPECT_EQ(config->CreateTextureData(), nullptr);
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "refused"));
}

TEST_F(TextureFileTest, ImagesBeyondTheLargestTextureAreRefused)
{
    // The decoder is capped at the largest texture side, whatever a header asks for.
    WritePNG(Texture("wide.png"), 16385, 1, 1, [](std::uint32_t, std::uint32_t, std::uint32_t) { return 0; });
    LogCapture log;
    EXPECT_FALSE(Load({"wide.png"}));
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "unrecognizable texture file"));
}

TEST_F(TextureFileTest, ImageHeadersAskingForMoreThanThePixelBudgetAreRefusedBeforeDecoding)
{
    // A PNG of 45 bytes whose header asks for 16384x16384 RGBA (1 GiB): within each side's cap,
    // over the budget of the whole image.
    const auto be32 = [](std::uint32_t v) -> std::string {
        // Big-endian, the byte order of PNG header fields.
        return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    // The IHDR chunk is 13 bytes long and its checksum is zero; the file ends with an empty IEND
    // and holds no image data, so only the header's size is there to refuse.
    png += be32(13) + "IHDR" + be32(16384) + be32(16384) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    png += be32(0) + "IEND" + be32(0);
    std::ofstream(Texture("huge.png"), std::ios::binary) << png;
    LogCapture log;
    EXPECT_FALSE(Load({"huge.png"}));
    // 16384 x 16384 is 268435456 pixels, four times the budget of 67108864, which is 8192 x 8192.
    EXPECT_TRUE(log.Contains(Utility::LogLevelError, "is 16384x16384, more than the 67108864 pixels")) << log.All();
}
