#pragma once
// A texture from image files: one file per frame (array slices, or depth slices for "3D"),
// relative to the texture folder. The configuration users write in levels and texture imports.
#include "Graphics/Textures/BaseTextureConfig.h"

#include <filesystem>
#include <optional>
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
        // On a loading thread: resolves the frame names inside the texture folder, decodes every
        // frame into one pixel buffer and creates the device texture from it. Null, reported,
        // when a name is refused or a frame cannot be opened, decoded or placed.
        const Utility::ReflectTypeInfo::ClassData& GetClassData() const override;
        std::shared_ptr<BaseTextureConfig> Clone() const override;
        std::shared_ptr<TextureData> CreateTextureData() const override;

        bool NoMips = false;       // no mip chain is generated
        bool MultiplyAlpha = true; // colour is multiplied by alpha after decoding
        std::vector<std::string> FrameFileNames;
        // The frames hold sRGB-encoded colour (not part of the JSON form).
        bool m_IsSRGB = false;
    };

    class TextureConfigData;

    // Reads the frame files into one pixel buffer from the calling thread's heap: frames become
    // array slices (2D), or depth slices of one volume when the configuration is 3D and the
    // first frame is flat. Size and format come from the first frame (three-channel formats
    // widened to four); a DDS first frame keeps no more levels than it stores. Nothing (reported,
    // silently for an empty list) when any frame fails, is larger than the first, or has a
    // format the device cannot take; every file is closed again before it returns.
    std::optional<TextureConfigData> LoadFromFiles(const std::vector<std::filesystem::path>& paths,
                                                   const TextureConfigFile& config);
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::TextureConfigFile)
