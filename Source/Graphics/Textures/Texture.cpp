/*
 * Makes Graphics::Texture reflectable through a custom type. The custom type writes a handle as
 * its texture's name string, or null when the handle is empty, and reads a string back by making a
 * texture from a TextureConfigFile built from it. The file also defines the two Texture
 * constructors: one goes through the manager's registered create function, the other wraps data
 * that already exists.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/Texture.h"

#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <functional>
#include <iomanip>

namespace
{
    class TextureType final : public Utility::ReflectTypeInfo::CustomType
    {
    public:
        // An empty handle is written as null.
        int Serialize(const void* object, Serialization::Value& out) const override
        {
            const auto& texture = *static_cast<const Graphics::Texture*>(object);
            out = texture.GetSharedData() ? Serialization::Value(texture.GetSharedData()->GetName().Str())
                                          : Serialization::Value();
            // 0 means success, matching the 0 and 2 returns in Deserialize.
            return 0;
        }

        // Null (what an empty handle is written as) empties the handle; any other value that is
        // not a string is not read (2, handle unchanged).
        int Deserialize(void* object, const Serialization::Value& in) const override
        {
            if (in.IsNull())
            {
                *static_cast<Graphics::Texture*>(object) = Graphics::Texture();
                return 0;
            }
            if (!in.IsString())
                return 2;
            // The constructor calls s_CreateFunction, a std::function; when nothing has been
            // assigned to it, the call throws std::bad_function_call, which is caught below.
            try
            {
                *static_cast<Graphics::Texture*>(object) =
                    Graphics::Texture(std::make_shared<Graphics::TextureConfigFile>(in.GetString()),
                                      Graphics::ResourceCreateMode::GetOrCreate);
                return 0;
            }
            catch (const std::bad_function_call&)
            {
                Utility::LogError() << "Graphics::TextureType::Deserialize(): No texture manager to make the texture "
                                    << std::quoted(in.GetString()) << std::endl;
                // The assignment never happened, so the handle keeps its old value.
                return 2;
            }
        }
    };
} // namespace

template <> const Utility::ReflectTypeInfo& Utility::TypeInfoOf<Graphics::Texture>()
{
    // Function-local statics are initialised once, even when called from several threads;
    // FilledOnce fills the record a single time.
    static TextureType type;
    static ReflectTypeInfo record;
    return ReflectDetail::FilledOnce<Graphics::Texture>(record,
                                                        [](ReflectTypeInfo& r)
                                                        {
                                                            ReflectDetail::FillCommon<Graphics::Texture>(
                                                                r, "class Graphics::Texture");
                                                            // The record's data points at the custom type,
                                                            // through which the handle is written and read.
                                                            r.Data.emplace<ReflectTypeInfo::CustomType*>(&type);
                                                        });
}
UTILITY_REFLECT_BUILD_AT_STARTUP(Graphics::Texture)

namespace Graphics
{
    // Throws std::bad_function_call when no create function has been assigned.
    Texture::Texture(std::shared_ptr<const BaseTextureConfig> config, ResourceCreateMode mode)
        : Resource(ResourceManager<BaseTextureConfig, TextureData>::s_CreateFunction(std::move(config), mode))
    {
    }

    // Builds the shared data directly from existing data and the given manager, without the create
    // function.
    Texture::Texture(TextureManager& manager, std::shared_ptr<const BaseTextureConfig> config,
                     std::shared_ptr<TextureData> data)
        : Resource(std::make_shared<const SharedResourceData>(&manager, std::move(config), std::move(data)))
    {
    }
} // namespace Graphics
