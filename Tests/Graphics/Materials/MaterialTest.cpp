/*
 * Checks the material parameter registry and the Material class built on it. The first tests need
 * no device. They check that each parameter's index matches its place in the registry, that name
 * lookup is exact, and how value types, lazy defaults and texture-group tooltips behave. The
 * MaterialTest suite then runs under a graphics fixture, so texture and shader defaults exist. It
 * covers the depth-write rule, copying and resetting, setting values by name or from text with
 * conversion, the texture matrix, and the sampler key a texture group writes.
 */
#include "Graphics/Materials/Material.h"
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureManager.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Graphics;

namespace
{
    // ---- Parameters (no graphics needed) ----

    TEST(MaterialParam, RegistryIsDenseAndKeepsTheCommonOrder)
    {
        // The registry is dense: entry i reports index i, so an index can address a material's
        // slots with no gaps.
        const auto registry = MaterialParamBase::GetRegistry();
        for (std::size_t i = 0; i < registry.size(); ++i)
            EXPECT_EQ(registry[i]->GetIndex(), i) << registry[i]->GetName().View();

        namespace P = MaterialParams;
        // Only the relative order of these common parameters is checked; other parameters may sit
        // between them.
        const std::vector<const MaterialParamBase*> common{&P::BlendMode,
                                                           &P::DrawMode,
                                                           &P::AlphaTestReference,
                                                           &P::DepthWrite,
                                                           &P::DepthTest,
                                                           &P::BaseTexture.m_Texture,
                                                           &P::TextureScale,
                                                           &P::TextureTranslate,
                                                           &P::TextureRotate,
                                                           &P::ColorScalar,
                                                           &P::OverbrightTexture.m_Texture,
                                                           &P::OverbrightScale,
                                                           &P::StencilEnable,
                                                           &P::StencilFunc,
                                                           &P::StencilRef,
                                                           &P::StencilMask,
                                                           &P::StencilOpStencilFail,
                                                           &P::StencilOpDepthFail,
                                                           &P::StencilOpDepthPass};
        // Indices must strictly increase; a failure names the later parameter of the pair.
        for (std::size_t i = 1; i < common.size(); ++i)
            EXPECT_LT(common[i - 1]->GetIndex(), common[i]->GetIndex()) << common[i]->GetName().View();

        // A texture group's twelve parameters are consecutive, texture first, AnimBlend last.
        std::vector<MaterialParamBase*> group;
        // The vector starts empty, so its size counts exactly the group's members.
        P::BaseTexture.GetMaterialParams(group);
        ASSERT_EQ(group.size(), 12u);
        EXPECT_EQ(group.front()->GetName().View(), "BaseTexture");
        EXPECT_EQ(group.back()->GetName().View(), "BaseTextureAnimBlend");
        // Member k sits at the texture's index plus k, so AnimBlend is at the texture's index plus
        // 11.
        for (std::size_t i = 1; i < group.size(); ++i)
            EXPECT_EQ(group[i]->GetIndex(), group[0]->GetIndex() + i);
    }

    TEST(MaterialParam, FindByNameIsExactAndWarnsOnce)
    {
        TestSupport::LogCapture log;
        // Lookup is case-sensitive: "blendmode" misses, returns null and logs one warning quoting
        // the name.
        EXPECT_EQ(MaterialParamBase::FindByName("blendmode"), nullptr);
        EXPECT_EQ(log.Texts(1),
                  std::vector<std::string>{"Invalid/unknown material parameter name \"blendmode\". Ignoring."});
        log.Clear();
        // The exact spelling hits and logs nothing.
        EXPECT_EQ(MaterialParamBase::FindByName("BlendMode"), &MaterialParams::BlendMode);
        EXPECT_TRUE(log.Lines().empty());

        // A second parameter of the same name is never found by name.
        MaterialParam<float> twin("BlendMode", 0.0f);
        // Constructing a second parameter named BlendMode does not change what lookup returns; it
        // still yields the built-in one.
        EXPECT_EQ(MaterialParamBase::FindByName("BlendMode"), &MaterialParams::BlendMode);
    }

    TEST(MaterialParam, ValueTypesAndDefaults)
    {
        // StencilRef's value type 12 is also the variant index of StencilMask's default, whose
        // value has all 32 bits set.
        EXPECT_EQ(MaterialParams::StencilFunc.GetValueType(), 8);
        EXPECT_EQ(MaterialParams::StencilRef.GetValueType(), 12);
        const MaterialValue mask = MaterialParams::StencilMask.GetDefault();
        ASSERT_EQ(mask.index(), 12u);
        EXPECT_EQ(std::get<12>(mask), 0xFFFFFFFFu);
        // Being numeric is not the same as holding a number-like value: the enumeration BlendMode
        // counts as numeric, while DepthTest, read back as a bool later in this file, does not.
        EXPECT_TRUE(MaterialParams::StencilRef.IsNumeric());
        EXPECT_TRUE(MaterialParams::BlendMode.IsNumeric());
        EXPECT_FALSE(MaterialParams::DepthTest.IsNumeric());
    }

    TEST(MaterialParam, LazyDefaultIsEvaluatedOnce)
    {
        // The default function bumps this counter, so the counter records how many times the
        // default was computed.
        int calls = 0;
        MaterialParam<float> lazy("LazyTestParam",
                                  MaterialParam<float>::DefaultFunction([&] { return float(++calls); }));
        // Construction alone does not call the function.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(lazy.GetDefaultValue(), 1.0f);
        // The second read returns the cached 1.0 without calling the function again.
        EXPECT_EQ(lazy.GetDefaultValue(), 1.0f);
        EXPECT_EQ(calls, 1);
        // Graphics shut-down makes it read again.
        lazy.ResetLazyDefault();
        // After ResetLazyDefault drops the cached value, the function runs a second time, so the
        // read gives 2.0.
        EXPECT_EQ(lazy.GetDefaultValue(), 2.0f);

        // An empty default function is accepted at construction; the failure appears only on the
        // first read, as std::bad_function_call.
        MaterialParam<float> empty("EmptyLazyTestParam", MaterialParam<float>::DefaultFunction());
        EXPECT_THROW(empty.GetDefaultValue(), std::bad_function_call);
    }

    TEST(MaterialParam, TextureGroupDescriptionsNameTheirMembers)
    {
        // Tooltips of group members are built from the group's name. BaseTexture's border colour
        // therefore names BaseTextureClampS/T/R, and OverbrightTexture's AnimLoop names
        // OverbrightTextureFrame.
        EXPECT_EQ(MaterialParams::BaseTexture.m_BorderColor.GetHints().Tooltip,
                  "The border color to use when BaseTextureClampS, BaseTextureClampT, or BaseTextureClampR are set to "
                  "TextureClampMode::ClampToBorderColor.");
        EXPECT_EQ(MaterialParams::OverbrightTexture.m_AnimLoop.GetHints().Tooltip,
                  "If false, OverbrightTextureFrame will be clamped between [0, textureFrameCount).");
    }

    // ---- Materials ----

    class MaterialTest : public TestSupport::GraphicsObjectsSuite
    {
    };

    // A fresh material has BlendMode Overwrite and DepthWrite Auto, and Auto resolves to writing
    // depth.
    TEST_F(MaterialTest, DepthWriteRule)
    {
        struct Case
        {
            AutoBool write;
            BlendMode blend;
            bool expected;
        };
        // Auto resolves by blend mode: Overwrite and AlphaTest write depth, Blend and Add do not.
        // True or False override the blend mode, so True with Blend still writes.
        const Case cases[] = {
            {AutoBool::Auto, BlendMode::Overwrite, true}, {AutoBool::Auto, BlendMode::AlphaTest, true},
            {AutoBool::Auto, BlendMode::Blend, false},    {AutoBool::Auto, BlendMode::Add, false},
            {AutoBool::True, BlendMode::Blend, true},     {AutoBool::False, BlendMode::Overwrite, false},
        };
        Material fresh;
        EXPECT_EQ(fresh.GetEnumParam(MaterialParams::BlendMode), BlendMode::Overwrite);
        EXPECT_EQ(fresh.GetEnumParam(MaterialParams::DepthWrite), AutoBool::Auto);
        EXPECT_TRUE(fresh.GetDepthWrite());
        // Each case uses its own material, so no setting carries over between cases.
        for (const Case& c : cases)
        {
            Material material;
            material.SetBlendMode(c.blend);
            material.SetDepthWrite(c.write);
            // On failure the message prints both enumerators as integers.
            EXPECT_EQ(material.GetDepthWrite(), c.expected) << int(c.write) << " " << int(c.blend);
        }
    }

    TEST_F(MaterialTest, CopiesShareTextureHandlesAndResetUnsets)
    {
        Material material;
        // The copied handle shares the manager's texture data, so use_count counts every holder,
        // including this local and the material.
        const Texture white = *GetTextureManager().m_WhiteTexture;
        material.SetBaseTexture(white);
        // Baseline with both the local handle and the material holding the texture.
        const long before = white.GetSharedData().use_count();
        {
            // Copying a material adds one reference to the texture it holds rather than making a
            // new texture.
            const Material copy(material);
            EXPECT_EQ(white.GetSharedData().use_count(), before + 1);
            // The copy's shader is the shader library's simple shader.
            EXPECT_EQ(copy.GetShader(), &GetShaderLibrary().GetSimple());
        }
        // Destroying the copy gives its reference back.
        EXPECT_EQ(white.GetSharedData().use_count(), before);

        material.SetBlendMode(BlendMode::Add);
        // ResetParams unsets BlendMode and releases the material's texture reference, one below
        // the baseline; the shader stays the simple one.
        material.ResetParams();
        EXPECT_FALSE(material.IsSet(MaterialParams::BlendMode));
        EXPECT_EQ(white.GetSharedData().use_count(), before - 1);
        EXPECT_EQ(material.GetShader(), &GetShaderLibrary().GetSimple());
    }

    // Materials that keep every default and materials with set slots, copied and assigned both
    // ways: each ends with its source's values, and changing one never reaches another.
    TEST_F(MaterialTest, DefaultAndSetMaterialsCopyAndAssignIndependently)
    {
        const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
        const Material fresh;
        Material set;
        set.SetColorScalar(red);

        // Three combinations are checked: a copy of a default material, a set material assigned
        // into a default one, and a default material assigned over a set one.
        Material copyOfFresh(fresh);
        Material assignedSet;
        assignedSet = set;
        Material assignedFresh(set);
        // Assigning a default material over a set one must clear the ColorScalar slot rather than
        // keep the old red.
        assignedFresh = fresh;
        EXPECT_FALSE(copyOfFresh.IsSet(MaterialParams::ColorScalar));
        EXPECT_EQ(assignedSet.GetParam(MaterialParams::ColorScalar), red);
        EXPECT_FALSE(assignedFresh.IsSet(MaterialParams::ColorScalar));

        copyOfFresh.SetBlendMode(BlendMode::Add);
        // Writing a slot's value and setter directly through EditSlot is enough for GetParam to
        // return the value, so a raw slot edit is checked as well as a setter call.
        copyOfFresh.EditSlot(MaterialParams::TextureRotate.GetIndex()).m_Value = 2.0f;
        copyOfFresh.EditSlot(MaterialParams::TextureRotate.GetIndex()).m_Setter = &MaterialParams::TextureRotate;
        EXPECT_EQ(copyOfFresh.GetParam(MaterialParams::TextureRotate), 2.0f);
        // None of the other materials see the copy's edits, not even the raw slot write, so slot
        // storage is not shared after a copy or assignment.
        for (const Material* other : std::initializer_list<const Material*>{&fresh, &assignedFresh, &set})
        {
            EXPECT_FALSE(other->IsSet(MaterialParams::BlendMode));
            EXPECT_FALSE(other->IsSet(MaterialParams::TextureRotate));
            EXPECT_EQ(other->GetSlot(MaterialParams::TextureRotate.GetIndex()).m_Setter, nullptr);
        }
        EXPECT_EQ(set.GetParam(MaterialParams::ColorScalar), red);
        // The slot count does not depend on how many parameters are set.
        EXPECT_EQ(fresh.GetSlotCount(), set.GetSlotCount());
    }

    TEST_F(MaterialTest, SetByNameConvertsNumbers)
    {
        Material material;
        const Utility::PooledString ref("StencilRef");
        // A float given to an unsigned parameter truncates: 3.9 stores 3.
        EXPECT_TRUE(material.SetParam(ref, 3.9f));
        EXPECT_EQ(material.GetParam(MaterialParams::StencilRef), 3u);
        // Negative values clamp to 0.
        EXPECT_TRUE(material.SetParam(ref, -5.0f));
        EXPECT_EQ(material.GetParam(MaterialParams::StencilRef), 0u);
        // 2^40 does not fit in 32 bits and saturates to 0xFFFFFFFF.
        EXPECT_TRUE(material.SetParam(ref, std::int64_t(1) << 40));
        EXPECT_EQ(material.GetParam(MaterialParams::StencilRef), 0xFFFFFFFFu);
        // A bool converts to 1.
        EXPECT_TRUE(material.SetParam(ref, true));
        EXPECT_EQ(material.GetParam(MaterialParams::StencilRef), 1u);
        // Enumerations take numbers (saturated to their byte); vectors are refused.
        EXPECT_TRUE(material.SetParam("BlendMode", std::int32_t(2)));
        EXPECT_EQ(material.GetEnumParam(MaterialParams::BlendMode), BlendMode::Blend);
        // A vector is refused even for a numeric parameter, and the slot stays unset.
        EXPECT_FALSE(material.SetParam("StencilFunc", glm::vec2(1.0f)));
        EXPECT_FALSE(material.IsSet(MaterialParams::StencilFunc));
        // An 8-bit integer converts into a float parameter.
        EXPECT_TRUE(material.SetParam("AlphaTestReference", std::uint8_t(1)));
        EXPECT_EQ(material.GetParam(MaterialParams::AlphaTestReference), 1.0f);
        // Non-numeric parameters take their own kind only.
        EXPECT_TRUE(material.SetParam("TextureScale", glm::vec2(2.0f, 3.0f)));
        EXPECT_EQ(material.GetParam(MaterialParams::TextureScale), glm::vec2(2.0f, 3.0f));
        // DepthTest is not numeric, so a float is refused and the slot stays unset.
        EXPECT_FALSE(material.SetParam("DepthTest", 1.0f));
        EXPECT_FALSE(material.IsSet(MaterialParams::DepthTest));

        TestSupport::LogCapture log;
        // An unknown name returns false and logs the name with the SetParam prefix.
        EXPECT_FALSE(material.SetParam("NoSuchParam", 1.0f));
        EXPECT_TRUE(log.Contains(2, "Graphics::Material::SetParam(): Unknown parameter \"NoSuchParam\""));
    }

    TEST_F(MaterialTest, SetFromText)
    {
        struct Case
        {
            const char* name;
            const char* text;
            bool stored;
        };
        // Parsing rules by kind. Vectors need every component, so "(2)" fails for a 2-vector.
        // StencilRef keeps leading digits ("12abc" gives 12) but refuses a sign. DepthTest takes
        // "0" but not "true". BlendMode refuses 300 and takes 3. Floats accept "0.25x" and "INF"
        // but not "x".
        const Case cases[] = {
            {"TextureScale", "(2, 0.5)", true},
            {"TextureScale", "(2)", false},
            {"StencilRef", "12abc", true},
            {"StencilRef", "-1", false},
            {"StencilRef", "+1", false},
            {"DepthTest", "0", true},
            {"DepthTest", "true", false},
            {"BlendMode", "300", false},
            {"BlendMode", "3", true},
            {"AlphaTestReference", "0.25x", true},
            {"AlphaTestReference", "INF", true},
            {"AlphaTestReference", "x", false},
            {"ColorScalar", "(1, 0.5, 0.25, 1)", true},
        };
        // A fresh material per case makes IsSet reflect only this one call; refused text must
        // leave the slot unset.
        for (const Case& c : cases)
        {
            Material material;
            EXPECT_EQ(material.SetParamFromString(c.name, c.text), c.stored) << c.name << " " << c.text;
            EXPECT_EQ(material.IsSet(*MaterialParamBase::FindByName(c.name)), c.stored) << c.name << " " << c.text;
        }
        Material material;
        // This second pass checks the parsed values, not only that they were stored.
        ASSERT_TRUE(material.SetParamFromString("TextureScale", "(2, 0.5)"));
        EXPECT_EQ(material.GetParam(MaterialParams::TextureScale), glm::vec2(2.0f, 0.5f));
        ASSERT_TRUE(material.SetParamFromString("StencilRef", "12abc"));
        EXPECT_EQ(material.GetParam(MaterialParams::StencilRef), 12u);
        ASSERT_TRUE(material.SetParamFromString("DepthTest", "0"));
        EXPECT_FALSE(material.GetParam(MaterialParams::DepthTest));
        ASSERT_TRUE(material.SetParamFromString("AlphaTestReference", "INF"));
        EXPECT_EQ(material.GetParam(MaterialParams::AlphaTestReference), std::numeric_limits<float>::infinity());
    }

    TEST_F(MaterialTest, TextureMatrix)
    {
        Material material;
        // An untouched material gives the identity as three vec4 rows, each with a fourth
        // component of zero.
        const std::array<glm::vec4, 3> identity = material.GetTextureMatrix();
        EXPECT_EQ(identity[0], glm::vec4(1, 0, 0, 0));
        EXPECT_EQ(identity[1], glm::vec4(0, 1, 0, 0));
        EXPECT_EQ(identity[2], glm::vec4(0, 0, 1, 0));

        material.SetParam(MaterialParams::TextureRotate, glm::half_pi<float>());
        const std::array<glm::vec4, 3> m = material.GetTextureMatrix();
        // The point (1, 0) maps as m[0]*x + m[1]*y + m[2], so m[2] carries the translation. A
        // quarter turn sends (1, 0) to (0, 1).
        const glm::vec3 mapped = glm::vec3(m[0]) * 1.0f + glm::vec3(m[1]) * 0.0f + glm::vec3(m[2]);
        EXPECT_NEAR(mapped.x, 0.0f, 1e-6f);
        EXPECT_NEAR(mapped.y, 1.0f, 1e-6f);

        // Rotation goes back to zero so scale and translation show on their own.
        material.SetParam(MaterialParams::TextureRotate, 0.0f);
        material.SetParam(MaterialParams::TextureScale, glm::vec2(2.0f, 3.0f));
        material.SetParam(MaterialParams::TextureTranslate, glm::vec2(0.5f, 0.25f));
        const std::array<glm::vec4, 3> ts = material.GetTextureMatrix();
        // Scale (2, 3) fills the diagonal, and translation (0.5, 0.25) fills the third row, whose
        // z stays 1.
        EXPECT_EQ(ts[0], glm::vec4(2, 0, 0, 0));
        EXPECT_EQ(ts[1], glm::vec4(0, 3, 0, 0));
        EXPECT_EQ(ts[2], glm::vec4(0.5f, 0.25f, 1, 0));
    }

    TEST_F(MaterialTest, SamplerKeyFromTheTextureGroup)
    {
        Material material;
        // The expected values below are what an untouched material's BaseTexture group writes into
        // a FixedSamplerKey.
        SamplerKey key = FixedSamplerKey();
        MaterialParams::BaseTexture.GetSamplerDesc(material, key);
        EXPECT_EQ(key.Filter, ImageFilter::Linear);
        EXPECT_EQ(key.MipFilter, MipLevelFilter::Linear);
        EXPECT_EQ(key.ClampS, TextureClampMode::ClampToEdgeColor);
        EXPECT_EQ(key.ClampT, TextureClampMode::ClampToEdgeColor);
        EXPECT_EQ(key.ClampR, TextureClampMode::ClampToEdgeColor);
        EXPECT_EQ(key.Anisotropy, 8.0f);
        EXPECT_EQ(key.MinLOD, -1000.0f);
        EXPECT_EQ(key.MaxLOD, 1000.0f);
        EXPECT_EQ(key.LODBias, 0.0f);
        EXPECT_EQ(key.BorderColor, (std::array<float, 4>{1, 1, 1, 1}));

        // The border colour enters the key only with a ClampToBorderColor axis.
        material.SetParam(MaterialParams::BaseTexture.m_BorderColor, glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
        // All three axes repeat, so no axis uses the border colour.
        for (auto* clamp : {&MaterialParams::BaseTexture.m_ClampS, &MaterialParams::BaseTexture.m_ClampT,
                            &MaterialParams::BaseTexture.m_ClampR})
            material.SetEnumParam(*clamp, TextureClampMode::Repeat);
        key = FixedSamplerKey();
        MaterialParams::BaseTexture.GetSamplerDesc(material, key);
        // With no axis clamping to the border, the material's border colour is not written and the
        // key keeps (1, 1, 1, 1).
        EXPECT_EQ(key.BorderColor, (std::array<float, 4>{1, 1, 1, 1}));
        // One axis is enough: with only T set to ClampToBorderColor, the next write copies the
        // material's border colour.
        material.SetEnumParam(MaterialParams::BaseTexture.m_ClampT, TextureClampMode::ClampToBorderColor);
        MaterialParams::BaseTexture.GetSamplerDesc(material, key);
        EXPECT_EQ(key.BorderColor, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));

        // ClampBaseTextureToEdge puts all three axes back to ClampToEdgeColor.
        material.ClampBaseTextureToEdge();
        MaterialParams::BaseTexture.GetSamplerDesc(material, key);
        EXPECT_EQ(key.ClampS, TextureClampMode::ClampToEdgeColor);
        EXPECT_EQ(key.ClampT, TextureClampMode::ClampToEdgeColor);
        EXPECT_EQ(key.ClampR, TextureClampMode::ClampToEdgeColor);
    }

    TEST_F(MaterialTest, BuiltInTextureDefaultsAreTheManagers)
    {
        Material material;
        // These defaults come from the texture manager: white for BaseTexture and black for
        // OverbrightTexture, which needs the graphics fixture.
        EXPECT_EQ(material.GetParam(MaterialParams::BaseTexture.m_Texture), *GetTextureManager().m_WhiteTexture);
        EXPECT_EQ(material.GetParam(MaterialParams::OverbrightTexture.m_Texture), *GetTextureManager().m_BlackTexture);
    }
} // namespace
