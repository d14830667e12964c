/*
 * Holds the ripple effect's material parameters, with their defaults and editor hints, and the
 * pixel stage logic that uploads them. Reflect records the positions of the stage's constant
 * buffer, its "tex" texture and its "samp" sampler. On each draw, Apply binds the material's base
 * texture, fills the buffer through BuildParams with the current game time, and sets a fixed
 * sampler. GetMaterialParams lists what a material with this stage can set.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/RippleShader.h"

#include "Graphics/Materials/Material.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Utility/ReflectBuilders.h"

namespace Graphics
{
    namespace
    {
        // Builds hints with a speed and, only when one is given, a minimum. The -1e300 default
        // means no minimum: WithSpeed(0.001) sets the speed alone, while WithSpeed(0.01, 0.01)
        // sets speed 0.01 and minimum 0.01.
        Utility::ReflectTypeInfo::MemberAttributes WithSpeed(double speed, double minimum = -1e300)
        {
            Utility::ReflectTypeInfo::MemberAttributes hints;
            Utility::MemberAttributesBuilder builder(hints);
            builder.Speed(speed);
            if (minimum > -1e300)
                builder.Min(minimum);
            return hints;
        }
    } // namespace

    namespace RippleShaderParams
    {
        // Each global pairs a display name with a default value and this group; the header's
        // comments repeat the names, so keep both in step.
        MaterialParamGroup Group("Ripple Shader Params");
        MaterialParam<float> TimeScalar("Ripple Time Scalar", -0.3f, &Group, WithSpeed(0.01));
        MaterialParam<float> DistanceScalar("Ripple Distance Scalar", 50.0f, &Group);
        MaterialParam<float> MaxDistance("Ripple Max Distance", 0.4f, &Group, WithSpeed(0.001));
        MaterialParam<float> ColorThreshold("Ripple Color Threshold", 0.3f, &Group, WithSpeed(0.01));
        MaterialParam<float> ColorIntensity("Ripple Color Intensity", 1.0f, &Group);
        MaterialParam<glm::vec2> CenterPoint("Ripple Center Point", glm::vec2(0.5f), &Group, WithSpeed(0.001));
        MaterialParam<glm::vec2> Scale("Ripple Scale", glm::vec2(1.0f), &Group, WithSpeed(0.001));
        MaterialParam<float> FadeFactor("Ripple Fade Factor", 16.0f, &Group);
        MaterialParam<bool> Debug("Ripple Debug", false, &Group);
        MaterialParam<float> Strength("Ripple Strength", -0.1f, &Group, WithSpeed(0.001));
        // RingWidth is the only parameter here given a minimum (0.01).
        MaterialParam<float> RingWidth("Ripple Ring Width", 2.0f, &Group, WithSpeed(0.01, 0.01));
    } // namespace RippleShaderParams

    void RippleShader::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        data.FindConstantBuffer("RipplePixelShaderParams", &m_ConstantBuffer);
        data.FindTexture("tex", &m_Texture);
        data.FindSampler("samp", &m_Sampler);
    }

    // Copies every ripple parameter of the material into the pixel buffer's layout. The struct is
    // value-initialised first, so any field not assigned here stays zero.
    RipplePixelShaderParams RippleShader::BuildParams(const Material& material, float totalTime)
    {
        using namespace RippleShaderParams;
        RipplePixelShaderParams params{};
        params.totalTime = totalTime;
        params.timeScalar = material.GetParam(TimeScalar);
        params.distanceScalar = material.GetParam(DistanceScalar);
        params.maxDistance = material.GetParam(MaxDistance);
        params.colorThreshold = material.GetParam(ColorThreshold);
        params.colorIntensity = material.GetParam(ColorIntensity);
        params.centerpoint = material.GetParam(CenterPoint);
        params.scale = material.GetParam(Scale);
        params.fadeFactor = material.GetParam(FadeFactor);
        // The buffer holds the flag as an unsigned integer: true becomes 1, false 0.
        params.debug = material.GetParam(Debug) ? 1u : 0u;
        params.strength = material.GetParam(Strength);
        params.ripplewidth = material.GetParam(RingWidth);
        return params;
    }

    bool RippleShader::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        // If the base texture cannot be bound, Apply returns false, and Shader::Bind then returns
        // false, so the draw is skipped.
        if (!state.BindTexture(m_Texture, material.GetParam(MaterialParams::BaseTexture.m_Texture)))
            return false;
        // Seconds from the shared environment: for example, a TotalGameTime of 2,500,000,000 ns
        // gives 2.5.
        const RipplePixelShaderParams params = BuildParams(material, GetShaderEnvironment().GameTimeSeconds());
        state.SetConstantBufferData(ShaderStageType::Pixel, m_ConstantBuffer, &params, sizeof(params));
        state.SetSampler(ShaderStageType::Pixel, m_Sampler, FixedSamplerKey());
        return true;
    }

    // Appends without clearing: the eleven ripple parameters, then whatever the base texture
    // parameter adds. Shader's constructor removes duplicates across stages.
    void RippleShader::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        using namespace RippleShaderParams;
        params.insert(params.end(), {&TimeScalar, &DistanceScalar, &MaxDistance, &ColorThreshold, &ColorIntensity,
                                     &CenterPoint, &Scale, &FadeFactor, &Debug, &Strength, &RingWidth});
        MaterialParams::BaseTexture.GetMaterialParams(params);
    }
} // namespace Graphics
