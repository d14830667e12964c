#pragma once
// Stage logic of the Simple shader (also the vertex stage of the post-processing, lightning and
// ripple shaders, and the pixel stage of the particle shader), with the constant-buffer images
// they upload.
#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Materials/TextureMaterialParams.h"
#include "Graphics/Shaders/ShaderStage.h"

// The constant buffers of the stages, generated from their HLSL by the shader build.
#include "EngineShaderLayouts.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Graphics
{
    class SimpleShaderVS final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

        // The image Apply uploads.
        static SimpleVertexShaderParams BuildParams(const glm::mat4& mvp, const Material& material);

    private:
        std::int32_t m_ConstantBuffer = -2;
    };

    class SimpleShaderPS final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

    private:
        std::int32_t m_ConstantBuffer = -2;
        std::pair<std::int32_t, std::int32_t> m_BaseTexture{-2, -2};
        std::pair<std::int32_t, std::int32_t> m_OverbrightTexture{-2, -2};
        std::int32_t m_LightShadowTexture = -2;
        std::int32_t m_LightShadowSampler = -2;
    };

    namespace SimpleShaderParams
    {
        extern MaterialParamGroup LightingGroup;
        extern MaterialParam<float> LightScalar;         // "Simple.Lighting.LightScalar"
        extern MaterialParam<float> ShadowScalar;        // "Simple.Lighting.ShadowScalar"
        extern MaterialParam<float> AlphaScalar;         // "Simple.Lighting.AlphaScalar"
        extern MaterialParam<float> AmbientEnableScalar; // "Simple.Lighting.AmbientEnableScalar"
    }                                                    // namespace SimpleShaderParams
} // namespace Graphics
