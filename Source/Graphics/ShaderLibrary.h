#pragma once
// Graphics::ShaderLibrary: the program's shaders by slot and by name. Made empty by graphics
// start-up, filled by LoadShaders from the stages compiled into the executable, destroyed at
// shut-down. Reaching an empty slot, or the library while there is none, raises
// std::bad_optional_access.
#include "Graphics/Shader.h"

#include <map>
#include <optional>
#include <string>

namespace Graphics
{
    class ShaderLibrary
    {
    public:
        void LoadShaders();

        const Shader& GetSimple() const { return m_Simple.value(); }
        const Shader& GetFixGamma() const { return m_FixGamma.value(); }
        // Null for an unknown name.
        const Shader* Find(const std::string& name) const;

    private:
        std::optional<Shader> m_Simple;
        std::optional<Shader> m_FixGamma;
        std::map<std::string, const Shader*> m_ByName;
    };

    ShaderLibrary& GetShaderLibrary();
    bool HasShaderLibrary();
    // A new, empty library in place of any earlier one.
    ShaderLibrary& CreateShaderLibrary();
    // Nothing when there is none.
    void DestroyShaderLibrary();
} // namespace Graphics
