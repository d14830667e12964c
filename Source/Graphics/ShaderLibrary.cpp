/*
 * Keeps the one shader library of the program in a global optional and fills it from the shader
 * blobs embedded in the executable. LoadShaders looks each stage up by name, builds both shaders
 * on one shared vertex stage and registers them by name for Find.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/ShaderLibrary.h"

#include "EngineShaders.h"

#include <stdexcept>

namespace Graphics
{
    namespace
    {
        std::optional<ShaderLibrary> s_ShaderLibrary;

        std::shared_ptr<const ShaderStage> LoadStage(ShaderStageType type, const char* name)
        {
            const D3D11Layer::EmbeddedShader* blob = D3D11Layer::FindEmbeddedShader(EngineShaders(), name);
            // The name map is already cleared, so after this throw Find returns null for every
            // name.
            if (!blob)
                throw std::runtime_error(std::string("Graphics::ShaderLibrary::LoadShaders(): missing stage ") + name);
            return std::make_shared<ShaderStage>(type, *blob);
        }
    } // namespace

    void ShaderLibrary::LoadShaders()
    {
        m_ByName.clear();
        // Both shaders share this vertex stage and thus its input-layout cache.
        const auto simpleVS = LoadStage(ShaderStageType::Vertex, "Simple_VS");
        m_Simple.emplace("Simple", simpleVS, LoadStage(ShaderStageType::Pixel, "Simple_PS"), Shader::PixelKind::Simple);
        m_FixGamma.emplace("FixGamma", simpleVS, LoadStage(ShaderStageType::Pixel, "FixGamma_PS"),
                           Shader::PixelKind::FixGamma);
        // The pointers address the optionals' own storage, which emplace reuses, so they stay
        // valid across later reloads while the library exists.
        m_ByName["Simple"] = &*m_Simple;
        m_ByName["FixGamma"] = &*m_FixGamma;
    }

    const Shader* ShaderLibrary::Find(const std::string& name) const
    {
        const auto it = m_ByName.find(name);
        return it == m_ByName.end() ? nullptr : it->second;
    }

    ShaderLibrary& GetShaderLibrary() { return s_ShaderLibrary.value(); }
    bool HasShaderLibrary() { return s_ShaderLibrary.has_value(); }
    ShaderLibrary& CreateShaderLibrary()
    {
        s_ShaderLibrary.reset();
        return s_ShaderLibrary.emplace();
    }
    void DestroyShaderLibrary() { s_ShaderLibrary.reset(); }
} // namespace Graphics
