#pragma once
// Stage logic of the bloom pass (threshold and saturation on the first pass, one direction of a
// separable Gaussian blur, or without the blur one bilinear sample: a downsample).
#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Materials/TextureMaterialParams.h"
#include "Graphics/Shaders/ShaderStage.h"

// The constant buffers of the stages, generated from their HLSL by the shader build.
#include "EngineShaderLayouts.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Graphics
{
    class BloomShaderPS final : public IShaderStageLogic
    {
    public:
        enum class Direction : std::uint8_t
        {
            X = 0,
            Y = 1,
        };

        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

    private:
        std::int32_t m_ConstantBuffer = -2;
        std::pair<std::int32_t, std::int32_t> m_BaseTexture{-2, -2};
    };

    namespace BloomShaderParams
    {
        extern MaterialParam<glm::vec3> Threshold;                     // "BloomThreshold"
        extern MaterialParam<glm::vec3> Intensity;                     // "BloomIntensity"
        extern MaterialParam<float> Radius;                            // "BloomRadius"
        extern MaterialParam<BloomShaderPS::Direction> BloomDirection; // "BloomDirection"
        extern MaterialParam<float> Saturation;                        // "BloomSaturation"
        extern MaterialParam<bool> FirstPass;                          // "BloomFirstPass"
        extern MaterialParam<bool> Blur;                               // "BloomBlur"
    }                                                                  // namespace BloomShaderParams
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::BloomShaderPS::Direction)
