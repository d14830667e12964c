// The effect texture and pixel buffer of Engine::MotionBlurEffect, with a texture manager.
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/ControlIcon.h"
#include "Game/World/ShadowCaster.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/ConVar.h"

#include "Common/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace
{
    // Each test gets a fresh texture manager from its constructor, and the destructor shuts that
    // manager down and destroys it.
    class MotionBlurEffectTest : public ::testing::Test
    {
    protected:
        MotionBlurEffectTest() : manager(Graphics::CreateTextureManager()) {}
        ~MotionBlurEffectTest() override
        {
            // resource_expiration_time is put back to "10" before ShutdownAll, so a value changed
            // during a test does not outlast it.
            Utility::FindConVar("resource_expiration_time")->Set("10");
            manager.ShutdownAll();
            Graphics::DestroyTextureManager();
        }
        // The reference comes from CreateTextureManager and is only valid until
        // DestroyTextureManager runs in the destructor.
        Graphics::TextureManager& manager;

        static int TextureNumber(const MotionBlurEffect& effect)
        {
            // Removes the "_MotionBlurTex" prefix and parses the rest, so "_MotionBlurTex7" gives
            // 7; std::stoi throws if no digits follow.
            return std::stoi(effect.TextureName.substr(std::string("_MotionBlurTex").size()));
        }
    };
} // namespace

TEST_F(MotionBlurEffectTest, EffectTextureIsNamedOnceAndFilledWithTheClearColor)
{
    MotionBlurEffect first(glm::uvec2(4, 2), {});
    MotionBlurEffect second(glm::uvec2(1, 1), {});
    ASSERT_EQ(first.TextureName.rfind("_MotionBlurTex", 0), 0u);
    // Two effects built one after the other get consecutive numbers, so the counter is shared by
    // every instance.
    EXPECT_EQ(TextureNumber(second), TextureNumber(first) + 1) << "one program-wide counter";
    EXPECT_FALSE(first.EffectTexture.IsEmpty());
    EXPECT_EQ(first.EffectTexture.GetSharedData()->GetName().View(), first.TextureName);

    const std::string name = first.TextureName;
    first.ClearColor = glm::vec4(0.25f, 0.5f, 0.75f, 1.0f);
    // SetResolution rebuilds the pixel buffer at the new size, fills it with the current
    // ClearColor and keeps the texture name.
    first.SetResolution(3, 2);
    EXPECT_EQ(first.TextureName, name) << "the name is kept";
    EXPECT_EQ(first.Resolution, glm::uvec2(3, 2));
    const Graphics::TextureLevelView level = first.PixelBuffer.GetLevel(0, 0);
    ASSERT_EQ(level.Resolution, glm::uvec3(3, 2, 1));
    // Each pixel is four floats in RGBA order, so a 3 x 2 level holds 6 pixels, which is 24
    // floats.
    const float* pixels = reinterpret_cast<const float*>(level.Data);
    for (int i = 0; i < 3 * 2; ++i)
        EXPECT_EQ(glm::vec4(pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3]), first.ClearColor);
}

TEST_F(MotionBlurEffectTest, ZeroSizeIsRefusedAndChangesNothing)
{
    MotionBlurEffect effect(glm::uvec2(2, 2), {});
    const Graphics::Texture texture = effect.EffectTexture;
    TestSupport::LogCapture log;
    // A zero width is refused. The error names the requested size and the owner's name, which is
    // empty because the effect belongs to no game object.
    effect.SetResolution(0, 64);
    EXPECT_TRUE(
        log.Contains(Utility::LogLevelError, "Attempted to set MotionBlurEffect size to [0, 64] on game object \"\""));
    EXPECT_EQ(effect.Resolution, glm::uvec2(2, 2));
    // The handle still equals the copy taken before the call, so no new texture was created.
    EXPECT_TRUE(effect.EffectTexture == texture);
    EXPECT_EQ(effect.PixelBuffer.GetLevel(0, 0).Resolution, glm::uvec3(2, 2, 1));
}

TEST_F(MotionBlurEffectTest, CopiesShareTheirTextures)
{
    // The built-in slots fill with the device; a stand-in of that name takes the white slot here.
    auto white = std::make_shared<Graphics::TextureConfigDataEmpty>();
    white->Name = Utility::PooledString("_color_white");
    white->m_Format = Graphics::ImageFormat::RGBA_8u8u8u8u;
    white->m_MipCount = 1;
    white->m_Resolution = glm::uvec3(1, 1, 1);
    // Installed with Replace as the manager's white texture, so components that ask for the
    // built-in white get this one.
    manager.m_WhiteTexture.emplace(white, Graphics::ResourceCreateMode::Replace);

    const ControlIcon icon;
    ASSERT_FALSE(icon.LeftTexture.IsEmpty());
    EXPECT_TRUE(icon.LeftTexture == *manager.m_WhiteTexture) << "the built-in white texture";
    const long before = icon.LeftTexture.GetSharedData().use_count();
    {
        const ControlIcon copy(icon);
        EXPECT_TRUE(copy.RightTexture == icon.RightTexture);
        // Copying the icon adds exactly three references to the white texture's shared data, so
        // the copy shares it instead of loading its own.
        EXPECT_EQ(icon.LeftTexture.GetSharedData().use_count(), before + 3) << "three more references";
    }
    // Destroying the copy at the end of the scope gives those three references back.
    EXPECT_EQ(icon.LeftTexture.GetSharedData().use_count(), before);

    const ShadowCaster a;
    const ShadowCaster b;
    ASSERT_FALSE(a.ShadowTexture.IsEmpty());
    // Two separately built casters hold equal handles to one shared texture named
    // shadow_circle.png.
    EXPECT_TRUE(a.ShadowTexture == b.ShadowTexture) << "all casters share one texture";
    EXPECT_EQ(a.ShadowTexture.GetSharedData()->GetName().View(), "shadow_circle.png");
}

namespace
{
    // Every pixel of row 0.
    std::vector<glm::vec4> Row(MotionBlurEffect& effect)
    {
        const Graphics::TextureLevelView level = effect.PixelBuffer.GetLevel(0, 0);
        const auto* pixels = reinterpret_cast<const glm::vec4*>(level.Data);
        // Only the first Resolution.x pixels of mip 0, layer 0 are read, which is row 0.
        return {pixels, pixels + level.Resolution.x};
    }

    void SetRow(MotionBlurEffect& effect, const std::vector<glm::vec4>& row)
    {
        // Writes row.size() pixels from the start of the level, so the caller must pass no more
        // than the buffer holds.
        std::memcpy(effect.PixelBuffer.GetLevel(0, 0).Data, row.data(), row.size() * sizeof(glm::vec4));
    }
} // namespace

TEST_F(MotionBlurEffectTest, RowsScrollAndRepeatOrPaintTheEnteringPixels)
{
    const glm::vec4 a(1, 0, 0, 1), b(0, 1, 0, 1), c(0, 0, 1, 1), d(1, 1, 1, 1), paint(0.5f);
    MotionBlurEffect effect(glm::uvec2(4, 1), {paint});
    // At frequency 0 the pixels entering on the right repeat the last colour instead of taking a
    // palette colour.
    effect.ColorSwitchFrequency = 0.0f;
    SetRow(effect, {a, b, c, d});
    // The row shifts left by 2, so {a,b,c,d} keeps c and d at the front and the two new pixels
    // repeat d.
    effect.Scroll(2);
    EXPECT_EQ(Row(effect), (std::vector<glm::vec4>{c, d, d, d})) << "runs repeat the colour to their left";
    SetRow(effect, {a, b, c, d});
    effect.Scroll(1);
    EXPECT_EQ(Row(effect), (std::vector<glm::vec4>{b, c, d, d})) << "one step keeps the previous last pixel";
    SetRow(effect, {a, b, c, d});
    effect.Scroll(5); // moves of at most width - 1: 3, then 2
    EXPECT_EQ(Row(effect), (std::vector<glm::vec4>{d, d, d, d}));

    effect.ColorSwitchFrequency = 1.0f;
    // With frequency 1, the three pixels that enter take the palette's only colour, and the d
    // shifted in from the right stays first.
    effect.Scroll(3);
    EXPECT_EQ(Row(effect), (std::vector<glm::vec4>{d, paint, paint, paint}));

    MotionBlurEffect narrow(glm::uvec2(1, 1), {paint});
    narrow.ColorSwitchFrequency = 1.0f;
    narrow.Scroll(10);
    // A width of 1 leaves no room to shift, so the pixel keeps its initial value of vec4(0).
    EXPECT_EQ(Row(narrow), (std::vector<glm::vec4>{glm::vec4(0)})) << "one pixel wide never changes";
}

TEST_F(MotionBlurEffectTest, PaletteNeverPicksAZeroWeightWhileAnotherHasWeight)
{
    const glm::vec4 a(1, 0, 0, 1), b(0, 1, 0, 1), c(0, 0, 1, 1);
    MotionBlurEffect effect(glm::uvec2(2, 1), {});
    // With no entries the pick falls back to magenta, (1, 0, 1, 1).
    EXPECT_EQ(effect.PickPaletteColor(), glm::vec4(1, 0, 1, 1)) << "empty palette: magenta";
    effect.ColorPalette = {{a, 0}, {b, 3}, {c, 0}};
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(effect.PickPaletteColor(), b);
    effect.ColorPalette = {{a, 0}};
    EXPECT_EQ(effect.PickPaletteColor(), a) << "a single zero weight still yields its entry";
    effect.ColorPalette = {{a, 1}, {b, 1}};
    int first = 0;
    for (int i = 0; i < 2000; ++i)
        first += effect.PickPaletteColor() == a;
    // With two equal weights, a should come up about half of 2000 times, within 150.
    EXPECT_NEAR(first, 1000, 150) << "equal weights, equal shares";
}
