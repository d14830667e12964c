#pragma once
// Stage logic of the lightning effect: an animated, jagged beam of the vertex colour.
#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Shaders/ShaderStage.h"

// The constant buffers of the stages, generated from their HLSL by the shader build.
#include "EngineShaderLayouts.h"

#include <glm/vec2.hpp>

namespace Graphics
{
    class LightningShader final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

        static LightningPixelShaderParams BuildParams(const Material& material, float totalTime);

    private:
        std::int32_t m_ConstantBuffer = -2;
    };

    namespace LightningShaderParams
    {
        extern MaterialParamGroup Group;
        extern MaterialParam<float> NoiseScale;     // "Lightning Noise Scale"
        extern MaterialParam<float> LineWidth;      // "Lightning Line Width"
        extern MaterialParam<float> Amplitude;      // "Lightning Amplitude"
        extern MaterialParam<glm::vec2> TimeScalar; // "Lightning Lightning Time Scalar"
        extern MaterialParam<bool> DebugDrawNoise;  // "Lightning Debug Draw Noise"
    }                                               // namespace LightningShaderParams
} // namespace Graphics
