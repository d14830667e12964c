/*
 * Gathers the material parameters of a shader's stages once, at construction. At draw time it sets
 * each stage's compiled shader on the state and runs that stage's logic. The helpers here accept a
 * stage without data: it adds no parameters, its logic counts as success, and it sets an empty
 * shader.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/Shader.h"

#include "Graphics/Materials/Material.h"

#include <algorithm>
#include <functional>

namespace Graphics
{
    namespace
    {
        void AppendStageParams(const ShaderStage& stage, std::vector<MaterialParamBase*>& params)
        {
            if (stage.Data)
                params.insert(params.end(), stage.Data->MaterialParams.begin(), stage.Data->MaterialParams.end());
        }

        // A stage without data or without logic has nothing to apply, so it never stops the draw.
        bool ApplyLogic(const ShaderStage& stage, IStateAPI& state, const glm::mat4& mvp, const Material& material)
        {
            if (!stage.Data || !stage.Data->Logic)
                return true;
            return stage.Data->Logic->Apply(stage, state, mvp, material);
        }

        // Returns a reference, so a stage without data yields a function-local empty pointer that
        // lives for the whole program rather than a temporary.
        const UnknownPtr<ID3D11DeviceChild>& StageShader(const ShaderStage& stage)
        {
            static const UnknownPtr<ID3D11DeviceChild> none;
            return stage.Data ? stage.Data->Shader : none;
        }
    } // namespace

    Shader::Shader(std::shared_ptr<ShaderConfig> config)
        : Config(std::move(config)), Data(std::make_shared<ShaderData>())
    {
        namespace P = MaterialParams;
        std::vector<MaterialParamBase*>& params = Data->Params;
        // The common render-state parameters come first; the stages' own parameters follow.
        params = {&P::BlendMode,          &P::DrawMode,          &P::DepthWrite,
                  &P::DepthTest,          &P::StencilEnable,     &P::StencilFunc,
                  &P::StencilRef,         &P::StencilMask,       &P::StencilOpStencilFail,
                  &P::StencilOpDepthFail, &P::StencilOpDepthPass};
        AppendStageParams(Config->VertexStage, params);
        if (Config->GeometryStage)
            AppendStageParams(*Config->GeometryStage, params);
        AppendStageParams(Config->PixelStage, params);
        // Sorting by pointer value lets std::unique drop a parameter that more than one stage
        // lists. As a result the final order depends only on addresses.
        std::sort(params.begin(), params.end(), std::less<MaterialParamBase*>());
        params.erase(std::unique(params.begin(), params.end()), params.end());
    }

    bool Shader::Bind(IStateAPI& state, const glm::mat4& mvp, const Material& material, const MeshBuilder& mesh) const
    {
        // Held for the call, so a shader replaced meanwhile stays alive until it returns.
        const std::shared_ptr<ShaderConfig> config = Config;
        const std::shared_ptr<ShaderData> data = Data;

        state.SetShader(ShaderStageType::Vertex, StageShader(config->VertexStage));
        // The layout depends on both the vertex stage and the attributes the mesh has enabled, so
        // it is looked up on every bind.
        state.SetInputLayout(config->VertexStage.GetInputLayout(mesh));
        if (!ApplyLogic(config->VertexStage, state, mvp, material))
            return false;
        // Without a geometry stage the slot is set to null, so a geometry shader left from an
        // earlier draw does not run.
        if (config->GeometryStage)
        {
            state.SetShader(ShaderStageType::Geometry, StageShader(*config->GeometryStage));
            if (!ApplyLogic(*config->GeometryStage, state, mvp, material))
                return false;
        }
        else
            state.SetShader(ShaderStageType::Geometry, nullptr);
        // A stage with variants is set by its logic, which picks the variant the draw needs.
        const ShaderStage& pixel = config->PixelStage;
        if (!pixel.Data || pixel.Data->Variants.empty())
            state.SetShader(ShaderStageType::Pixel, StageShader(pixel));
        // The pixel logic's result decides the whole bind.
        return ApplyLogic(pixel, state, mvp, material);
    }
} // namespace Graphics
