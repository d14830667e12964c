/*
 * Answers per-format questions from one constexpr table, Rows, indexed by the ImageFormat value.
 * Each row holds bytes per pixel, compression and float flags, a channel list and a DXGI format,
 * with negative or zero markers for whatever a query does not support. Row bounds-checks the
 * index, and each scalar query reads one column, logging through ReportUnrecognized when it finds
 * a marker. The size functions build on these: GetRowPitch and GetImageSize choose block or pixel
 * arithmetic from IsCompressed, GetMipLevelSize shrinks every side through Level, and
 * GetMipRangeSize sums levels. GetImageFormat maps DXGI values back through its own switch rather
 * than the table.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/ImageFormatInfo.h"

#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <ostream>

namespace Graphics
{
    namespace
    {
        using C = ImageChannel;
        // Marks the Compressed or Floating column as unrecognized. The queries test for any
        // negative value, not just this one.
        constexpr std::int8_t Unknown = -1;
        // DXGI column: a format value, or one of these markers.
        constexpr std::int32_t NoDxgiSilent = -2;
        // With NoDxgiSilent, GetGLInternalFormat answers nothing quietly. With this marker it also
        // reports the format as unrecognized.
        constexpr std::int32_t NoDxgiUnknown = -1;

        // A row can be partly known. RGB_8i8i8i has channels and a float flag but PixelSize 0 and
        // Compressed -1, so GetPixelSize and IsCompressed report it while IsFloatingPoint and
        // GetImageChannels answer.
        struct FormatRow
        {
            std::uint8_t PixelSize;    // 0: unrecognized (or compressed)
            std::int8_t Compressed;    // -1: unrecognized
            std::int8_t Floating;      // -1: unrecognized
            std::uint8_t ChannelCount; // 0: unrecognized
            // Only the first ChannelCount entries are meaningful; the rest stay value-initialised.
            std::array<ImageChannel, 4> Channels;
            std::int32_t Dxgi;
        };

        // The empty list, used by rows whose ChannelCount is 0.
        constexpr std::array<ImageChannel, 4> None{};
        constexpr std::array<ImageChannel, 4> RGB{C::Red, C::Green, C::Blue};
        constexpr std::array<ImageChannel, 4> RGBA{C::Red, C::Green, C::Blue, C::Alpha};
        constexpr std::array<ImageChannel, 4> RG{C::Red, C::Green};
        constexpr std::array<ImageChannel, 4> R{C::Red};
        constexpr std::array<ImageChannel, 4> I{C::Intensity};
        constexpr std::array<ImageChannel, 4> IA{C::Intensity, C::Alpha};

        // Indexed by the ImageFormat value.
        constexpr std::array<FormatRow, 28> Rows{{
            {0, Unknown, Unknown, 0, None, NoDxgiUnknown},       // Invalid
            {3, 0, 0, 3, RGB, NoDxgiSilent},                     // BGR_8u8u8u
            {4, 0, 0, 4, RGBA, DXGI_FORMAT_B8G8R8A8_UNORM},      // BGRA_8u8u8u8u
            {1, 0, 0, 1, I, DXGI_FORMAT_R8_UNORM},               // I_8u
            {4, 0, 1, 1, I, DXGI_FORMAT_R32_FLOAT},              // I_32f
            {2, 0, 0, 2, IA, DXGI_FORMAT_R8G8_UNORM},            // IA_8u8u
            {8, 0, 1, 2, IA, DXGI_FORMAT_R32G32_FLOAT},          // IA_32f32f
            {1, 0, 0, 1, R, DXGI_FORMAT_R8_UNORM},               // R_8u
            {4, 0, 1, 1, R, DXGI_FORMAT_R32_FLOAT},              // R_32f
            {2, 0, 0, 2, RG, DXGI_FORMAT_R8G8_UNORM},            // RG_8u8u
            {4, 0, 0, 2, RG, NoDxgiUnknown},                     // RG_16u16u
            {4, 0, 1, 2, RG, DXGI_FORMAT_R16G16_FLOAT},          // RG_16f16f
            {8, 0, 1, 2, RG, DXGI_FORMAT_R32G32_FLOAT},          // RG_32f32f
            {0, Unknown, Unknown, 0, None, NoDxgiUnknown},       // 13 (BGR_5u6u5u)
            {0, Unknown, 0, 3, RGB, NoDxgiUnknown},              // RGB_8i8i8i
            {3, 0, 0, 3, RGB, NoDxgiSilent},                     // RGB_8u8u8u
            {3, 0, 0, 3, RGB, NoDxgiSilent},                     // SRGB_8u8u8u
            {4, 0, 0, 3, RGB, DXGI_FORMAT_R9G9B9E5_SHAREDEXP},   // RGBE_9u9u9u5u
            {4, 0, 1, 3, RGB, DXGI_FORMAT_R11G11B10_FLOAT},      // RGB_11f11f10f
            {6, 0, 1, 3, RGB, NoDxgiUnknown},                    // RGB_16f16f16f
            {12, 0, 1, 3, RGB, NoDxgiUnknown},                   // RGB_32f32f32f
            {4, 0, 0, 4, RGBA, DXGI_FORMAT_R8G8B8A8_UNORM},      // RGBA_8u8u8u8u
            {4, 0, 0, 4, RGBA, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB}, // SRGBA_8u8u8u8u
            {8, 0, 1, 4, RGBA, DXGI_FORMAT_R16G16B16A16_FLOAT},  // RGBA_16f16f16f16f
            {16, 0, 1, 4, RGBA, DXGI_FORMAT_R32G32B32A32_FLOAT}, // RGBA_32f32f32f32f
            {0, 1, 0, 3, RGB, DXGI_FORMAT_BC1_UNORM},            // DXT1
            {0, 1, 0, 4, RGBA, DXGI_FORMAT_BC3_UNORM},           // DXT5
            {4, 0, 0, 0, None, DXGI_FORMAT_D24_UNORM_S8_UINT},   // DepthStencil_24u8u
        }};

        // Returns null for any value at or past 28, which a cast from an arbitrary byte can
        // produce, so every caller checks the pointer before reading a column. Because the raw
        // value is the index, the table entries must stay in enumerator order.
        const FormatRow* Row(ImageFormat format)
        {
            auto index = std::size_t(format);
            return index < Rows.size() ? &Rows[index] : nullptr;
        }

        // Writes one error-log line naming the format, through the ImageFormat stream operator
        // that falls back to a number, followed by the caller's signature text.
        void ReportUnrecognized(ImageFormat format, const char* signature)
        {
            Utility::LogError() << "Unrecognized or unsupported image format " << format << " passed into " << signature
                                << std::endl;
        }

        // Returns the side at mip level `level`, never below 1. Shifting a 32-bit value by 32 or
        // more is undefined, so such levels yield 0 before the clamp. Example: side 100 gives 12
        // at level 3, and 1 at level 7 because 100 >> 7 is 0.
        std::uint32_t Level(std::uint32_t side, std::uint8_t level)
        {
            return std::max(level < 32 ? side >> level : 0u, 1u);
        }
    } // namespace

    namespace ImageFormatInfo
    {
        std::uint8_t GetPixelSize(ImageFormat format)
        {
            const FormatRow* row = Row(format);
            // Compressed formats are tested first, with 0 as this check's value argument, before
            // the PixelSize test below, which would also see 0 for them.
            RC_FAIL_COND_V_TEXT(
                row && row->Compressed == 1, 0,
                "Cannot call Graphics::ImageFormatInfo::GetPixelSize on compressed texture formats like " << format);
            // Covers out-of-range values, Invalid, 13 and RGB_8i8i8i.
            if (!row || row->PixelSize == 0)
            {
                ReportUnrecognized(
                    format,
                    "unsigned char __cdecl Graphics::ImageFormatInfo::GetPixelSize(enum Graphics::ImageFormat)");
                return 0;
            }
            return row->PixelSize;
        }

        bool IsCompressed(ImageFormat format)
        {
            const FormatRow* row = Row(format);
            // A negative Compressed column means unrecognized. A known row gives true only for 1,
            // which appears only in the DXT1 and DXT5 rows.
            if (!row || row->Compressed < 0)
            {
                ReportUnrecognized(format,
                                   "bool __cdecl Graphics::ImageFormatInfo::IsCompressed(enum Graphics::ImageFormat)");
                return false;
            }
            return row->Compressed == 1;
        }

        bool IsFloatingPoint(ImageFormat format)
        {
            const FormatRow* row = Row(format);
            // Floating is -1 only for Invalid and 13. RGB_8i8i8i answers false here even though
            // other queries reject it.
            if (!row || row->Floating < 0)
            {
                ReportUnrecognized(
                    format, "bool __cdecl Graphics::ImageFormatInfo::IsFloatingPoint(enum Graphics::ImageFormat)");
                return false;
            }
            return row->Floating == 1;
        }

        std::uint8_t GetImageChannels(ImageFormat format, std::array<ImageChannel, 4>& channels)
        {
            const FormatRow* row = Row(format);
            // DepthStencil_24u8u has ChannelCount 0, so it is reported here like an unknown
            // format. On this path the caller's array is not touched.
            if (!row || row->ChannelCount == 0)
            {
                ReportUnrecognized(
                    format,
                    "unsigned char __cdecl Graphics::ImageFormatInfo::GetImageChannels(enum Graphics::ImageFormat,"
                    "class std::array<enum Graphics::ImageChannel,4> &)");
                return 0;
            }
            // Copies only ChannelCount entries, so with fewer than four the caller's remaining
            // elements keep their old values. IA_8u8u, for example, writes Intensity and Alpha
            // into channels[0] and channels[1].
            std::copy_n(row->Channels.begin(), row->ChannelCount, channels.begin());
            return row->ChannelCount;
        }

        ImageBlockInfo GetBlockInfo(ImageFormat format)
        {
            // Only the two compressed formats have blocks, both 4x4 texels: DXT1 in 8 bytes and
            // DXT5 in 16. Any other format is logged and gets the all-zero ImageBlockInfo.
            switch (format)
            {
            case ImageFormat::DXT1:
                return {8, 4, 4};
            case ImageFormat::DXT5:
                return {16, 4, 4};
            default:
                Utility::LogError() << "Graphics::ImageFormatInfo::GetBlockInfo(): Unsupported type " << format
                                    << std::endl;
                return {};
            }
        }

        std::uint32_t GetRowPitch(ImageFormat format, std::uint32_t width)
        {
            // The pitch is held in 64 bits so width times pixel size cannot wrap before the final
            // clamp to the 32-bit range.
            std::uint64_t pitch;
            if (IsCompressed(format))
            {
                const ImageBlockInfo block = GetBlockInfo(format);
                // A partial block counts as a whole one, and width 0 still gets one block.
                // Example: DXT5 at width 10 gives (10 + 3) / 4 = 3 blocks of 16 bytes, 48 bytes.
                const std::uint64_t blocks = std::max<std::uint64_t>((std::uint64_t(width) + 3) / 4, 1);
                pitch = blocks * block.Bytes;
            }
            else
            {
                // For an unrecognized format, both IsCompressed and GetPixelSize log it, and the
                // pitch comes out 0.
                pitch = std::uint64_t(width) * GetPixelSize(format);
            }
            // Saturates rather than truncating: a 64-bit 5000000000 becomes 4294967295.
            return std::uint32_t(std::min<std::uint64_t>(pitch, std::numeric_limits<std::uint32_t>::max()));
        }

        std::uint64_t GetImageSize(ImageFormat format, glm::uvec2 size)
        {
            if (IsCompressed(format))
            {
                const ImageBlockInfo block = GetBlockInfo(format);
                // Each side is raised to 4 before rounding up, so a side below one block,
                // including 0, counts as one block. Example: DXT1 at 10x5 gives 3 blocks across
                // and 2 down, 8 * 3 * 2 = 48 bytes.
                const std::uint64_t across = (std::max<std::uint64_t>(size.x, 4) + 3) / 4;
                const std::uint64_t down = (std::max<std::uint64_t>(size.y, 4) + 3) / 4;
                return block.Bytes * across * down;
            }
            // The product is taken in 64 bits, so only the row pitch is limited to the 32-bit
            // range.
            return std::uint64_t(GetRowPitch(format, size.x)) * size.y;
        }

        std::uint64_t GetMipLevelSize(ImageFormat format, glm::uvec3 resolution, std::uint8_t level)
        {
            // Width, height and depth are all shrunk per level and clamped to 1. Example:
            // RGBA_8u8u8u8u at 256x128x4, level 2, is 64x32 with depth 1, giving 64 * 4 * 32 * 1 =
            // 8192 bytes.
            const glm::uvec2 size{Level(resolution.x, level), Level(resolution.y, level)};
            return Level(resolution.z, level) * GetImageSize(format, size);
        }

        std::uint64_t GetMipRangeSize(ImageFormat format, glm::uvec3 resolution, std::uint8_t first, std::uint8_t end)
        {
            std::uint64_t total = 0;
            // When first >= end, nothing is summed and the result is 0.
            for (unsigned level = first; level < end; ++level)
            {
                const std::uint64_t size = GetMipLevelSize(format, resolution, std::uint8_t(level));
                // Each level of a supported format is at least one pixel or one block, so 0 means
                // the format is unsupported. Stopping here limits the log to one level's failures
                // instead of one set per level.
                if (size == 0)
                    break;
                total += size;
            }
            return total;
        }

        std::optional<DXGI_FORMAT> GetGLInternalFormat(ImageFormat format)
        {
            const FormatRow* row = Row(format);
            // The null test comes first because Row gives null for out-of-range values. The silent
            // marker is checked before the reporting check, so BGR_8u8u8u, RGB_8u8u8u and
            // SRGB_8u8u8u return nothing without an error message.
            if (row && row->Dxgi == NoDxgiSilent)
                return std::nullopt;
            RC_FAIL_COND_V_MSG(
                !row || row->Dxgi == NoDxgiUnknown, std::nullopt,
                "Unrecognized or unsupported ImageFormat "
                    << format
                    << " passed into class std::optional<enum DXGI_FORMAT> __cdecl "
                       "Graphics::ImageFormatInfo::GetGLInternalFormat(enum Graphics::ImageFormat,bool)");
            // The column stores the format as an int32, which is cast back to DXGI_FORMAT here.
            return DXGI_FORMAT(row->Dxgi);
        }

        ImageFormat GetImageFormat(DXGI_FORMAT format)
        {
            // R8, R8G8, R32 and R32G32 map to the red formats, never to I_8u, IA_8u8u, I_32f or
            // IA_32f32f, which share those values in the table.
            switch (format)
            {
            case DXGI_FORMAT_R32G32B32A32_FLOAT:
                return ImageFormat::RGBA_32f32f32f32f;
            case DXGI_FORMAT_R16G16B16A16_FLOAT:
                return ImageFormat::RGBA_16f16f16f16f;
            case DXGI_FORMAT_R32G32_FLOAT:
                return ImageFormat::RG_32f32f;
            case DXGI_FORMAT_R11G11B10_FLOAT:
                return ImageFormat::RGB_11f11f10f;
            case DXGI_FORMAT_R8G8B8A8_UNORM:
                return ImageFormat::RGBA_8u8u8u8u;
            case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
                return ImageFormat::SRGBA_8u8u8u8u;
            case DXGI_FORMAT_R16G16_FLOAT:
                return ImageFormat::RG_16f16f;
            case DXGI_FORMAT_R32_FLOAT:
                return ImageFormat::R_32f;
            case DXGI_FORMAT_D24_UNORM_S8_UINT:
                return ImageFormat::DepthStencil_24u8u;
            case DXGI_FORMAT_R8G8_UNORM:
                return ImageFormat::RG_8u8u;
            case DXGI_FORMAT_R8_UNORM:
                return ImageFormat::R_8u;
            case DXGI_FORMAT_R9G9B9E5_SHAREDEXP:
                return ImageFormat::RGBE_9u9u9u5u;
            case DXGI_FORMAT_BC1_UNORM:
                return ImageFormat::DXT1;
            case DXGI_FORMAT_BC3_UNORM:
                return ImageFormat::DXT5;
            case DXGI_FORMAT_B8G8R8A8_UNORM:
                return ImageFormat::BGRA_8u8u8u8u;
            // Any DXGI format not listed, including DXGI_FORMAT_UNKNOWN, is logged and answered
            // with Invalid.
            default:
                Utility::LogError() << "Unrecognized or unsupported image format " << format
                                    << " passed into enum Graphics::ImageFormat __cdecl "
                                       "Graphics::ImageFormatInfo::GetImageFormat(enum DXGI_FORMAT)"
                                    << std::endl;
                return ImageFormat::Invalid;
            }
        }
    } // namespace ImageFormatInfo

    std::uint8_t CalculateMipCount(glm::uvec3 resolution)
    {
        // The largest of the three sides decides the count.
        const std::uint32_t largest = std::max({resolution.x, resolution.y, resolution.z});
        // bit_width gives floor(log2(n)) + 1, one level per halving down to 1. Examples: 256 gives
        // 9 (256 down to 1), 300 gives 9, 1 gives 1, and an all-zero resolution gives 0, which is
        // raised to 1.
        return std::uint8_t(std::max(int(std::bit_width(largest)), 1));
    }
} // namespace Graphics
