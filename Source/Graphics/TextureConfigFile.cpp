/*
 * Implements the image-file texture configuration. Its reflection exposes optional fields on top
 * of the base texture fields, equality compares them together with the base fields, and Clone
 * copies the whole object. Creating data logs an error and returns null in every case, and the
 * texture manager turns that null into the error texture's data.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/TextureConfigFile.h"

#include "Graphics/TextureData.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

#include <iomanip>

UTILITY_REFLECT_CLASS(Graphics::TextureConfigFile, "TextureConfigFile", "class Graphics::TextureConfigFile")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    // The base class's reflected members come first; all three members here are optional, and
    // FrameFileNames also gets the image browse and commit-on-enter flags.
    builder.Base<Graphics::BaseTextureConfig>();
    UTILITY_REFLECT_MEMBER("NoMips", NoMips).Optional();
    UTILITY_REFLECT_MEMBER("MultiplyAlpha", MultiplyAlpha).Optional();
    UTILITY_REFLECT_MEMBER("FrameFileNames", FrameFileNames)
        .Flags(Attributes::Optional | Attributes::ImageBrowse | Attributes::CommitOnEnter);
}

namespace Graphics
{
    const Utility::ReflectTypeInfo::ClassData& TextureConfigFile::GetClassData() const
    {
        return Utility::GetClassData<TextureConfigFile>();
    }

    // The path becomes both the single frame and the pooled Name, so two configurations of the
    // same path share the same Name and frame list.
    TextureConfigFile::TextureConfigFile(std::string_view path) : FrameFileNames{std::string(path)}
    {
        Name = Utility::PooledString(path);
    }

    bool TextureConfigFile::Equals(const BaseResourceConfig& other) const
    {
        const auto* file = dynamic_cast<const TextureConfigFile*>(&other);
        return file && NoMips == file->NoMips && MultiplyAlpha == file->MultiplyAlpha &&
               FrameFileNames == file->FrameFileNames && BaseTextureConfig::Equals(other);
    }

    std::shared_ptr<BaseTextureConfig> TextureConfigFile::Clone() const
    {
        return std::make_shared<TextureConfigFile>(*this);
    }

    std::shared_ptr<TextureData> TextureConfigFile::CreateTextureData() const
    {
        // An empty frame list gets its own message, so it can be told apart from the general
        // failure below.
        if (FrameFileNames.empty())
        {
            Utility::LogError() << "Failed to create texture data for " << '"' << Name.View() << '"'
                                << ": no frames specified" << std::endl;
            return nullptr;
        }
        // Decoding the frame files into one pixel buffer and creating the device texture from it
        // comes with texture loading from files; until then such a texture fails to load and draws
        // with the error texture's data.
        Utility::LogError() << "Failed to create texture data for " << std::quoted(Name.Str())
                            << ": loading textures from files is not available in this build" << std::endl;
        return nullptr;
    }
} // namespace Graphics
