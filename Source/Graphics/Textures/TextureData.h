#pragma once
// The loaded form of a texture, shared between the texture manager and every handle: its name,
// device texture and shader resource view, resolution, format, mip count, channel swizzle,
// dimension and byte size. Complete once Init made the view; afterwards only its destructor
// changes it.
//
// Its byte size is counted in the texture manager's m_AllocatedBytes from the moment the manager
// creates it until it is destroyed (on whichever thread drops the last reference). The destructor
// also lists its view's address in the dead-view list, so the ImGui frame can drop draw commands
// that still name the freed view.
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Resources/BaseResource.h"
#include "Graphics/Textures/ImageFormat.h"
#include "Graphics/Textures/TextureTypes.h"
#include "Utility/PooledString.h"
#include "Utility/SpinLock.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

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
        UnknownPtr<ID3D11ShaderResourceView> m_View;

        // Creates the view (replacing an older one): 2D with one array slice a Texture2D view,
        // with more a Texture2DArray view, 3D a Texture3D view, all levels. Another dimension is
        // reported and leaves no view.
        void Init();
        // A new reference to the view, or null.
        UnknownPtr<ID3D11ShaderResourceView> GetShaderResourceView() const { return m_View; }
        // The channel each sampled component reads when the configuration sets no swizzle:
        // identity, except intensity formats read (R, R, R, A) and intensity-alpha formats
        // (R, R, R, G). A format without channel information is reported and keeps the identity.
        static std::array<TextureSwizzleChannel, 4> DefaultSwizzle(ImageFormat format);

        // Addresses of views of destroyed texture data, as identities only (never dereferenced).
        // Appended to from any thread; the ImGui frame drops its commands naming them and empties
        // the list. Hold DeadViewListFlag around every use.
        static std::vector<const void*> DeadViewList;
        static Utility::SpinFlag DeadViewListFlag;

    private:
        // The view of the description as the texture's format; no view when the texture is not
        // shader-readable or the device refuses it.
        void CreateShaderResourceView(D3D11_SHADER_RESOURCE_VIEW_DESC desc, const char* namePrefix);

        std::mutex m_Mutex; // held by the destructor while it retires the view
        friend class TextureManager;
        // Set when the texture manager counted the byte size; its destruction subtracts it.
        bool m_Counted = false;
    };
} // namespace Graphics
