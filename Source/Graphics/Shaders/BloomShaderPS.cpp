/*
 * Pixel-stage logic of the bloom pass. Reflect finds the base texture with its sampler and the
 * constant buffer; Apply fills the constants from the material and, when the stage has data,
 * selects the compiled variant of the shader from two option bits: threshold on the first pass,
 * blur when asked for.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/BloomShaderPS.h"

#include "Graphics/Materials/Material.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_ENUM(Graphics::BloomShaderPS::Direction, "BloomShaderPS::Direction",
                     "enum Graphics::BloomShaderPS::Direction", {"X", 0}, {"Y", 1})

namespace Graphics
{
    namespace BloomShaderParams
    {
        MaterialParam<glm::vec3> Threshold("BloomThreshold", glm::vec3(1.0f));
        MaterialParam<glm::vec3> Intensity("BloomIntensity", glm::vec3(1.0f));
        MaterialParam<float> Radius("BloomRadius", 1.0f);
        MaterialParam<BloomShaderPS::Direction> BloomDirection("BloomDirection", BloomShaderPS::Direction::X);
        MaterialParam<float> Saturation("BloomSaturation", 1.0f);
        MaterialParam<bool> FirstPass("BloomFirstPass", true);
        MaterialParam<bool> Blur("BloomBlur", true);
    } // namespace BloomShaderParams

    void BloomShaderPS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        // The texture and sampler indices come back together as a pair.
        m_BaseTexture = data.FindTextureAndSampler("BaseTexture");
        data.FindConstantBuffer("BloomPixelShaderParams", &m_ConstantBuffer);
    }

    namespace
    {
        // The options of Bloom_PS, in the order of its "Options:" line.
        enum BloomPixelOption : std::uint32_t
        {
            // The bit values must follow the option order of the shader; e.g. a first pass with
            // blur selects variant 3, a later pass without blur variant 0.
            ThresholdOption = 1u << 0,
            BlurOption = 1u << 1,
        };
    } // namespace

    bool BloomShaderPS::Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        using namespace BloomShaderParams;
        BloomPixelShaderParams params{};
        // A failed texture bind returns false before any shader or constant is set.
        if (!state.BindMaterialTexture(m_BaseTexture, params.BaseTexture, material, MaterialParams::BaseTexture))
            return false;
        const bool firstPass = material.GetParam(FirstPass);
        params.g_BloomFirstPass = firstPass ? 1u : 0u;
        params.g_BloomIntensity = material.GetParam(Intensity);
        // Later passes send a zero threshold and a saturation of 1 instead of the material's
        // values.
        params.g_BloomThreshold = firstPass ? material.GetParam(Threshold) : glm::vec3(0.0f);
        params.g_BloomSaturation = firstPass ? material.GetParam(Saturation) : 1.0f;
        const float r = material.GetParam(Radius);
        // The radius is put on the chosen axis; e.g. Y with radius 2 gives (0, 2).
        params.g_BloomDirection =
            material.GetEnumParam(BloomDirection) == Direction::Y ? glm::vec2(0.0f, r) : glm::vec2(r, 0.0f);
        // Without stage data the pixel shader already bound stays and only the constants change.
        if (stage.Data)
            state.SetShader(ShaderStageType::Pixel,
                            stage.Data->VariantShader((firstPass ? ThresholdOption : 0u) |
                                                      (material.GetParam(Blur) ? BlurOption : 0u)));
        state.SetConstantBufferData(ShaderStageType::Pixel, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }

    void BloomShaderPS::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        using namespace BloomShaderParams;
        MaterialParams::BaseTexture.GetMaterialParams(params);
        // The base texture's parameters come first, followed by the bloom parameters.
        params.insert(params.end(), {&Threshold, &Intensity, &Radius, &Saturation, &FirstPass, &Blur, &BloomDirection});
    }
} // namespace Graphics
