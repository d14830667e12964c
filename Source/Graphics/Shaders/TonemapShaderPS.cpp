/*
 * Drives the tonemap pixel stage: it binds the material's base texture, the game and user
 * colour-correction look-up tables chosen by two console variables, and a clamping sampler for
 * those tables. Reflect resolves all positions by name once. Apply repeats the binds on every draw
 * and refuses the draw when any bind fails.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/TonemapShaderPS.h"

#include "Graphics/Materials/Material.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/ConVar.h"

#include <algorithm>

namespace Graphics
{
    namespace
    {
        // Read as integers on every draw; out-of-range values are clamped by
        // GetColorCorrectionLUT.
        Utility::ConVar lut_game("lut_game", "0", "Color correction look-up-table to use.");
        Utility::ConVar lut_user("lut_user", "0", "Color correction look-up-table to use");
    } // namespace

    Texture GetColorCorrectionLUT(std::int32_t index)
    {
        // Example: -3 becomes table 0, and any index past the end becomes the last table.
        const std::int32_t clamped = std::clamp(index, 0, std::int32_t(TextureManager::CCLUTCount) - 1);
        return GetTextureManager().m_ColorCorrectionLUTs[std::size_t(clamped)].value();
    }

    SamplerKey TonemapShaderPS::LUTSamplerKey()
    {
        // Starts from the fixed key and clamps all three axes, so lookups at a table's border stay
        // at its edge colour; anisotropy is turned off.
        SamplerKey key = FixedSamplerKey();
        key.ClampS = key.ClampT = key.ClampR = TextureClampMode::ClampToEdgeColor;
        key.Anisotropy = 0.0f;
        return key;
    }

    void TonemapShaderPS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        m_BaseTexture = data.FindTextureAndSampler("BaseTexture");
        data.FindTexture("LUTTextureGame", &m_LUTTextureGame);
        data.FindTexture("LUTTextureUser", &m_LUTTextureUser);
        data.FindSampler("LUTSampler", &m_LUTSampler);
        data.FindConstantBuffer("TonemapPixelShaderParams", &m_ConstantBuffer);
    }

    bool TonemapShaderPS::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        TonemapPixelShaderParams params{};
        if (!state.BindMaterialTexture(m_BaseTexture, params.BaseTexture, material, MaterialParams::BaseTexture))
            return false;
        if (!state.BindTexture(m_LUTTextureGame, GetColorCorrectionLUT(lut_game.GetInt())))
            return false;
        if (!state.BindTexture(m_LUTTextureUser, GetColorCorrectionLUT(lut_user.GetInt())))
            return false;
        state.SetSampler(ShaderStageType::Pixel, m_LUTSampler, LUTSamplerKey());
        // The compiled stage normally lacks this buffer, which leaves -1 here (or -2 if Reflect
        // never ran), and the upload is then skipped.
        if (m_ConstantBuffer >= 0)
            state.SetConstantBufferData(ShaderStageType::Pixel, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }

    void TonemapShaderPS::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        // Only the base texture is a material parameter; the tables come from the console
        // variables.
        MaterialParams::BaseTexture.GetMaterialParams(params);
    }
} // namespace Graphics
