#pragma once
// Stage logic of the bloom merge: five bloom levels summed, tone-mapped and added to the frame.
#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Shaders/ShaderStage.h"

// The constant buffers of the stages, generated from their HLSL by the shader build.
#include "EngineShaderLayouts.h"

#include <array>

namespace Graphics
{
    class BloomMergeShaderPS final : public IShaderStageLogic
    {
    public:
        static constexpr std::size_t BloomTextureCount = 5;

        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

    private:
        std::int32_t m_ConstantBuffer = -2;
        std::array<std::int32_t, BloomTextureCount> m_BloomTextures{-2, -2, -2, -2, -2};
        std::int32_t m_BaseTexture = -2;
        std::int32_t m_BloomTextureSampler = -2;
        std::int32_t m_BaseTextureSampler = -2;
    };

    namespace BloomMergeShaderParams
    {
        // "BloomTexture0" .. "BloomTexture4"
        extern MaterialParam<Texture> BloomTexture0;
        extern MaterialParam<Texture> BloomTexture1;
        extern MaterialParam<Texture> BloomTexture2;
        extern MaterialParam<Texture> BloomTexture3;
        extern MaterialParam<Texture> BloomTexture4;
        extern MaterialParam<float> BloomOpacity;
        const MaterialParam<Texture>& BloomTexture(std::size_t index);
    } // namespace BloomMergeShaderParams
} // namespace Graphics
