/*
 * Reads a DDS file's header fields straight out of the mapped bytes and works out where each level
 * of each slice lies, with every read bounded by the file size. Read32 is the only access to
 * header bytes and every getter builds on it. GetFormat turns the pixel-format fields into an
 * ImageFormat, and GetLevel combines format, resolution and stored mip count into a pointer and
 * sizes. Validate runs the same getters in an order where each check relies on the earlier ones.
 * Offset arithmetic saturates, so an absurd header gives a too-large size instead of a wrapped
 * small one.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/DDSFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Graphics
{
    namespace
    {
        // Packs four characters with the first in the low byte, so the result compares directly
        // with a 32-bit field read by Read32.
        constexpr std::uint32_t FourCC(const char (&text)[5])
        {
            return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
                   std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
        }

        // Overflowing sums and products clamp to this value, so any comparison against the file
        // size fails instead of passing on a wrapped number.
        constexpr std::uint64_t Saturated = std::numeric_limits<std::uint64_t>::max();

        std::uint64_t MulSat(std::uint64_t a, std::uint64_t b)
        {
            std::uint64_t r;
            return __builtin_mul_overflow(a, b, &r) ? Saturated : r;
        }

        std::uint64_t AddSat(std::uint64_t a, std::uint64_t b)
        {
            std::uint64_t r;
            return __builtin_add_overflow(a, b, &r) ? Saturated : r;
        }

        // Header field offsets.
        constexpr std::uint64_t OffMagic = 0, OffHeaderSize = 4, OffHeight = 12, OffWidth = 16, OffDepth = 24,
                                OffMipCount = 28, OffPfFlags = 80, OffFourCC = 84, OffBitCount = 88, OffRedMask = 92,
                                OffGreenMask = 96, OffBlueMask = 100, OffAlphaMask = 104, OffDxgiFormat = 128,
                                OffArraySize = 140;
    } // namespace

    std::uint32_t DDSFile::Read32(std::uint64_t offset) const
    {
        // Testing offset > m_Size before m_Size - offset avoids the wrap that an offset + 4 sum
        // could cause. A field that does not fit wholly inside the file reads as 0.
        if (!m_Data || offset > m_Size || m_Size - offset < 4)
            return 0;
        std::uint32_t value;
        std::memcpy(&value, m_Data + offset, 4); // little-endian host
        return value;
    }

    // The flags word is compared for equality, so other bits set alongside 4 make this false.
    bool DDSFile::HasDX10Header() const { return Read32(OffPfFlags) == 4 && Read32(OffFourCC) == FourCC("DX10"); }

    std::uint64_t DDSFile::GetDataOffset() const
    {
        // With the usual header size of 124 this is 128, or 148 with the DX10 header. The size is
        // read from the file, which is why Validate checks it.
        return 4 + std::uint64_t(Read32(OffHeaderSize)) + (HasDX10Header() ? DX10HeaderSize : 0);
    }

    glm::uvec3 DDSFile::GetResolution() const
    {
        // Headers of non-volume textures may hold a depth of 0; max makes it 1 so shifts and size
        // products stay non-zero.
        return {Read32(OffWidth), Read32(OffHeight), std::max(Read32(OffDepth), 1u)};
    }

    std::uint32_t DDSFile::GetArraySize() const { return HasDX10Header() ? Read32(OffArraySize) : 1u; }

    // The cap keeps the count within the uint8_t that GetLevel and Validate cast the stored count
    // to.
    std::uint32_t DDSFile::GetMipCount() const { return std::min(Read32(OffMipCount), 255u); }

    std::uint32_t DDSFile::GetStoredMipCount() const { return std::max(GetMipCount(), 1u); }

    ImageFormat DDSFile::GetFormat() const
    {
        const std::uint32_t flags = Read32(OffPfFlags);
        const std::uint32_t fourCC = Read32(OffFourCC);
        // The flags are compared for equality, not as bit sets.
        if (flags == 4 && fourCC == FourCC("DX10"))
            return ImageFormatInfo::GetImageFormat(DXGI_FORMAT(Read32(OffDxgiFormat)));
        // An uncompressed file is accepted only with 32-bit pixels, red in the lowest byte and
        // alpha in the highest; any other mask layout falls through to an unknown format.
        if (flags == 0x41 && Read32(OffBitCount) == 32 && Read32(OffRedMask) == 0xFFu &&
            Read32(OffGreenMask) == 0xFF00u && Read32(OffBlueMask) == 0xFF0000u && Read32(OffAlphaMask) == 0xFF000000u)
            return ImageFormat::RGBA_8u8u8u8u;
        if (flags != 4)
            return ImageFormatInfo::GetImageFormat(DXGI_FORMAT_UNKNOWN);
        if (fourCC == FourCC("DXT1"))
            return ImageFormat::DXT1;
        if (fourCC == FourCC("DXT3"))
            return ImageFormatInfo::GetImageFormat(DXGI_FORMAT_BC2_UNORM);
        if (fourCC == FourCC("DXT5"))
            return ImageFormat::DXT5;
        return ImageFormatInfo::GetImageFormat(DXGI_FORMAT_UNKNOWN);
    }

    ImageLevelView DDSFile::GetLevel(std::uint8_t mipLevel, std::uint32_t arraySlice) const
    {
        const ImageFormat format = GetFormat();
        const glm::uvec3 resolution = GetResolution();
        const auto levels = std::uint8_t(GetStoredMipCount());

        // sliceSize covers all stored levels of one slice, and levelOffset covers the levels
        // before mipLevel within that slice. For example, slice 2 at level 1 starts at data offset
        // + 2 * sliceSize + the size of level 0.
        const std::uint64_t sliceSize = ImageFormatInfo::GetMipRangeSize(format, resolution, 0, levels);
        const std::uint64_t levelOffset =
            mipLevel == 0 ? 0 : ImageFormatInfo::GetMipRangeSize(format, resolution, 0, mipLevel);
        // Saturating, so a huge arraySlice gives an offset past the end rather than a wrapped one
        // inside the file.
        const std::uint64_t offset = AddSat(AddSat(GetDataOffset(), MulSat(arraySlice, sliceSize)), levelOffset);

        ImageLevelView view;
        view.Format = format;
        // Never form a pointer past the end of the file: a level that starts beyond it points at
        // the end and has nothing remaining.
        view.Data = m_Data + std::min(offset, m_Size);
        // A level that starts past the end gets the overshoot as a negative count, clamped to
        // int64's range; offset 1200 in a 1000-byte file gives -200, and an offset equal to the
        // size gives 0.
        view.Remaining =
            offset >= m_Size
                ? -std::int64_t(std::min<std::uint64_t>(offset - m_Size, std::numeric_limits<std::int64_t>::max()))
                : std::int64_t(m_Size - offset);
        // Each side halves per level but never drops below 1, and the guard avoids shifting a
        // 32-bit value by 32 or more. Example: 256x64x1 at level 7 is 2x1x1.
        view.Resolution = {std::max(mipLevel < 32 ? resolution.x >> mipLevel : 0u, 1u),
                           std::max(mipLevel < 32 ? resolution.y >> mipLevel : 0u, 1u),
                           std::max(mipLevel < 32 ? resolution.z >> mipLevel : 0u, 1u)};
        view.RowPitch = ImageFormatInfo::GetRowPitch(format, view.Resolution.x);
        view.SlicePitch = ImageFormatInfo::GetImageSize(format, {view.Resolution.x, view.Resolution.y});
        view.ImageSize = view.SlicePitch * view.Resolution.z;
        // Compressed formats have no per-pixel size and report 0.
        view.PixelSize = ImageFormatInfo::IsCompressed(format) ? 0 : ImageFormatInfo::GetPixelSize(format);
        return view;
    }

    std::string DDSFile::Validate() const
    {
        // The checks run in this order because later ones read fields, or use offsets, that the
        // earlier ones prove lie inside the file.
        if (!m_Data || m_Size < HeaderEnd)
            return "file is " + std::to_string(m_Size) + " bytes long, too short for a DDS header (128 bytes)";
        const std::uint32_t magic = Read32(OffMagic);
        if (magic != FourCC("DDS ") && magic != FourCC("DX10"))
            return "file does not begin with a DDS signature";
        // A header size below 124 would let the data offset fall inside the fixed header.
        if (Read32(OffHeaderSize) < HeaderEnd - 4)
            return "header size " + std::to_string(Read32(OffHeaderSize)) + " is smaller than a DDS header (124 bytes)";
        if (HasDX10Header() && m_Size < HeaderEnd + DX10HeaderSize)
            return "file is " + std::to_string(m_Size) + " bytes long, too short for the DX10 header (148 bytes)";
        const std::uint64_t dataOffset = GetDataOffset();
        // GetDataOffset adds a header size taken from the file, so the offset can point anywhere.
        if (dataOffset > m_Size)
            return "header size " + std::to_string(Read32(OffHeaderSize)) + " runs past the end of the file";

        const glm::uvec3 resolution = GetResolution();
        const std::uint32_t arraySize = GetArraySize();
        if (resolution.x == 0 || resolution.y == 0)
            return "width or height is 0";
        if (resolution.x > MaxSide2D || resolution.y > MaxSide2D || resolution.z > MaxDepthOrArraySize)
            return "dimensions " + std::to_string(resolution.x) + "x" + std::to_string(resolution.y) + "x" +
                   std::to_string(resolution.z) + " exceed the largest texture (16384x16384, depth 2048)";
        // Without a DX10 header the array size is always 1, so only DX10 files can fail here.
        if (arraySize == 0 || arraySize > MaxDepthOrArraySize)
            return "array size " + std::to_string(arraySize) + " is outside 1 to 2048";

        const ImageFormat format = GetFormat();
        if (format == ImageFormat::Invalid)
            return "pixel format is not supported";

        // Every stored level of every slice must lie inside the file.
        const auto levels = std::uint8_t(GetStoredMipCount());
        // needed is every stored level of every slice. Because the operations saturate, a huge
        // array size times a large mip chain cannot wrap to a small number and slip under the file
        // size.
        const std::uint64_t needed = MulSat(arraySize, ImageFormatInfo::GetMipRangeSize(format, resolution, 0, levels));
        if (AddSat(dataOffset, needed) > m_Size)
            return "pixel data needs " + std::to_string(needed) + " bytes after offset " + std::to_string(dataOffset) +
                   " but the file is " + std::to_string(m_Size) + " bytes long (truncated file)";
        return {};
    }
} // namespace Graphics
