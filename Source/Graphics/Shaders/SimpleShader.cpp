/*
 * Implements the vertex and pixel stage logic of the Simple shader, along with the lighting
 * material parameters and console variables they read. Reflect runs once per stage data and turns
 * resource names into list positions. Apply runs for every draw. The vertex stage uploads the
 * colour scalar, the texture matrix and the MVP. The pixel stage first fills its constant buffer
 * from the material, the level's ambient colour, console variables and the backbuffer size, and
 * binds its textures and sampler. Only then does it switch to the variant shader that matches the
 * options the draw needs. GetMaterialParams lists what each stage reads.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/SimpleShader.h"

#include "Graphics/Materials/Material.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/ConVar.h"
#include "Utility/ReflectBuilders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Graphics
{
    namespace
    {
        // Every lighting parameter gets the same attributes (minimum 0, speed 0.005, precision 3,
        // scale 1); only the tooltip differs.
        Utility::ReflectTypeInfo::MemberAttributes LightingHints(std::string_view tooltip)
        {
            Utility::ReflectTypeInfo::MemberAttributes hints;
            Utility::MemberAttributesBuilder(hints).Min(0.0).Speed(0.005).Precision(3).Scale(1.0).Tooltip(tooltip);
            return hints;
        }

        // Goes into g_LightExposure for every pixel-stage draw, whether lighting is on or off.
        Utility::ConVar l_exp("l_exp", "1");
        // These three are read only while the world pass turns lighting on; l_light_intensity
        // multiplies each material's LightScalar.
        Utility::ConVar l_light_intensity("l_light_intensity", "1", "Global light intensity scalar.");
        Utility::ConVar l_shadow_direct_scalar("l_shadow_direct_scalar", "1",
                                               "Percentage of direct light removed by shadows");
        Utility::ConVar l_shadow_ambient_scalar("l_shadow_ambient_scalar", "0.25",
                                                "Percentage of ambient light removed by shadows");

        // The level's "AmbientLightColor" text; components it lacks stay 1.
        glm::vec3 ReadAmbientColor(std::string_view text)
        {
            // sscanf needs a NUL-terminated string, which a string_view may lack, so the text is
            // copied into the buffer and cut at 127 characters.
            char buffer[128];
            const std::size_t length = std::min(text.size(), sizeof(buffer) - 1);
            // An empty view may carry a null data pointer, which memcpy must not receive even for
            // zero bytes.
            if (length)
                std::memcpy(buffer, text.data(), length);
            buffer[length] = '\0';
            // sscanf stops at the first mismatch and keeps what it already read: "(0.5, 0.25)"
            // gives (0.5, 0.25, 1), and text without "(" leaves the colour at (1, 1, 1).
            glm::vec3 color(1.0f);
            (void)std::sscanf(buffer, "(%f, %f, %f)", &color.x, &color.y, &color.z);
            return color;
        }
    } // namespace

    namespace SimpleShaderParams
    {
        // AlphaScalar defaults to 0 and the other three to 1; all four belong to the "Lighting"
        // group.
        MaterialParamGroup LightingGroup("Lighting");
        MaterialParam<float> LightScalar("Simple.Lighting.LightScalar", 1.0f, &LightingGroup,
                                         LightingHints("Scales the intensity of light sources onto this Material."));
        MaterialParam<float> ShadowScalar("Simple.Lighting.ShadowScalar", 1.0f, &LightingGroup,
                                          LightingHints("Scales the intensity of shadows onto this Material."));
        MaterialParam<float> AlphaScalar("Simple.Lighting.AlphaScalar", 0.0f, &LightingGroup,
                                         LightingHints("Scales the amount that light intensity adds to the alpha."));
        MaterialParam<float> AmbientEnableScalar("Simple.Lighting.AmbientEnableScalar", 1.0f, &LightingGroup,
                                                 LightingHints("Scales the amount of ambient level light received."));
    } // namespace SimpleShaderParams

    // ---- Simple_VS ----

    void SimpleShaderVS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        // Receives the buffer's position, or -1 if the compiled stage lacks it; it stays -2 only
        // if Reflect never ran.
        data.FindConstantBuffer("SimpleVertexShaderParams", &m_ConstantBuffer);
    }

    SimpleVertexShaderParams SimpleShaderVS::BuildParams(const glm::mat4& mvp, const Material& material)
    {
        // Value-initialised, so any field not set below is uploaded as zero.
        SimpleVertexShaderParams params{};
        params.m_ColorScalar = material.GetParam(MaterialParams::ColorScalar);
        const std::array<glm::vec4, 3> matrix = material.GetTextureMatrix();
        for (int i = 0; i < 3; ++i)
            params.m_TextureMatrix[i] = matrix[i];
        params.m_MVPMatrix = mvp;
        return params;
    }

    bool SimpleShaderVS::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4& mvp, const Material& material)
    {
        const SimpleVertexShaderParams params = BuildParams(mvp, material);
        state.SetConstantBufferData(ShaderStageType::Vertex, m_ConstantBuffer, &params, sizeof(params));
        // The vertex stage never refuses a draw.
        return true;
    }

    void SimpleShaderVS::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        params.insert(params.end(), {&MaterialParams::ColorScalar, &MaterialParams::TextureScale,
                                     &MaterialParams::TextureRotate, &MaterialParams::TextureTranslate});
    }

    // ---- Simple_PS ----

    void SimpleShaderPS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        data.FindConstantBuffer("SimplePixelShaderParams", &m_ConstantBuffer);
        // Receives the positions of "BaseTexture.m_Texture" and "BaseTexture.m_Sampler" as one
        // pair.
        m_BaseTexture = data.FindTextureAndSampler("BaseTexture");
        m_OverbrightTexture = data.FindTextureAndSampler("OverbrightTexture");
        // Apply fills this slot with the lighting buffer, or clears it when lighting is off.
        data.FindSampler("g_LightShadowSampler", &m_LightShadowSampler);
        data.FindTexture("g_LightShadowTexture", &m_LightShadowTexture);
    }

    namespace
    {
        // The options of Simple_PS, in the order of its "Options:" line.
        enum SimplePixelOption : std::uint32_t
        {
            // Bit i must be the i-th option of the shader's Options line, because the mask indexes
            // the stage's variant list directly; reordering these bits selects the wrong variant.
            LightingOption = 1u << 0,
            AlphaTestOption = 1u << 1,
            OverbrightOption = 1u << 2,
            AnimBlendOption = 1u << 3,
            SwizzleOption = 1u << 4,
        };

        // True only if channel i reads channel i for all four: {0,1,2,3} passes, {2,1,0,3} fails.
        bool IsIdentitySwizzle(const CTexture2D& block)
        {
            for (std::int32_t i = 0; i < 4; ++i)
                if (block.m_ChannelSwizzles[i] != i)
                    return false;
            return true;
        }

        // The overbright term adds nothing: a zero scale, or one of the built-in textures whose
        // colour channels are all zero.
        bool OverbrightAddsNothing(const Material& material, float scale)
        {
            // Checked first, so a zero scale needs no texture manager.
            if (scale == 0.0f)
                return true;
            // Without a manager the texture cannot be compared with the black ones, so the
            // overbright work is kept.
            if (!HasTextureManager())
                return false;
            const TextureManager& textures = GetTextureManager();
            const Texture texture = material.GetParam(MaterialParams::OverbrightTexture.m_Texture);
            return (textures.m_BlackTexture && texture == *textures.m_BlackTexture) ||
                   (textures.m_BlackTransparentTexture && texture == *textures.m_BlackTransparentTexture);
        }

        // The variant that computes this draw's pixels without the work they cannot show.
        std::uint32_t SelectVariant(const SimplePixelShaderParams& params, const Material& material, bool lighting)
        {
            // Example: world pass, opaque material, zero overbright scale, identity swizzles and
            // no animation blend give the mask 1, which is lighting only.
            std::uint32_t options = 0;
            if (lighting)
                options |= LightingOption;
            // Negative infinity is the value Apply writes when the blend mode is not AlphaTest, so
            // any other value turns alpha testing on.
            if (params.m_AlphaTestReference != -std::numeric_limits<float>::infinity())
                options |= AlphaTestOption;
            const bool overbright = !OverbrightAddsNothing(material, params.m_OverbrightScale);
            if (overbright)
                options |= OverbrightOption;
            // The overbright texture's animation blend and swizzle count only while its term is
            // kept; otherwise the variant drops that term anyway.
            if (params.BaseTexture.m_AnimBlend || (overbright && params.OverbrightTexture.m_AnimBlend))
                options |= AnimBlendOption;
            if (!IsIdentitySwizzle(params.BaseTexture) || (overbright && !IsIdentitySwizzle(params.OverbrightTexture)))
                options |= SwizzleOption;
            return options;
        }
    } // namespace

    bool SimpleShaderPS::Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        SimplePixelShaderParams params{};
        // Negative infinity marks alpha testing as off, and SelectVariant checks for exactly that
        // value.
        params.m_AlphaTestReference = material.GetEnumParam(MaterialParams::BlendMode) == BlendMode::AlphaTest
                                          ? material.GetParam(MaterialParams::AlphaTestReference)
                                          : -std::numeric_limits<float>::infinity();
        params.m_OverbrightScale = material.GetParam(MaterialParams::OverbrightScale);
        params.g_LightAlphaScalar = material.GetParam(SimpleShaderParams::AlphaScalar);
        params.g_LightExposure = l_exp.GetFloat();

        const ShaderEnvironment& environment = GetShaderEnvironment();
        const glm::vec3 level = ReadAmbientColor(environment.AmbientLightColor);
        const float ambientScalar = material.GetParam(SimpleShaderParams::AmbientEnableScalar);
        // Blends from white toward the level's colour. A scalar of 1 gives the level colour and 0
        // gives white; 0.5 with a level of (0.2, 0.4, 1) gives (0.6, 0.7, 1).
        params.g_AmbientLight = (level - 1.0f) * ambientScalar + 1.0f;

        // The texture blocks passed here are what SelectVariant inspects later. A failed bind
        // refuses the draw before anything else is set.
        if (!state.BindMaterialTexture(m_BaseTexture, params.BaseTexture, material, MaterialParams::BaseTexture))
            return false;
        if (!state.BindMaterialTexture(m_OverbrightTexture, params.OverbrightTexture, material,
                                       MaterialParams::OverbrightTexture))
            return false;

        // Lighting follows the environment's world pass, not the material.
        const bool lighting = environment.WorldPass;
        params.g_EnableLighting = lighting ? 1u : 0u;
        if (lighting)
        {
            params.m_ReceiveLightScalar =
                l_light_intensity.GetFloat() * material.GetParam(SimpleShaderParams::LightScalar);
            params.m_ReceiveShadowScalar = material.GetParam(SimpleShaderParams::ShadowScalar);
            params.g_ShadowAmbientScalar = l_shadow_ambient_scalar.GetFloat();
            params.g_ShadowDirectScalar = l_shadow_direct_scalar.GetFloat();
            // With lighting on, a missing render target manager or a failed bind of the lighting
            // buffer refuses the draw.
            if (!HasRenderTargetManager() ||
                !state.BindTexture(m_LightShadowTexture, GetRenderTargetManager().m_LightingBuffer.GetTexture()))
                return false;
        }
        else
            (void)state.SetTexture(ShaderStageType::Pixel, m_LightShadowTexture, nullptr);
        // The sampler is set whether lighting is on or off.
        state.SetSampler(ShaderStageType::Pixel, m_LightShadowSampler, FixedSamplerKey());

        // Without a renderer the viewport size is uploaded as zero.
        if (HasRenderer())
        {
            const glm::uvec2 size = GetRenderer().GetBackbufferSize();
            params.g_ViewportSize[0] = size.x;
            params.g_ViewportSize[1] = size.y;
        }
        // The variant is chosen only after every field it reads is filled. Without stage data, the
        // shader that is already set stays in place.
        if (stage.Data)
            state.SetShader(ShaderStageType::Pixel,
                            stage.Data->VariantShader(SelectVariant(params, material, lighting)));
        // The upload comes last, once every field of the image is final.
        state.SetConstantBufferData(ShaderStageType::Pixel, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }

    void SimpleShaderPS::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        // The texture blocks append their own parameter lists before the scalar parameters.
        MaterialParams::BaseTexture.GetMaterialParams(params);
        MaterialParams::OverbrightTexture.GetMaterialParams(params);
        params.insert(params.end(), {&MaterialParams::AlphaTestReference, &MaterialParams::OverbrightScale,
                                     &SimpleShaderParams::LightScalar, &SimpleShaderParams::ShadowScalar,
                                     &SimpleShaderParams::AlphaScalar, &SimpleShaderParams::AmbientEnableScalar});
    }
} // namespace Graphics
