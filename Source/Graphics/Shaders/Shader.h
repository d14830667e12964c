#pragma once
// Graphics::Shader: two or three compiled stages (vertex, optional geometry, pixel) of the shader
// library, the material parameters a material with this shader uses, and the per-draw binding
// of a material through the stages' logic. Main thread only.
#include "Graphics/Shaders/ShaderStage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Graphics
{
    struct ShaderConfig
    {
        std::string Name;
        ShaderStage VertexStage;
        std::optional<ShaderStage> GeometryStage;
        ShaderStage PixelStage;
    };

    struct ShaderData
    {
        // The common parameters and those every stage reads, each once, in no particular order.
        std::vector<MaterialParamBase*> Params;
    };

    class Shader
    {
    public:
        explicit Shader(std::shared_ptr<ShaderConfig> config);

        const std::string& GetName() const { return Config->Name; }

        // Sets every stage for the next draw and lets each stage logic apply the material: the
        // vertex stage and the mesh's input layout, then its logic (false stops here), the
        // geometry stage (or none) and its logic, the pixel stage and its logic (a pixel stage
        // with variants is set by its logic, as the variant the draw needs). False: skip the
        // draw.
        bool Bind(IStateAPI& state, const glm::mat4& mvp, const Material& material, const MeshBuilder& mesh) const;

        std::shared_ptr<ShaderConfig> Config;
        std::shared_ptr<ShaderData> Data;
    };
} // namespace Graphics
