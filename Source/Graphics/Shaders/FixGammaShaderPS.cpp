/*
 * Pixel-stage logic of the gamma pass: Reflect finds the base texture with its sampler and the
 * constant buffer, and Apply uploads the current r_gamma value with the bound texture.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/FixGammaShaderPS.h"

#include "Graphics/Materials/Material.h"
#include "Utility/ConVar.h"

namespace Graphics
{
    namespace
    {
        // Read on every Apply, so a changed gamma applies from the next draw.
        Utility::ConVar r_gamma("r_gamma", "2.0", "Display gamma.");
    } // namespace

    void FixGammaShaderPS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        m_BaseTexture = data.FindTextureAndSampler("BaseTexture");
        data.FindConstantBuffer("FixGammaPixelShaderParams", &m_ConstantBuffer);
    }

    bool FixGammaShaderPS::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        FixGammaPixelShaderParams params{};
        params.g_Gamma = r_gamma.GetFloat();
        // If the texture bind fails, no constants are uploaded and the caller gets false.
        if (!state.BindMaterialTexture(m_BaseTexture, params.BaseTexture, material, MaterialParams::BaseTexture))
            return false;
        state.SetConstantBufferData(ShaderStageType::Pixel, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }

    void FixGammaShaderPS::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        MaterialParams::BaseTexture.GetMaterialParams(params);
    }
} // namespace Graphics
