/*
 * Pixel-stage logic of the bloom merge, with material parameters for five bloom textures and an
 * opacity. Reflect records the slot of each texture, both samplers and the constant buffer by
 * their shader names; Apply uses those slots, so it must come after Reflect. Apply binds every
 * texture, shares one sampler key between both samplers, and uploads opacity and exposure.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/BloomMergeShaderPS.h"

#include "Graphics/Materials/Material.h"
#include "Utility/ConVar.h"
#include "Utility/ReflectBuilders.h"

#include <string>

namespace Graphics
{
    namespace
    {
        // Read on every Apply, so a change applies from the next draw; the default is 1.
        Utility::ConVar l_bloom_exposure("l_bloom_exposure", "1");

        // Unset bloom textures default to an empty texture.
        Texture NoTexture() { return Texture(); }

        Utility::ReflectTypeInfo::MemberAttributes OpacityHints()
        {
            Utility::ReflectTypeInfo::MemberAttributes hints;
            // The opacity is hinted to the range 0 to 1 for editing.
            Utility::MemberAttributesBuilder(hints).Range(0.0, 1.0);
            return hints;
        }
    } // namespace

    namespace BloomMergeShaderParams
    {
        MaterialParam<Texture> BloomTexture0("BloomTexture0", MaterialParam<Texture>::DefaultFunction(&NoTexture));
        MaterialParam<Texture> BloomTexture1("BloomTexture1", MaterialParam<Texture>::DefaultFunction(&NoTexture));
        MaterialParam<Texture> BloomTexture2("BloomTexture2", MaterialParam<Texture>::DefaultFunction(&NoTexture));
        MaterialParam<Texture> BloomTexture3("BloomTexture3", MaterialParam<Texture>::DefaultFunction(&NoTexture));
        MaterialParam<Texture> BloomTexture4("BloomTexture4", MaterialParam<Texture>::DefaultFunction(&NoTexture));
        MaterialParam<float> BloomOpacity("BloomOpacity", 1.0f, nullptr, OpacityHints());

        const MaterialParam<Texture>& BloomTexture(std::size_t index)
        {
            // The index must be below BloomTextureCount; 0 maps to BloomTexture0 and 4 to
            // BloomTexture4.
            static const MaterialParam<Texture>* const k_Textures[] = {&BloomTexture0, &BloomTexture1, &BloomTexture2,
                                                                       &BloomTexture3, &BloomTexture4};
            return *k_Textures[index];
        }
    } // namespace BloomMergeShaderParams

    void BloomMergeShaderPS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        for (std::size_t i = 0; i < BloomTextureCount; ++i)
            data.FindTexture("g_BloomTextures[" + std::to_string(i) + "]", &m_BloomTextures[i]);
        data.FindSampler("g_BloomTextureSampler", &m_BloomTextureSampler);
        data.FindSampler("g_BaseTextureSampler", &m_BaseTextureSampler);
        data.FindTexture("g_BaseTexture", &m_BaseTexture);
        data.FindConstantBuffer("BloomMergePixelShaderParams", &m_ConstantBuffer);
    }

    bool BloomMergeShaderPS::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        ResourceSnapshot snapshot;
        for (std::size_t i = 0; i < BloomTextureCount; ++i)
            if (!state.SetTexture(m_BloomTextures[i], material, BloomMergeShaderParams::BloomTexture(i), snapshot))
                return false;
        if (!state.SetTexture(m_BaseTexture, material, MaterialParams::BaseTexture.m_Texture, snapshot))
            return false;
        // The sampler settings come from the base texture parameter and serve both samplers, so
        // the bloom levels are sampled like the base texture.
        SamplerKey key = FixedSamplerKey();
        MaterialParams::BaseTexture.GetSamplerDesc(material, key);
        state.SetSampler(ShaderStageType::Pixel, m_BloomTextureSampler, key);
        state.SetSampler(ShaderStageType::Pixel, m_BaseTextureSampler, key);
        // Value-initialised, so any field not set below is zero.
        BloomMergePixelShaderParams params{};
        params.g_BloomOpacity = material.GetParam(BloomMergeShaderParams::BloomOpacity);
        params.g_BloomExposure = l_bloom_exposure.GetFloat();
        state.SetConstantBufferData(ShaderStageType::Pixel, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }

    void BloomMergeShaderPS::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        using namespace BloomMergeShaderParams;
        // The five textures come before the opacity, in level order.
        params.insert(params.end(),
                      {&BloomTexture0, &BloomTexture1, &BloomTexture2, &BloomTexture3, &BloomTexture4, &BloomOpacity});
    }
} // namespace Graphics
