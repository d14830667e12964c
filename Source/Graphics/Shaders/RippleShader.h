#pragma once
// Stage logic of the ripple effect: expanding rings that displace and tint the base texture.
#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Shaders/ShaderStage.h"

// The constant buffers of the stages, generated from their HLSL by the shader build.
#include "EngineShaderLayouts.h"

#include <glm/vec2.hpp>

namespace Graphics
{
    class RippleShader final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

        static RipplePixelShaderParams BuildParams(const Material& material, float totalTime);

    private:
        std::int32_t m_ConstantBuffer = -2;
        std::int32_t m_Texture = -2;
        std::int32_t m_Sampler = -2;
    };

    namespace RippleShaderParams
    {
        extern MaterialParamGroup Group;
        extern MaterialParam<float> TimeScalar;      // "Ripple Time Scalar"
        extern MaterialParam<float> DistanceScalar;  // "Ripple Distance Scalar"
        extern MaterialParam<float> MaxDistance;     // "Ripple Max Distance"
        extern MaterialParam<float> ColorThreshold;  // "Ripple Color Threshold"
        extern MaterialParam<float> ColorIntensity;  // "Ripple Color Intensity"
        extern MaterialParam<glm::vec2> CenterPoint; // "Ripple Center Point"
        extern MaterialParam<glm::vec2> Scale;       // "Ripple Scale"
        extern MaterialParam<float> FadeFactor;      // "Ripple Fade Factor"
        extern MaterialParam<bool> Debug;            // "Ripple Debug"
        extern MaterialParam<float> Strength;        // "Ripple Strength"
        extern MaterialParam<float> RingWidth;       // "Ripple Ring Width"
    }                                                // namespace RippleShaderParams
} // namespace Graphics
