/*
 * Decodes one image frame held in a memory-mapped file with stb_image and writes it into one array
 * slice and depth slice of a TextureBuffer. The constructor runs only stb_image's header query, so
 * GetResolution and GetFormat answer without decoding any pixels. LoadData decodes the whole file,
 * chooses the format from the decoded channel count, and premultiplies when asked. It then checks
 * that the frame fits, copies or converts it into level 0, and rebuilds that slice's mip chain.
 * The buffer must already be shaped and allocated before LoadData is called.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/ImageTextureDataSource.h"

#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/ImageManip.h"
#include "Graphics/Textures/TextureBuffer.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Graphics
{
    namespace
    {
        // Frees the decoded pixels on every path, on the decoding thread (they live in its heap).
        struct DecodedImage
        {
            void* Pixels = nullptr;
            ~DecodedImage()
            {
                if (Pixels)
                    stbi_image_free(Pixels);
            }
        };
    } // namespace

    ImageTextureDataSource::ImageTextureDataSource(std::unique_ptr<Utility::MemoryMappedFile> file, bool isSRGB)
        : ITextureDataSource(std::move(file)), m_IsSRGB(isSRGB)
    {
        const auto* bytes = static_cast<const stbi_uc*>(m_File->Data());
        // stb_image takes an int length, so a file larger than INT_MAX bytes is seen as only its
        // first INT_MAX bytes.
        const int length = int(std::min<std::uint64_t>(m_File->FileSize(), INT_MAX));
        // On failure the fields stay 0 and m_InfoValid stays false, which makes GetResolution
        // return zeros and GetFormat return Invalid.
        m_InfoValid = stbi_info_from_memory(bytes, length, &m_Width, &m_Height, &m_Channels) != 0;
        // Checked only for a readable header; it decides between the float and the 8-bit decoding
        // paths in LoadData.
        m_IsHDR = m_InfoValid && stbi_is_hdr_from_memory(bytes, length);
    }

    std::filesystem::path ImageTextureDataSource::FilePath() const { return std::filesystem::path(m_File->Path()); }

    glm::uvec3 ImageTextureDataSource::GetResolution() const
    {
        if (!m_InfoValid)
            return glm::uvec3(0u);
        return {std::uint32_t(m_Width), std::uint32_t(m_Height), 1u};
    }

    ImageFormat ImageTextureDataSource::GetFormat() const
    {
        // Makes the same choice as LoadData, but from the header's channel count rather than the
        // decoded one.
        return m_InfoValid ? ChooseFormat(m_Channels, m_IsHDR, m_IsSRGB, FilePath()) : ImageFormat::Invalid;
    }

    bool ImageTextureDataSource::LoadData(const TextureConfigFile& config, TextureBuffer& buffer,
                                          std::uint32_t arraySlice, std::uint32_t depthSlice)
    {
        const auto* bytes = static_cast<const stbi_uc*>(m_File->Data());
        const int length = int(std::min<std::uint64_t>(m_File->FileSize(), INT_MAX));
        int width = 0, height = 0, channels = 0;
        DecodedImage decoded;
        // Requesting 0 channels keeps the file's own channel count; HDR files decode to floats,
        // all others to 8-bit values.
        decoded.Pixels = m_IsHDR
                             ? static_cast<void*>(stbi_loadf_from_memory(bytes, length, &width, &height, &channels, 0))
                             : static_cast<void*>(stbi_load_from_memory(bytes, length, &width, &height, &channels, 0));
        if (!decoded.Pixels)
        {
            // The reason may be null, in which case an empty text is logged.
            const char* reason = stbi_failure_reason();
            Utility::LogError() << "Failed to load image " << FilePath() << " via stb_image: " << (reason ? reason : "")
                                << std::endl;
            return false;
        }

        const ImageFormat format = ChooseFormat(channels, m_IsHDR, m_IsSRGB, FilePath());
        // Returns without logging here; the DecodedImage destructor still frees the pixels.
        if (format == ImageFormat::Invalid)
            return false;
        const glm::uvec2 size{std::uint32_t(width), std::uint32_t(height)};
        // Premultiplies in the decoded format, before any conversion into the buffer's format.
        if (config.MultiplyAlpha)
            ImageManip::PremultiplyAlpha(format, decoded.Pixels, size.x, size.y);

        // The frame must fit its place: a frame larger than the texture's first one is refused.
        RC_FAIL_COND_V_MSG(
            !buffer.HasStorage() || arraySlice >= buffer.m_ArraySize || depthSlice >= buffer.m_Resolution.z ||
                size.x > buffer.m_Resolution.x || size.y > buffer.m_Resolution.y,
            false,
            "Failed to load image " << FilePath() << ": a " << size.x << "x" << size.y << " frame does not fit slice "
                                    << arraySlice << ", depth " << depthSlice << " of a " << buffer.m_Resolution.x
                                    << "x" << buffer.m_Resolution.y << "x" << buffer.m_Resolution.z << " texture of "
                                    << buffer.m_ArraySize << " slices");

        const TextureLevelView level = buffer.GetLevel(0, arraySlice);
        // Depth slices follow one another inside level 0 at ImageSize intervals: with an ImageSize
        // of 262144, depth slice 2 starts 524288 bytes in.
        std::uint8_t* dest = level.Data + std::uint64_t(depthSlice) * level.ImageSize;
        // A frame of the full level size overwrites every byte, so only a smaller frame needs the
        // clear.
        if (size.x != level.Resolution.x || size.y != level.Resolution.y)
            std::memset(dest, 0, level.ImageSize); // a smaller frame leaves the rest of its slice clear
        const std::uint32_t sourcePitch = ImageFormatInfo::GetRowPitch(format, size.x);
        const auto destPitch = std::uint32_t(level.RowPitch);
        if (format == buffer.m_Format)
        {
            const auto* source = static_cast<const std::uint8_t*>(decoded.Pixels);
            // Equal pitches allow one copy of all rows; otherwise each row is copied on its own,
            // leaving the rest of each destination row as the clear left it.
            if (sourcePitch == destPitch)
                std::memcpy(dest, source, std::uint64_t(sourcePitch) * size.y);
            else
                for (std::uint32_t y = 0; y < size.y; ++y)
                    std::memcpy(dest + std::uint64_t(y) * destPitch, source + std::uint64_t(y) * sourcePitch,
                                sourcePitch);
        }
        else
        {
            // Convert reads source rows at sourcePitch and writes destination rows at destPitch,
            // in the buffer's format.
            ImageManip::Convert(format, buffer.m_Format, size, decoded.Pixels, sourcePitch, dest, destPitch);
        }

        // The mip chain of this slice (of its first depth slice), each level from the one above.
        if (!config.NoMips && depthSlice == 0)
            for (std::uint8_t m = 1; m < buffer.m_MipCount; ++m)
            {
                const TextureLevelView above = buffer.GetLevel(std::uint8_t(m - 1), arraySlice);
                const TextureLevelView below = buffer.GetLevel(m, arraySlice);
                // Only the x and y sizes are passed, so each level is resampled as a single 2D
                // image.
                ImageManip::Resample(buffer.m_Format, above.Data, {above.Resolution.x, above.Resolution.y}, below.Data,
                                     {below.Resolution.x, below.Resolution.y});
            }
        return true;
    }
} // namespace Graphics
