/*
 * Reflection and per-draw upload for the two particle stages. Reflect records where each stage's
 * constant buffer sits. Apply then fills that buffer on every draw: the vertex stage from the
 * material's colour scalar, the geometry stage from the draw's matrix.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/ParticlesShader.h"

#include "Graphics/Materials/Material.h"

namespace Graphics
{
    void ParticlesShaderVS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        // The position stays at its -2 default if Reflect never runs, and becomes -1 if the stage
        // has no buffer of this name.
        data.FindConstantBuffer("ParticlesVertexShaderParams", &m_ConstantBuffer);
    }

    bool ParticlesShaderVS::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4&, const Material& material)
    {
        // Brace-initialised from the one material value, so the struct's first member receives the
        // colour scalar.
        const ParticlesVertexShaderParams params{material.GetParam(MaterialParams::ColorScalar)};
        state.SetConstantBufferData(ShaderStageType::Vertex, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }

    void ParticlesShaderVS::GetMaterialParams(std::vector<MaterialParamBase*>& params)
    {
        params.push_back(&MaterialParams::ColorScalar);
    }

    void ParticlesShaderGS::Reflect(const IShaderStageConfig&, const ShaderStageData& data)
    {
        data.FindConstantBuffer("ParticlesGeometryShaderParams", &m_ConstantBuffer);
    }

    bool ParticlesShaderGS::Apply(const ShaderStage&, IStateAPI& state, const glm::mat4& mvp, const Material&)
    {
        const ParticlesGeometryShaderParams params{mvp};
        state.SetConstantBufferData(ShaderStageType::Geometry, m_ConstantBuffer, &params, sizeof(params));
        return true;
    }
} // namespace Graphics
