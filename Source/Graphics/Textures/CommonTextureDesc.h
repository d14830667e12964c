#pragma once
// Graphics::detail::CommonTextureDesc: one description of a 1D, 2D or 3D Direct3D texture,
// read from a live texture or built from a texture configuration about to be created; plus
// the device query that decides how processor-written textures are made, and the
// r_spew_error_textures switch the material code reads when it binds the error texture.
#include "Graphics/Device/UnknownPtr.h"

#include <cstdint>
#include <optional>

namespace Graphics
{
    class TextureConfigDataEmpty;

    // Whether the device (by default the one of graphics start-up) can map textures of default
    // usage; asks the device every time. False, with an error line, when the query fails or there
    // is no device.
    bool SupportsMapOnDefaultTextures();
    bool SupportsMapOnDefaultTextures(ID3D11Device* device);

    // Whether binding the error texture is to be reported (the whole-number part of
    // r_spew_error_textures is not 0).
    bool ShouldSpewErrorTextures();

    namespace detail
    {
        struct CommonTextureDesc
        {
            CommonTextureDesc() = default;
            // Describes the texture; an object that is no 1D, 2D or 3D texture gives an error line
            // with its debug name and an all-zero description.
            explicit CommonTextureDesc(const UnknownPtr<ID3D11Resource>& resource);
            // The description texture creation passes to the device. A format without a
            // DXGI_FORMAT throws std::bad_optional_access, leaving the description unfinished.
            // `device` answers whether CPU-written textures can be of default usage (null: the
            // device of graphics start-up); loading threads pass the texture device they use.
            explicit CommonTextureDesc(const TextureConfigDataEmpty& config);
            CommonTextureDesc(const TextureConfigDataEmpty& config, ID3D11Device* device);

            std::uint32_t m_Width = 0;
            std::uint32_t m_Height = 0;
            std::uint32_t m_DepthOrArraySize = 0;
            std::uint32_t m_MipLevels = 0;
            DXGI_FORMAT m_Format = DXGI_FORMAT_UNKNOWN;
            D3D11_USAGE m_Usage = D3D11_USAGE_DEFAULT;
            std::uint32_t m_BindFlags = 0;
            std::uint32_t m_CPUAccessFlags = 0;
            std::uint32_t m_MiscFlags = 0;
            // 2D textures only; creators use {1, 0} when it is absent.
            std::optional<DXGI_SAMPLE_DESC> m_SampleDesc;
        };
    } // namespace detail
} // namespace Graphics
