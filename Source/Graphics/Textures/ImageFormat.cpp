/*
 * Turns ImageFormat and DXGI_FORMAT values into text for log lines and error messages.
 * GetImageFormatName maps each named enumerator to its own spelling. Both stream operators fall
 * back to a numeric form when there is no name, so even a value cast from an arbitrary number
 * prints something readable.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/ImageFormat.h"

#include <ostream>

namespace Graphics
{
    const char* GetImageFormatName(ImageFormat format)
    {
        // There is no default case, so a compiler warning for unhandled enumerators can flag a new
        // ImageFormat left out here. A value that matches no case, such as one cast from 200,
        // reaches the final return.
        switch (format)
        {
        case ImageFormat::Invalid:
            return "Invalid";
        case ImageFormat::BGR_8u8u8u:
            return "BGR_8u8u8u";
        case ImageFormat::BGRA_8u8u8u8u:
            return "BGRA_8u8u8u8u";
        case ImageFormat::I_8u:
            return "I_8u";
        case ImageFormat::I_32f:
            return "I_32f";
        case ImageFormat::IA_8u8u:
            return "IA_8u8u";
        case ImageFormat::IA_32f32f:
            return "IA_32f32f";
        case ImageFormat::R_8u:
            return "R_8u";
        case ImageFormat::R_32f:
            return "R_32f";
        case ImageFormat::RG_8u8u:
            return "RG_8u8u";
        case ImageFormat::RG_16u16u:
            return "RG_16u16u";
        case ImageFormat::RG_16f16f:
            return "RG_16f16f";
        case ImageFormat::RG_32f32f:
            return "RG_32f32f";
        // BGR_5u6u5u gets no name, so the stream operator prints it as ImageFormat(13).
        case ImageFormat::BGR_5u6u5u:
            return nullptr;
        case ImageFormat::RGB_8i8i8i:
            return "RGB_8i8i8i";
        case ImageFormat::RGB_8u8u8u:
            return "RGB_8u8u8u";
        case ImageFormat::SRGB_8u8u8u:
            return "SRGB_8u8u8u";
        case ImageFormat::RGBE_9u9u9u5u:
            return "RGBE_9u9u9u5u";
        case ImageFormat::RGB_11f11f10f:
            return "RGB_11f11f10f";
        case ImageFormat::RGB_16f16f16f:
            return "RGB_16f16f16f";
        case ImageFormat::RGB_32f32f32f:
            return "RGB_32f32f32f";
        case ImageFormat::RGBA_8u8u8u8u:
            return "RGBA_8u8u8u8u";
        case ImageFormat::SRGBA_8u8u8u8u:
            return "SRGBA_8u8u8u8u";
        case ImageFormat::RGBA_16f16f16f16f:
            return "RGBA_16f16f16f16f";
        case ImageFormat::RGBA_32f32f32f32f:
            return "RGBA_32f32f32f32f";
        case ImageFormat::DXT1:
            return "DXT1";
        case ImageFormat::DXT5:
            return "DXT5";
        case ImageFormat::DepthStencil_24u8u:
            return "DepthStencil_24u8u";
        }
        return nullptr;
    }

    std::ostream& operator<<(std::ostream& out, ImageFormat format)
    {
        if (const char* name = GetImageFormatName(format))
            return out << "ImageFormat::" << name;
        // The value is cast to unsigned so the uint8_t underlying value prints as a number rather
        // than as a character.
        return out << "ImageFormat(" << unsigned(format) << ")";
    }
} // namespace Graphics

std::ostream& operator<<(std::ostream& out, DXGI_FORMAT format)
{
    // The DXGIFormatName result is null-checked the same way. Without a name, the raw value is
    // printed as a signed 32-bit number.
    if (const char* name = DXGIFormatName(format))
        return out << name;
    return out << "DXGI_FORMAT(" << std::int32_t(format) << ")";
}
