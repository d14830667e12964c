/*
 * Names the texture dimensions for logs and streams.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureTypes.h"

#include <ostream>

namespace Graphics
{
    const char* GetTextureDimensionName(TextureDimension dimension)
    {
        switch (dimension)
        {
        case TextureDimension::Tex2D:
            return "2D";
        case TextureDimension::Tex3D:
            return "3D";
        }
        // Any other value, such as TextureData's unset TextureDimension(255), falls through to
        // null.
        return nullptr;
    }

    std::ostream& operator<<(std::ostream& out, TextureDimension dimension)
    {
        if (const char* name = GetTextureDimensionName(dimension))
            return out << "TextureDimension::" << name;
        // The cast prints the 8-bit value as a number instead of as a character.
        return out << "TextureDimension(" << unsigned(dimension) << ")";
    }
} // namespace Graphics
