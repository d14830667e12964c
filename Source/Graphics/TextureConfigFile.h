#pragma once
// A texture from image files: one file per frame (array slices, or depth slices for "3D"),
// relative to the texture folder. The configuration users write in levels and texture imports.
#include "Graphics/BaseTextureConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace Graphics
{
    class TextureConfigFile : public BaseTextureConfig
    {
    public:
        TextureConfigFile() = default;
        // The configuration of one image path: the path is the Name and the only frame.
        explicit TextureConfigFile(std::string_view path);
        TextureConfigFile(const TextureConfigFile&) = default;
        // Moves FrameFileNames and copies every other field.
        TextureConfigFile(TextureConfigFile&&) = default;
        TextureConfigFile& operator=(const TextureConfigFile&) = default;
        TextureConfigFile& operator=(TextureConfigFile&&) = default;

        // NoMips, MultiplyAlpha and FrameFileNames, then the base comparison. AllowExpiration,
        // LazyLoad, Dimension and m_IsSRGB are not compared.
        bool Equals(const BaseResourceConfig& other) const override;
        const Utility::ReflectTypeInfo::ClassData& GetClassData() const override;
        std::shared_ptr<BaseTextureConfig> Clone() const override;
        std::shared_ptr<TextureData> CreateTextureData() const override;

        bool NoMips = false;       // no mip chain is generated
        bool MultiplyAlpha = true; // colour is multiplied by alpha after decoding
        std::vector<std::string> FrameFileNames;
        // The frames hold sRGB-encoded colour (not part of the JSON form).
        bool m_IsSRGB = false;
    };
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::TextureConfigFile)
