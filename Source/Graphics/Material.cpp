/*
 * Builds a material around a shader, falling back to the shader library's Simple shader, and works
 * out whether its draws write depth.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Material.h"

#include "Graphics/ShaderLibrary.h"

namespace Graphics
{
    Material::Material(const Shader* shader) : m_Shader(shader ? shader : &GetShaderLibrary().GetSimple()) {}

    bool Material::GetDepthWrite() const
    {
        switch (GetDepthWriteMode())
        {
        case AutoBool::True:
            return true;
        case AutoBool::False:
            return false;
        default:
            // Under Auto, depth is written only for Overwrite or AlphaTest blending.
            return GetBlendMode() == BlendMode::Overwrite || GetBlendMode() == BlendMode::AlphaTest;
        }
    }
} // namespace Graphics
