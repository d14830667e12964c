#pragma once
// Device textures from texture configurations: the 2D (array) and 3D texture creation with its
// diagnostics, and CreateFromData, which turns pixels in memory into finished texture data.
// Runs on the loading threads: only the device is used, never the immediate context.
#include "Graphics/Device/UnknownPtr.h"

#include <memory>
#include <string_view>

namespace Graphics
{
    class TextureBuffer;
    class TextureConfigData;
    class TextureConfigDataEmpty;
    class TextureData;

    // The device textures are created on. Graphics start-up sets it after making the device and
    // clears it (null) before releasing the device; without one every creation fails.
    void SetTextureDevice(UnknownPtr<ID3D11Device> device);
    UnknownPtr<ID3D11Device> GetTextureDevice();

    // A texture of the configuration's shape (width, height, array size from m_Resolution,
    // m_MipCount levels, its format and usage) with the buffer's slices and levels as initial
    // data when a buffer with at least one slice is given. Null, with the description and the
    // format's support flags in the error log, when the device refuses it.
    UnknownPtr<ID3D11Resource> CreateTexture2D(const TextureConfigDataEmpty& config, const TextureBuffer* buffer);
    // As CreateTexture2D with the z of m_Resolution as depth. Only array slice 0 of the buffer
    // is uploaded (with a warning when it has more).
    UnknownPtr<ID3D11Resource> CreateTexture3D(const TextureConfigDataEmpty& config, const TextureBuffer* buffer);
    // Creates the device texture of the configuration's pixels by its Dimension and describes it;
    // null for a dimension other than 2D and 3D. The texture itself is null when the device
    // refused it (FinishTextureData then fails the load).
    std::shared_ptr<TextureData> CreateFromData(const TextureConfigData& config);
    // Logs (as an error) what the device supports of the format, for a failed creation.
    void PrintCheckFormatSupport(DXGI_FORMAT format, std::string_view name);
} // namespace Graphics
