#pragma once
// Graphics::ShaderStage and Graphics::Shader: the compiled stages the program draws with and the
// per-draw binding of a material through them.
//
// The small form the renderer needs until the shader system with its stage logic classes
// arrives: a shader is a vertex stage (Simple_VS) and a pixel stage; binding sets both stages,
// the mesh's input layout (cached per vertex stage), the vertex constants (colour scalar,
// texture matrix, model-view-projection matrix) and, for the pixel stage, the alpha-test
// reference and the base texture with its sampler. Main thread only.
#include "Graphics/IStateAPI.h"
#include "Graphics/InputLayoutCache.h"
#include "Graphics/UnknownPtr.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace D3D11Layer
{
    struct EmbeddedShader;
}

namespace Graphics
{
    class IStateAPI;
    class Material;
    struct ResolvedMesh;

    class ShaderStage
    {
    public:
        // Creates the stage's Direct3D shader from the embedded blob; throws std::runtime_error
        // naming the stage when the device refuses it.
        ShaderStage(ShaderStageType type, const D3D11Layer::EmbeddedShader& blob);

        ShaderStageType GetType() const { return m_Type; }
        const UnknownPtr<ID3D11DeviceChild>& GetD3DShader() const { return m_Shader; }
        // Vertex stages: the input signature and code for input layouts, and the layout cache.
        const detail::VertexShaderInputs& GetInputs() const { return m_Inputs; }
        detail::InputLayoutCache& GetInputLayouts() const { return m_InputLayouts; }

    private:
        ShaderStageType m_Type;
        std::string m_Name;
        UnknownPtr<ID3D11DeviceChild> m_Shader;
        std::vector<std::string> m_SemanticNames;
        std::vector<detail::VertexShaderInputs::Parameter> m_Parameters;
        detail::VertexShaderInputs m_Inputs;
        mutable detail::InputLayoutCache m_InputLayouts;
    };

    class Shader
    {
    public:
        enum class PixelKind
        {
            Simple,   // alpha test, base texture times colour
            FixGamma, // base texture through the gamma curve
        };

        Shader(std::string name, std::shared_ptr<const ShaderStage> vertex, std::shared_ptr<const ShaderStage> pixel,
               PixelKind kind);

        const std::string& GetName() const { return m_Name; }
        const ShaderStage& GetVertexStage() const { return *m_Vertex; }
        const ShaderStage& GetPixelStage() const { return *m_Pixel; }

        // Binds the stages, the layout of the mesh's enabled attributes and the material's
        // constants and texture. False when the mesh has no builder.
        bool Bind(IStateAPI& state, const glm::mat4& mvp, const Material& material, const ResolvedMesh& mesh) const;

    private:
        std::string m_Name;
        std::shared_ptr<const ShaderStage> m_Vertex;
        std::shared_ptr<const ShaderStage> m_Pixel;
        PixelKind m_Kind;
    };
} // namespace Graphics
