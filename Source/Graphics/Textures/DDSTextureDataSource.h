#pragma once
// A DDS frame file: its stored levels and slices are copied into the texture's pixel buffer as
// they are (never converted, premultiplied or resampled). The file must be the texture's only
// frame: it always writes from array slice 0.
#include "Graphics/Textures/DDSFile.h"
#include "Graphics/Textures/ITextureDataSource.h"

namespace Graphics
{
    class DDSTextureDataSource : public ITextureDataSource
    {
    public:
        explicit DDSTextureDataSource(std::unique_ptr<Utility::MemoryMappedFile> file);

        // Fails when the file is corrupt or truncated, its format is not supported (Invalid,
        // DXT3), differs from the buffer's, or its slices do not fit the buffer. Copies
        // min(buffer levels, stored levels) levels of every stored slice (LoadFromFiles gives a
        // DDS texture no more levels than the file stores).
        bool LoadData(const TextureConfigFile& config, TextureBuffer& buffer, std::uint32_t arraySlice,
                      std::uint32_t depthSlice) override;
        glm::uvec3 GetResolution() const override { return m_DDS.GetResolution(); }
        std::uint32_t GetArraySize() const override { return m_DDS.GetArraySize(); }
        ImageFormat GetFormat() const override { return m_DDS.GetFormat(); }
        // Empty when the file's header and size are sound; otherwise what is wrong with it.
        std::string Validate() const { return m_DDS.Validate(); }
        // Levels each slice stores (a header count of 0 stores one).
        std::uint32_t GetStoredMipCount() const { return m_DDS.GetStoredMipCount(); }

    private:
        DDSFile m_DDS;
    };
} // namespace Graphics
