/*
 * Copies a DDS file's stored levels into a TextureBuffer byte for byte. The DDSFile view is built
 * over the mapping the base class owns. LoadData checks the file with Validate and compares it
 * with the buffer's format and shape before copying anything.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/DDSTextureDataSource.h"

#include "Graphics/Textures/TextureBuffer.h"
#include "Utility/Assert.h"

#include <algorithm>
#include <cstring>

namespace Graphics
{
    namespace
    {
        constexpr const char* LoadDataName = "`anonymous-namespace'::DDSTextureDataSource::LoadData";
    }

    // The base is constructed first and takes the file, so m_File is already set when m_DDS reads
    // its data pointer and size. The view stays valid as long as this object holds the mapping.
    DDSTextureDataSource::DDSTextureDataSource(std::unique_ptr<Utility::MemoryMappedFile> file)
        : ITextureDataSource(std::move(file)), m_DDS(m_File->Data(), m_File->FileSize())
    {
    }

    // The configuration, array slice and depth slice are ignored; the whole file goes into the
    // buffer starting at slice 0.
    bool DDSTextureDataSource::LoadData(const TextureConfigFile&, TextureBuffer& buffer, std::uint32_t, std::uint32_t)
    {
        const std::filesystem::path path(m_File->Path());
        const std::string problem = m_DDS.Validate();
        RC_FAIL_COND_V_MSG(!problem.empty(), false, LoadDataName << "(): " << path << ": " << problem);
        const ImageFormat format = m_DDS.GetFormat();
        RC_FAIL_COND_V_MSG(buffer.m_Format != format, false,
                           LoadDataName << "(): Format conversion during DDS load is not currently supported");
        const glm::uvec3 resolution = m_DDS.GetResolution();
        const std::uint32_t slices = m_DDS.GetArraySize();
        // The resolution must match exactly, but the file may hold fewer slices than the buffer;
        // slices beyond the file's count are not written.
        RC_FAIL_COND_V_MSG(resolution != buffer.m_Resolution || slices > buffer.m_ArraySize || !buffer.HasStorage(),
                           false,
                           LoadDataName << "(): " << path << " holds " << slices << " slices of " << resolution.x << "x"
                                        << resolution.y << "x" << resolution.z << ", which do not fit the texture's "
                                        << buffer.m_ArraySize << " slices of " << buffer.m_Resolution.x << "x"
                                        << buffer.m_Resolution.y << "x" << buffer.m_Resolution.z);

        // A buffer with more levels than the file receives only the file's levels, and one with
        // fewer takes the largest levels.
        const auto levels = std::uint8_t(std::min<std::uint32_t>(buffer.m_MipCount, m_DDS.GetStoredMipCount()));
        for (std::uint8_t level = 0; level < levels; ++level)
            for (std::uint32_t slice = 0; slice < slices; ++slice)
            {
                const ImageLevelView from = m_DDS.GetLevel(level, slice);
                const TextureLevelView to = buffer.GetLevel(level, slice);
                // Validate() proved every stored level lies inside the file; the buffer has the same shape.
                std::memcpy(to.Data, from.Data, std::min<std::uint64_t>(from.ImageSize, to.LevelSize));
            }
        return true;
    }
} // namespace Graphics
