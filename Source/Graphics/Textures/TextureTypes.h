#pragma once
// The small enumerations of texture configurations and texture data.
#include <cstdint>
#include <iosfwd>

namespace Graphics
{
    enum class TextureDimension : std::uint8_t
    {
        Tex2D = 0, // "2D"
        Tex3D = 1, // "3D"
    };

    // "2D" / "3D", or null for another value.
    const char* GetTextureDimensionName(TextureDimension dimension);
    // "TextureDimension::2D", or "TextureDimension(7)" for a value without a name.
    std::ostream& operator<<(std::ostream& out, TextureDimension dimension);

    // Which sampled component a shader reads for red, green, blue and alpha.
    enum class TextureSwizzleChannel : std::int32_t
    {
        Invalid = -1,
        Red = 0,
        Green = 1,
        Blue = 2,
        Alpha = 3,
        One = 4,
        Zero = 5,
    };

    // Bits of TextureConfigDataEmpty::m_Usage.
    enum TextureUsage : std::uint8_t
    {
        ShaderInput = 1,  // shaders sample the texture
        RenderOutput = 2, // the texture is rendered to
        Staging = 4,      // a staging texture, not used by shaders
        CPURead = 8,      // the processor reads it
        CPUWrite = 16,    // the processor writes it
        Dynamic = 32,     // rewritten often by the processor; takes effect for single-slice textures
    };
} // namespace Graphics
