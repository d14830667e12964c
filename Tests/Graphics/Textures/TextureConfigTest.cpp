/*
 * Checks the texture configurations that need no device: the defaults a file configuration takes
 * from one path, which fields Equals weighs and which it ignores, the shape and global byte count
 * of in-memory pixel data, and the reflection records that read and write the JSON form. The
 * in-memory test keeps TextureConfigData::s_AllocatedBytes honest by taking a baseline first and
 * checking it again once every buffer in its scope is gone, and once more after an allocation that
 * is refused.
 */
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureConfigFile.h"

#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <gtest/gtest.h>

using namespace Graphics;
using F = ImageFormat;

namespace
{
    // An allocator that refuses every request, so that building pixel data with it must fail.
    struct EmptyAllocator final : Utility::IAllocator
    {
        void* Allocate(std::size_t) override { return nullptr; }
        void* Reallocate(void*, std::size_t) override { return nullptr; }
        void Free(void*) override {}
    };
} // namespace

TEST(TextureConfig, ImagePathDefaults)
{
    // A single path becomes both the Name and the only frame.
    const auto config = std::make_shared<TextureConfigFile>("UI/button.png");
    EXPECT_EQ(config->Name, Utility::PooledString("UI/button.png"));
    EXPECT_EQ(config->FrameFileNames, std::vector<std::string>{"UI/button.png"});
    EXPECT_FALSE(config->NoMips);
    EXPECT_TRUE(config->MultiplyAlpha);
    EXPECT_EQ(config->Dimension, TextureDimension::Tex2D);
    EXPECT_FALSE(config->ChannelSwizzles);
    EXPECT_TRUE(config->AllowExpiration);
    EXPECT_TRUE(config->LazyLoad);
    EXPECT_FALSE(config->m_IsSRGB);
}

TEST(TextureConfig, EqualityComparesOnlyWhatMatters)
{
    TextureConfigFile a("tex.png");
    TextureConfigFile b("tex.png");
    b.Dimension = TextureDimension::Tex3D;
    b.AllowExpiration = false;
    b.m_IsSRGB = true;
    // Dimension, AllowExpiration and m_IsSRGB differ, yet the two stay equal: Equals ignores these
    // fields.
    EXPECT_TRUE(a.Equals(b));
    b.ChannelSwizzles = BaseTextureConfig::Swizzle{TextureSwizzleChannel::Red, TextureSwizzleChannel::Red,
                                                   TextureSwizzleChannel::Red, TextureSwizzleChannel::Alpha};
    // A different swizzle makes them unequal in both directions.
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(b.Equals(a));
    TextureConfigFile c("tex.png");
    c.MultiplyAlpha = false;
    EXPECT_FALSE(a.Equals(c));
    c = a;
    // One extra frame name is enough to make them unequal.
    c.FrameFileNames.push_back("tex2.png");
    EXPECT_FALSE(a.Equals(c));

    TextureConfigDataEmpty blank1, blank2;
    blank1.Name = blank2.Name = "blank";
    blank1.m_MipCount = blank2.m_MipCount = 1;
    blank1.m_Resolution = blank2.m_Resolution = {4, 4, 1};
    blank1.m_Format = F::RGBA_8u8u8u8u;
    blank2.m_Format = F::R_8u;
    blank2.m_FillColor = glm::vec4(1.0f);
    // For blank configurations the format and fill colour do not count, but the mip count does.
    EXPECT_TRUE(blank1.Equals(blank2));
    blank2.m_MipCount = 2;
    EXPECT_FALSE(blank1.Equals(blank2));

    TextureConfigFile named("blank");
    // A blank configuration and a file configuration with the same name never compare equal, from
    // either side.
    EXPECT_FALSE(blank1.Equals(named));
    EXPECT_FALSE(named.Equals(blank1));

    // Clone keeps the fields that Equals ignores.
    const auto clone = std::static_pointer_cast<const TextureConfigFile>(b.Clone());
    EXPECT_TRUE(clone->m_IsSRGB);
    EXPECT_EQ(clone->Dimension, TextureDimension::Tex3D);
    EXPECT_TRUE(clone->Equals(b));
}

TEST(TextureConfig, InMemoryPixelsAreShapedAndCounted)
{
    const std::uint64_t before = TextureConfigData::s_AllocatedBytes.load();
    {
        // Asking for mips on a 16 x 16 image gives 5 levels (16, 8, 4, 2, 1); with 32 frames and
        // depth 1, the frames become array slices stored in the resolution's z.
        TextureConfigData array("frames", F::RGBA_8u8u8u8u, {16, 16, 1}, true, 32, nullptr);
        EXPECT_EQ(array.Dimension, TextureDimension::Tex2D);
        EXPECT_EQ(array.m_Resolution, glm::uvec3(16, 16, 32));
        EXPECT_EQ(array.m_MipCount, 5);
        EXPECT_EQ(array.m_MipCount, array.m_Buffer.m_MipCount);
        // Each slice holds 256 + 64 + 16 + 4 + 1 = 341 pixels at 4 bytes, which is 1364 bytes,
        // times 32 slices.
        EXPECT_EQ(TextureConfigData::s_AllocatedBytes.load(), before + 32 * 1364);

        // A depth above 1 gives a 3D texture; at one byte per pixel and no mips it takes 16 x 16 x
        // 8 = 2048 bytes.
        TextureConfigData volume("volume", F::R_8u, {16, 16, 8}, false, 1, nullptr);
        EXPECT_EQ(volume.Dimension, TextureDimension::Tex3D);
        EXPECT_EQ(volume.m_Resolution, glm::uvec3(16, 16, 8));

        std::fill_n(array.m_Buffer.GetData(), array.m_Buffer.GetSize(), std::uint8_t(7));
        const auto clone = array.Clone();
        // The clone counts its own copy of the array's bytes, on top of the original and the
        // volume.
        EXPECT_EQ(TextureConfigData::s_AllocatedBytes.load(), before + 2 * 32 * 1364 + 2048);
        EXPECT_TRUE(clone->Equals(array));
        auto& cloned = static_cast<TextureConfigData&>(*clone);
        cloned.m_Buffer.GetData()[5] = 8;
        // Equals compares the pixel bytes too: one changed byte makes the clone unequal.
        EXPECT_FALSE(clone->Equals(array));

        // ClearImageData frees the buffer and takes its bytes off the global count at once.
        array.ClearImageData();
        EXPECT_EQ(array.m_TrackedBytes, 0u);
        EXPECT_EQ(array.m_Buffer.GetData(), nullptr);
    }
    EXPECT_EQ(TextureConfigData::s_AllocatedBytes.load(), before);

    EmptyAllocator refusing;
    // The refused allocation throws and adds nothing to the global count.
    EXPECT_THROW(TextureConfigData("big", F::RGBA_8u8u8u8u, {64, 64, 1}, true, 1, &refusing), std::runtime_error);
    EXPECT_EQ(TextureConfigData::s_AllocatedBytes.load(), before) << "nothing counted";
}

TEST(TextureConfig, JsonFormThroughTheReflectionRecords)
{
    using Serialization::Value;
    const Utility::ReflectTypeInfo& type = Utility::TypeInfoOf<TextureConfigFile>();

    TextureConfigFile config("levels/rock.png");
    Value onlyName;
    onlyName.MakeObject()["Name"] = "levels/rock.png";
    // Deserialize returns 0 on success; fields missing from the object keep their constructor
    // values.
    EXPECT_EQ(type.GetTypeData().Deserialize(&config, onlyName), 0);
    EXPECT_EQ(config.FrameFileNames, std::vector<std::string>{"levels/rock.png"});
    EXPECT_TRUE(config.MultiplyAlpha);
    EXPECT_TRUE(config.LazyLoad);

    Value full;
    full.MakeObject()["Name"] = "anim";
    full["FrameFileNames"] = Value(Value::Array{Value("a.png"), Value("b.png")});
    // Enums are written as names: "3D" for the dimension and channel names for the swizzle.
    full["Dimension"] = "3D";
    full["NoMips"] = true;
    full["ChannelSwizzles"] = Value(Value::Array{Value("Red"), Value("Red"), Value("Red"), Value("Alpha")});
    EXPECT_EQ(type.GetTypeData().Deserialize(&config, full), 0);
    EXPECT_EQ(config.Name, Utility::PooledString("anim"));
    EXPECT_EQ(config.FrameFileNames, (std::vector<std::string>{"a.png", "b.png"})) << "replaced, not extended";
    EXPECT_EQ(config.Dimension, TextureDimension::Tex3D);
    EXPECT_TRUE(config.NoMips);
    ASSERT_TRUE(config.ChannelSwizzles);
    EXPECT_EQ((*config.ChannelSwizzles)[3], TextureSwizzleChannel::Alpha);

    Value written;
    // Serialize writes the same string forms back out.
    EXPECT_EQ(type.GetTypeData().Serialize(&config, written), 0);
    EXPECT_EQ(written["Name"].GetString(), "anim");
    EXPECT_EQ(written["Dimension"].GetString(), "3D");
    EXPECT_EQ(written["ChannelSwizzles"].GetArray().size(), 4u);

    EXPECT_EQ(config.GetClassData().Name, "TextureConfigFile");
    // The empty configuration reports its base's class name, while the file configuration reports
    // its own; the file configuration's chain reaches BaseResourceConfig two steps up.
    EXPECT_EQ(TextureConfigDataEmpty().GetClassData().Name, "BaseTextureConfig");
    EXPECT_EQ(Utility::GetClassData<TextureConfigFile>().Base->Base->Name, "BaseResourceConfig");
}
