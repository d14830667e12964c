#pragma once
// A shader stage blob that the build embedded (rc_add_shaders): pass Data/Size as the bytecode
// of ID3D11Device::Create*Shader, CreateInputLayout and D3DReflect.
#include <cstddef>
#include <cstring>
#include <span>

namespace D3D11Layer
{
    struct EmbeddedShader
    {
        const char* Name; // the HLSL file name without extension ("Simple_VS")
        const unsigned char* Data;
        std::size_t Size;
    };

    // The stage called name among stages, or null.
    inline const EmbeddedShader* FindEmbeddedShader(std::span<const EmbeddedShader> stages, const char* name)
    {
        for (const EmbeddedShader& s : stages)
            if (std::strcmp(s.Name, name) == 0)
                return &s;
        return nullptr;
    }
} // namespace D3D11Layer
