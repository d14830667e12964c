#pragma once
// Stage logic of the gamma pass: the frame copy raised to the display gamma (r_gamma).
#include "Graphics/Materials/TextureMaterialParams.h"
#include "Graphics/Shaders/ShaderStage.h"

// The constant buffers of the stages, generated from their HLSL by the shader build.
#include "EngineShaderLayouts.h"

namespace Graphics
{
    class FixGammaShaderPS final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

    private:
        std::int32_t m_ConstantBuffer = -2;
        std::pair<std::int32_t, std::int32_t> m_BaseTexture{-2, -2};
    };
} // namespace Graphics
