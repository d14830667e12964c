/*
 * Gathers the textures a level needs and schedules their loading. GetLevelTextures runs
 * GetLevelTexturesImpl over the level document and, recursively, every file in its
 * "TextureImports". Each pass collects texture names with a depth-first scan and appends
 * "Textures" configurations into one shared LevelTextures. Afterwards the names are sorted and
 * deduplicated, and one configuration is kept per name. PreloadTextures first makes the previous
 * level's file textures expirable, then gives every referenced name a non-expiring, eager
 * configuration (a default one when none is listed) and creates a resource for each, keeping
 * handles only for the level document's own references.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/LevelTextures.h"

#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Textures/TextureManager.h"
#include "Serialization/OpenJSON.h"
#include "Utility/Assert.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"
#include "Utility/Value.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <sstream>
#include <unordered_set>

namespace Serialization
{
    std::vector<std::string>& GetLevelTextureImports()
    {
        // A function-local static, so the import list outlives any one load and is shared by every
        // caller.
        static std::vector<std::string> imports;
        return imports;
    }

    namespace DeferredLoad
    {
        namespace
        {
            std::string TextOf(const rapidjson::Value& value)
            {
                // Cuts the text at its first embedded NUL, so "wall\0x" yields "wall"; a text
                // without NUL is copied whole.
                const std::string_view text(value.GetString(), value.GetStringLength());
                return std::string(text.substr(0, text.find('\0')));
            }

            bool IsIgnoredReference(std::string_view text)
            {
                // Called on the raw value before any NUL cut; a matching text is never collected
                // as a reference.
                return text.starts_with("_") || text.starts_with("UITextTex");
            }

            // Depth first, in document order, without recursion (any document is safe): the stack
            // holds the open containers, each with the position of its next child. Only the texts
            // of texture parameters can be references. The children of a container are scanned in
            // one run up to the next container, since most of them are numbers and plain members.
            void FindTextureReferences(const rapidjson::Value& root, const std::vector<std::string>& parameterNames,
                                       std::vector<std::string>& out)
            {
                // A scalar root has no members or elements to scan.
                if (!root.IsObject() && !root.IsArray())
                    return;
                struct Open
                {
                    const rapidjson::Value* Container;
                    rapidjson::SizeType Next;
                };
                // Member names with a text value are looked up: a hash set keeps that cheap, and
                // a mask of the names' lengths (up to 63) answers most of them before hashing.
                const std::unordered_set<std::string_view> parameters(parameterNames.begin(), parameterNames.end());
                // Bit n of the mask is set when some parameter name has length n, and every name
                // of 64 characters or more shares bit 63. With two names of length 6, only bit 6
                // is set, so a member name of length 5 is rejected without hashing.
                std::uint64_t lengths = 0;
                for (const std::string& parameter : parameterNames)
                    lengths |= parameter.size() < 64 ? std::uint64_t{1} << parameter.size() : std::uint64_t{1} << 63;
                const auto isParameter = [&](const rapidjson::Value& name)
                {
                    const std::size_t length = name.GetStringLength();
                    // Long names all fold onto bit 63, so the mask only filters; the set lookup
                    // below still decides.
                    if (!(lengths & (std::uint64_t{1} << (length < 64 ? length : 63))))
                        return false;
                    // The set holds views into parameterNames, which the caller keeps alive for
                    // the whole scan.
                    return parameters.contains(std::string_view(name.GetString(), length));
                };
                const auto isContainer = [](const rapidjson::Value& value)
                { return value.IsObject() || value.IsArray(); };
                std::vector<Open> stack = {{&root, 0}};
                while (!stack.empty())
                {
                    Open& open = stack.back();
                    const rapidjson::Value& container = *open.Container;
                    // Resumes where the previous visit of this container stopped, just past the
                    // child it descended into.
                    rapidjson::SizeType at = open.Next;
                    const rapidjson::Value* child = nullptr;
                    if (container.IsObject())
                    {
                        // Member iterators are random access, so indexing by position lets the
                        // scan resume at Next.
                        const auto members = container.MemberBegin();
                        for (const rapidjson::SizeType count = container.MemberCount(); at < count; ++at)
                        {
                            const rapidjson::Value& value = members[at].value;
                            // The run stops at the first nested container; the members before it
                            // have already been checked.
                            if (isContainer(value))
                            {
                                child = &value;
                                break;
                            }
                            // Only a direct string member whose name matches a texture parameter
                            // counts.
                            if (value.IsString() && isParameter(members[at].name) &&
                                !IsIgnoredReference(std::string_view(value.GetString(), value.GetStringLength())))
                                out.push_back(TextOf(value));
                        }
                    }
                    else
                    {
                        // Array elements have no member name, so strings in arrays are never
                        // references; only nested containers matter here.
                        for (const rapidjson::SizeType count = container.Size(); at < count; ++at)
                            if (isContainer(container[at]))
                            {
                                child = &container[at];
                                break;
                            }
                    }
                    if (!child)
                    {
                        // No container child remains, so this container is done and its parent
                        // resumes.
                        stack.pop_back();
                        continue;
                    }
                    // Next must be stored before push_back, which can reallocate the stack and
                    // leave `open` dangling. For {"a":{"Tex":"x"},"b":"y"} the root stops at "a"
                    // with Next 1; "a" is scanned and popped, and the root then resumes at "b".
                    open.Next = at + 1;
                    stack.push_back({child, 0}); // `open` is not used after this
                }
            }

            // Sets a texture's base configuration: expirable, lazily loaded, 2D with mips, alpha
            // multiplied, no swizzles, and one frame file named after the texture. It runs before
            // a "Textures" entry is read, so fields absent from the entry keep these values, and
            // it is also used for referenced names that have no entry.
            void Defaulted(Graphics::TextureConfigFile& config, std::string_view name)
            {
                config.Name = Utility::PooledString(name);
                config.AllowExpiration = true;
                config.LazyLoad = true;
                config.ChannelSwizzles.reset();
                config.Dimension = Graphics::TextureDimension::Tex2D;
                config.NoMips = false;
                config.MultiplyAlpha = true;
                config.FrameFileNames = {std::string(name)};
            }
        } // namespace

        std::vector<std::string> TextureParameterNames()
        {
            std::vector<std::string> names;
            // Only parameters whose value type is Texture qualify; the result is computed fresh
            // from the registry on each call.
            for (const Graphics::MaterialParamBase* param : Graphics::MaterialParamBase::GetRegistry())
                if (param->GetValueType() == Graphics::MaterialValueIndex::Texture)
                    names.emplace_back(param->GetName().View());
            return names;
        }

        void DeserializeTextureImports(const rapidjson::Value& document, std::string_view name,
                                       std::vector<std::string>& out)
        {
            // Emptied first, so an absent or non-array section leaves out empty.
            out.clear();
            if (!document.IsObject())
                return;
            const auto imports = document.FindMember("TextureImports");
            if (imports == document.MemberEnd())
                return;
            RC_FAIL_COND_MSG(!imports->value.IsArray(), "Serialization::DeferredLoad::DeserializeTextureImports(): \""
                                                            << name << "\": TextureImports is not an array");
            for (const auto& element : imports->value.GetArray())
            {
                // Non-string elements are logged and skipped; string elements keep their order.
                if (element.IsString())
                    out.push_back(TextOf(element));
                else
                    Utility::LogError() << "Serialization::DeferredLoad::DeserializeTextureImports"
                                        << "(): \"" << name
                                        << "\": TextureImports contains an element that is not a string" << std::endl;
            }
        }

        void GetTextureConfigs(const rapidjson::Value& document,
                               std::vector<std::shared_ptr<Graphics::TextureConfigFile>>& out)
        {
            // Unlike the imports, out is appended to, because GetLevelTexturesImpl gathers every
            // document's configurations into one vector.
            if (!document.IsObject())
                return;
            const auto textures = document.FindMember("Textures");
            if (textures == document.MemberEnd())
                return;
            RC_FAIL_COND_MSG(!textures->value.IsArray(),
                             "Serialization::DeferredLoad::GetTextureConfigsLevel json -> Textures is not an array");
            const Utility::ReflectTypeInfo::ITypeData& type =
                Utility::TypeInfoOf<Graphics::TextureConfigFile>().GetTypeData();
            for (const auto& element : textures->value.GetArray())
            {
                const Value tree(element);
                // read stays false for a non-object element, a missing or non-string "Name", or a
                // Deserialize result of 2; such an element is reported and not appended.
                bool read = false;
                auto config = std::make_shared<Graphics::TextureConfigFile>();
                if (tree.IsObject())
                {
                    const Value& name = tree.GetRequired("Name");
                    if (name.IsString())
                    {
                        // The name is cut at its first NUL and the defaults are applied before the
                        // entry's own fields are read over them.
                        Defaulted(*config, name.GetString().substr(0, name.GetString().find('\0')));
                        // A Deserialize result of 2 counts as a failure; any other result keeps
                        // the configuration.
                        read = type.Deserialize(config.get(), tree) != 2;
                    }
                }
                RC_FAIL_COND_CONTINUE_TEXT(!read, "Serialization::DeferredLoad::GetTextureConfigs"
                                                      << "(): Failed to deserialize TextureConfigFile");
                out.push_back(std::move(config));
            }
        }

        void GetLevelTexturesImpl(const rapidjson::Value& document, const std::string& name,
                                  const std::vector<std::string>& parameterNames, LevelTextures& result,
                                  std::vector<std::string>& chain)
        {
            // A name already on the chain is being gathered further up this recursion. For A
            // importing B importing A, the chain is [A, B], the log shows "A" -> "B" -> "A", and
            // this call returns while B and A still finish. A file imported along two separate
            // paths is not on the chain and is gathered twice; GetLevelTextures later removes the
            // duplicates.
            if (std::find(chain.begin(), chain.end(), name) != chain.end())
            {
                std::ostringstream path;
                for (const std::string& link : chain)
                    path << "\"" << link << "\" -> ";
                Utility::LogError() << "Serialization::DeferredLoad::GetLevelTexturesImpl"
                                    << "(): Import cycle ended: " << path.str() << "\"" << name << "\"" << std::endl;
                return;
            }
            // Pushed here and popped at the end, so the chain is exactly the path from the level
            // to the current document.
            chain.push_back(name);
            FindTextureReferences(document, parameterNames, result.Names);
            GetTextureConfigs(document, result.Configs);
            // The chain has one entry only for the level document, and at this point Names holds
            // only its references, before any import appends.
            if (chain.size() == 1)
                result.LevelNames = result.Names;

            std::vector<std::string> imports;
            DeserializeTextureImports(document, name, imports);
            for (const std::string& import : imports)
            {
                const Utility::DataPath path = Utility::ResolveDataPath(import);
                rapidjson::Document imported;
                // A refused path is logged with its own error, and the else branch below then logs
                // the failed import as well.
                if (path.Refused())
                    Utility::LogError() << "Serialization::DeferredLoad::GetLevelTexturesImpl"
                                        << "(): " << path.error << std::endl;
                // OpenJSON runs only for an accepted path; an open failure also falls to the else
                // branch.
                if (!path.Refused() && OpenJSON(path.path.string(), imported))
                    GetLevelTexturesImpl(imported, import, parameterNames, result, chain);
                else
                    Utility::LogError() << "Serialization::DeferredLoad::GetLevelTexturesImpl"
                                        << "(): \"" << name << "\": Failed to open file for TextureImport \"" << import
                                        << "\"" << std::endl;
            }
            // Popped so that sibling imports do not see this document as their ancestor.
            chain.pop_back();
        }

        LevelTextures GetLevelTextures(const rapidjson::Value& document, const std::string& name)
        {
            // Computed once per level and shared by the whole recursion.
            const std::vector<std::string> parameterNames = TextureParameterNames();
            LevelTextures result;
            std::vector<std::string> chain;
            GetLevelTexturesImpl(document, name, parameterNames, result, chain);

            // Sorting then unique removes every duplicate, so ["b", "a", "b"] becomes ["a", "b"];
            // LevelNames is left as gathered.
            std::sort(result.Names.begin(), result.Names.end());
            result.Names.erase(std::unique(result.Names.begin(), result.Names.end()), result.Names.end());

            // The first configuration of each name stays: the level's own before its imports.
            std::vector<std::shared_ptr<Graphics::TextureConfigFile>> merged;
            merged.reserve(result.Configs.size());
            for (auto& config : result.Configs)
            {
                // A linear search over the configurations kept so far; the result keeps first-seen
                // order.
                const bool seen = std::any_of(merged.begin(), merged.end(),
                                              [&](const auto& kept) { return kept->Name == config->Name; });
                if (!seen)
                    merged.push_back(std::move(config));
            }
            // Replacing the vector discards the moved-from pointers of dropped duplicates.
            result.Configs = std::move(merged);
            return result;
        }

        LevelTextures PreloadTextures(const rapidjson::Value& document, const std::string& name)
        {
            Utility::ScopeTimer timer("Serialization::DeferredLoad::PreloadTextures");
            timer.threshold = 16'666'700;
            // Without a texture manager, both manager blocks are skipped and only gathering and
            // logging happen.
            Graphics::TextureManager* manager =
                Graphics::HasTextureManager() ? &Graphics::GetTextureManager() : nullptr;

            // The previous level's file textures may expire once nothing uses them.
            if (manager)
            {
                // The completed map is iterated under its lock.
                std::lock_guard lock(manager->GetCompletedLock());
                for (const auto& [resourceName, resource] : manager->GetCompleted())
                {
                    const auto atom = resource->GetAtom(false);
                    const auto* file = dynamic_cast<const Graphics::TextureConfigFile*>(atom->Config.get());
                    // Skipped: non-file configurations, ones already expirable, and names starting
                    // with "_", the same prefix the reference scan ignores.
                    if (!file || file->AllowExpiration || resourceName.View().starts_with("_"))
                        continue;
                    // The stored configuration is const, so a clone with AllowExpiration set is
                    // stored back with the same data and state, and the loaded texture stays in
                    // place.
                    std::shared_ptr<Graphics::BaseResourceConfig> changed = file->CloneResourceConfig();
                    changed->AllowExpiration = true;
                    resource->StoreAtom(std::move(changed), atom->Data, atom->State);
                }
            }

            // Gathering comes after the expiry pass, so this level's textures are then given
            // non-expiring configurations again below.
            LevelTextures result = GetLevelTextures(document, name);
            std::ostringstream summary;
            summary << "Scheduling texture preload for:";
            for (const std::string& textureName : result.Names)
            {
                // At most one configuration per name remains after the merge, so the first match
                // is the only one.
                auto it = std::find_if(result.Configs.begin(), result.Configs.end(),
                                       [&](const auto& config) { return config->Name.View() == textureName; });
                const bool defaulted = it == result.Configs.end();
                if (defaulted)
                {
                    auto config = std::make_shared<Graphics::TextureConfigFile>();
                    Defaulted(*config, textureName);
                    result.Configs.push_back(std::move(config));
                    // push_back may reallocate, so the iterator is taken again, pointing at the
                    // new entry.
                    it = std::prev(result.Configs.end());
                }
                (*it)->AllowExpiration = false;
                (*it)->LazyLoad = false;
                summary << "\n\t\"" << textureName << "\"" << (defaulted ? " (defaulted)" : " (CUSTOM)");
            }
            summary << "\n\t" << result.Names.size() << " textures total.";
            Utility::LogInfo() << summary.str() << std::endl;

            if (manager)
            {
                for (const auto& config : result.Configs)
                {
                    // A resource is created for every configuration, referenced or not; the handle
                    // is dropped right away unless the name is the level's own.
                    Graphics::Texture texture(config, Graphics::ResourceCreateMode::ReplaceIfDifferent);
                    const bool own = std::find(result.LevelNames.begin(), result.LevelNames.end(),
                                               config->Name.View()) != result.LevelNames.end();
                    // Only the level document's own references are kept as handles, so waiting
                    // covers them; textures referenced only through imports are still scheduled.
                    if (own)
                        result.Handles.push_back(std::move(texture));
                }
            }
            return result;
        }
    } // namespace DeferredLoad
} // namespace Serialization
