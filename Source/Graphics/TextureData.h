#pragma once
// The loaded form of a texture, shared between the texture manager and every handle: its name,
// device texture, resolution, format, mip count, channel swizzle, dimension and byte size. The
// shader resource view joins it with the device's texture creation.
//
// Its byte size is counted in the texture manager's m_AllocatedBytes from the moment the manager
// creates it until it is destroyed (on whichever thread drops the last reference).
#include "Graphics/BaseResource.h"
#include "Graphics/ImageFormat.h"
#include "Graphics/TextureTypes.h"
#include "Graphics/UnknownPtr.h"
#include "Utility/PooledString.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace Graphics
{
    class TextureData : public BaseResourceData
    {
    public:
        explicit TextureData(Utility::PooledString name) : m_Name(name) {}
        ~TextureData() override;
        TextureData(const TextureData&) = delete;
        TextureData& operator=(const TextureData&) = delete;

        // Sum of the sizes of levels 0 .. mip count - 1 at the resolution (the third size is the
        // array size for 2D, the depth for 3D), saturated at the 32-bit maximum.
        static std::uint32_t CalculateByteSize(ImageFormat format, glm::uvec3 resolution, std::uint8_t mipCount,
                                               TextureDimension dimension);

        Utility::PooledString m_Name;
        UnknownPtr<ID3D11Resource> m_Texture; // the 2D or 3D texture, or null
        bool IsErrorTexture = false;          // only on the error texture's data
        glm::uvec3 m_Resolution{0u};
        std::uint8_t m_MipCount = 0;
        ImageFormat m_Format = ImageFormat::Invalid;
        std::array<TextureSwizzleChannel, 4> m_Swizzle{TextureSwizzleChannel::Invalid, TextureSwizzleChannel::Invalid,
                                                       TextureSwizzleChannel::Invalid, TextureSwizzleChannel::Invalid};
        std::uint32_t m_ByteSize = 0;
        TextureDimension m_Dimension = TextureDimension(255); // none until set

    private:
        friend class TextureManager;
        // Set when the texture manager counted the byte size; its destruction subtracts it.
        bool m_Counted = false;
    };
} // namespace Graphics
