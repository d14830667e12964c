#pragma once
// The engine's pixel formats. Names list the channels in storage order (lowest byte or lowest
// bits first), then each channel's width in bits and its kind: u unsigned (normalised), i signed,
// f floating point. I is intensity, IA intensity with alpha; SRGB/SRGBA hold sRGB-encoded colour.
#include "Platform/D3D11/DXGIFormat.h"

#include <cstdint>
#include <iosfwd>

namespace Graphics
{
    enum class ImageFormat : std::uint8_t
    {
        Invalid = 0,
        BGR_8u8u8u = 1,
        BGRA_8u8u8u8u = 2,
        I_8u = 3,
        I_32f = 4,
        IA_8u8u = 5,
        IA_32f32f = 6,
        R_8u = 7,
        R_32f = 8,
        RG_8u8u = 9,
        RG_16u16u = 10,
        RG_16f16f = 11,
        RG_32f32f = 12,
        // Read and written only by the pixel conversion; it has no printable name and every
        // format query treats it as unrecognized.
        BGR_5u6u5u = 13,
        RGB_8i8i8i = 14,
        RGB_8u8u8u = 15,
        SRGB_8u8u8u = 16,
        RGBE_9u9u9u5u = 17,
        RGB_11f11f10f = 18,
        RGB_16f16f16f = 19,
        RGB_32f32f32f = 20,
        RGBA_8u8u8u8u = 21,
        SRGBA_8u8u8u8u = 22,
        RGBA_16f16f16f16f = 23,
        RGBA_32f32f32f32f = 24,
        DXT1 = 25,
        DXT5 = 26,
        DepthStencil_24u8u = 27,
    };

    // The channels GetImageChannels reports.
    enum class ImageChannel : std::uint8_t
    {
        Red = 32,
        Green = 33,
        Blue = 34,
        Alpha = 35,
        Intensity = 36,
    };

    // The enumerator's name ("RGBA_8u8u8u8u"), or null for a value without one.
    const char* GetImageFormatName(ImageFormat format);

    // "ImageFormat::RGBA_8u8u8u8u", or "ImageFormat(13)" for a value without a name.
    std::ostream& operator<<(std::ostream& out, ImageFormat format);
} // namespace Graphics

// The published name ("DXGI_FORMAT_BC2_UNORM"), or "DXGI_FORMAT(120)" for a value without one.
std::ostream& operator<<(std::ostream& out, DXGI_FORMAT format);
