#pragma once
// An image frame file decoded by stb_image: converted into the buffer's format, premultiplied
// when the configuration asks for it, and given its mip chain by box filtering.
#include "Graphics/Textures/ITextureDataSource.h"

namespace Graphics
{
    class ImageTextureDataSource : public ITextureDataSource
    {
    public:
        // `file` must be an image stb_image's information query accepts.
        ImageTextureDataSource(std::unique_ptr<Utility::MemoryMappedFile> file, bool isSRGB);

        bool LoadData(const TextureConfigFile& config, TextureBuffer& buffer, std::uint32_t arraySlice,
                      std::uint32_t depthSlice) override;
        // (width, height, 1), or zeros when the information query fails.
        glm::uvec3 GetResolution() const override;
        std::uint32_t GetArraySize() const override { return 1; }
        ImageFormat GetFormat() const override;

    private:
        std::filesystem::path FilePath() const;

        bool m_IsSRGB;
        int m_Width = 0;
        int m_Height = 0;
        int m_Channels = 0;
        bool m_IsHDR = false;
        bool m_InfoValid = false;
    };
} // namespace Graphics
