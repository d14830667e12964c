#pragma once
// Stage logic of the particle shader: the vertex stage scales each point's colour, the geometry
// stage expands it into a rotated quad with the draw's matrix.
#include "Graphics/Shaders/ShaderStage.h"

// The constant buffers of the stages, generated from their HLSL by the shader build.
#include "EngineShaderLayouts.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace Graphics
{
    class ParticlesShaderVS final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>& params) override;

    private:
        std::int32_t m_ConstantBuffer = -2;
    };

    class ParticlesShaderGS final : public IShaderStageLogic
    {
    public:
        void Reflect(const IShaderStageConfig& config, const ShaderStageData& data) override;
        bool Apply(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material) override;
        void GetMaterialParams(std::vector<MaterialParamBase*>&) override {}

    private:
        std::int32_t m_ConstantBuffer = -2;
    };
} // namespace Graphics
