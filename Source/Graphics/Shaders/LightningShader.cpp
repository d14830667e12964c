/*
 * Pixel-stage logic of the lightning effect, with its material parameters gathered in one group.
 * Reflect only finds the constant buffer; Apply reads the game time from the shader environment on
 * each draw, builds the constants from it and the material through BuildParams, and uploads them.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/LightningShader.h"

#include "Graphics/Materials/Material.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Utility/ReflectBuilders.h"

namespace Graphics
{
    namespace
    {
        Utility::ReflectTypeInfo::MemberAttributes WithSpeed(double speed)
        {
            Utility::ReflectTypeInfo::MemberAttributes hints;
            Utility::MemberAttributesBuilder(hints).Speed(speed);
            return hints;
        }
    } // namespace

    namespace LightningShaderParams
    {
        // Every lightning parameter below is listed under this group.
        MaterialParamGroup Group("Lightning Shader Params");
        MaterialParam<float> NoiseScale("Lightning Noise Scale", 2.5f, &Group);
        // The line width changes in steps of 0.01 when edited.
        MaterialParam<float> LineWidth("Lightning Line Width", 0.1f, &Group, WithSpeed(0.01));
        MaterialParam<float> Amplitude("Lightning Amplitude", 0.3f, &Group);
        // Both default time scalars are negative.
        MaterialParam<glm::vec2> TimeScalar("Lightning Lightning Time Scalar", glm::vec2(-0.5f, -0.1f), &Group);
        MaterialParam<bool> DebugDrawNoise("Lightning Debug Draw Noise", false, &Group);
    } // namespace LightningShaderParams

    void LightningShader::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        // The stage binds no textures or samplers, only this buffer.
        data.FindConstantBuffer("LightningPixelShaderParams", &m_ConstantBuffer);
    }

    LightningPixelShaderParams LightningShader::BuildParams(const Material& material, float totalTime)
    {
        using namespace LightningShaderParams;
        LightningPixelShaderParams params{};
        params.totalTime = totalTime;
        params.noiseScale = material.GetParam(NoiseScale);
        params.lineWidth = material.GetParam(LineWidth);
        params.amplitude = material.GetParam(Amplitude);
        params.timeScalar = material.GetParam(TimeScalar);
        // The flag goes to the shader as an unsigned 0 or 1.
        params.debugDrawNoise = material.GetParam(DebugDrawNoise) ? 1u : 0u;
        return params;
    }

    bool LightningShader::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        // The time is taken fresh on each draw, so the effect moves with game time.
        const LightningPixelShaderParams params = BuildParams(material, GetShaderEnvironment().GameTimeSeconds());
        state.SetConstantBufferData(ShaderStageType::Pixel, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }

    void LightningShader::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        using namespace LightningShaderParams;
        params.insert(params.end(), {&NoiseScale, &LineWidth, &Amplitude, &TimeScalar, &DebugDrawNoise});
    }
} // namespace Graphics
