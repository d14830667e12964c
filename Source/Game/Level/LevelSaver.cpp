/*
 * Builds the running level as one JSON document and saves it to a file atomically. WriteLevel
 * emits the settings, texture imports, texture configurations and game objects into one rapidjson
 * writer. It sends the objects through a JsonOut adapter over that same writer. The list of used
 * textures comes from a separate pass: TextureReferenceCollector is a JsonOut that receives each
 * level object's serialization events, writes nothing, and records string values whose key is a
 * texture parameter name. WriteTextureList then takes the configurations for those names from the
 * texture manager under both of its locks, and WriteTextures drops the ones that need not be
 * saved. The template helpers serve both memory and file writers through the public overloads.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/LevelSaver.h"

#include "Engine/GameObjectStore.h"
#include "Game/Level/GameObjectJson.h"
#include "Game/Level/JsonOut.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LevelTextures.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureConfigInternal.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/DataPath.h"
#include "Utility/FileWriter.h"
#include "Utility/Log.h"
#include "Utility/Value.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace Serialization
{
    namespace
    {
        // Cuts the text at its first NUL, so "ab\0c" gives "ab"; text without a NUL is returned
        // whole.
        std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

        // Writes nothing: notes the text values of members named like a texture parameter.
        class TextureReferenceCollector final : public JsonOut
        {
        public:
            // Keeps references only: both the parameter list and the output set must outlive the
            // collector.
            TextureReferenceCollector(const std::vector<std::string>& parameters, std::unordered_set<std::string>& out)
                : m_Parameters(parameters), m_Out(out)
            {
            }

        protected:
            // A key only arms the next value event; a key that is not a parameter name disarms it.
            bool RawKey(std::string_view key) override
            {
                m_Pending = IsParameter(key);
                return true;
            }
            // Every non-string value clears the flag, so a parameter key applies only to its own
            // value, never to a later one.
            bool RawNull() override { return Value(); }
            bool RawBool(bool) override { return Value(); }
            bool RawInt(std::int64_t) override { return Value(); }
            bool RawUint(std::uint64_t) override { return Value(); }
            bool RawDouble(double) override { return Value(); }
            bool RawString(std::string_view text) override
            {
                // Recorded only when the event just before was a parameter key.
                if (m_Pending)
                    m_Out.emplace(UpToZero(text));
                return Value();
            }
            // Opening a container clears the flag too. A parameter key whose value is an object or
            // array records nothing by itself; only keys inside can arm it again.
            bool RawStartObject() override { return Value(); }
            bool RawEndObject() override { return Value(); }
            bool RawStartArray() override { return Value(); }
            bool RawEndArray() override { return Value(); }
            // Generic members arrive as a reflected object, not as events. The member is turned
            // into a Value tree, the member itself is checked by its own key, and then its nested
            // content is walked.
            void RawGenericMember(std::string_view key, const Utility::ReflectTypeInfo& type,
                                  const void* object) override
            {
                m_Pending = false;
                Serialization::Value tree;
                type.GetTypeData().Serialize(object, tree);
                if (IsParameter(key) && tree.IsString())
                    m_Out.emplace(UpToZero(tree.GetString()));
                Walk(tree);
            }

        private:
            bool Value()
            {
                m_Pending = false;
                return true;
            }
            bool IsParameter(std::string_view key) const
            {
                return std::find(m_Parameters.begin(), m_Parameters.end(), key) != m_Parameters.end();
            }
            // Iterative: generic values may nest deeply.
            void Walk(const Serialization::Value& root)
            {
                // An explicit stack is used instead of recursion; the visit order does not matter
                // because the results go into a set.
                std::vector<const Serialization::Value*> stack{&root};
                while (!stack.empty())
                {
                    const Serialization::Value* value = stack.back();
                    stack.pop_back();
                    if (value->IsObject())
                        for (const auto& [key, member] : value->GetObject())
                        {
                            // A string under a parameter key counts at any depth. Strings that sit
                            // directly in an array have no key and are not recorded.
                            if (IsParameter(key) && member.IsString())
                                m_Out.emplace(UpToZero(member.GetString()));
                            stack.push_back(&member);
                        }
                    else if (value->IsArray())
                        for (const auto& element : value->GetArray())
                            stack.push_back(&element);
                }
            }

            const std::vector<std::string>& m_Parameters;
            std::unordered_set<std::string>& m_Out;
            // Carries state from a RawKey to the value event that follows it.
            bool m_Pending = false;
        };

        // The objects of the level in creation order: the loading screen of a level switch covers
        // the view for a while but belongs to no level.
        std::vector<std::uint64_t> LevelObjects()
        {
            std::vector<std::uint64_t> ids = Engine::GetAllGameObjects();
            std::erase_if(ids, DeferredLoad::IsLoadingScreenObject);
            // Sorting the ids in ascending order gives the creation order that the output relies
            // on for a stable object order.
            std::sort(ids.begin(), ids.end());
            return ids;
        }

        template <class Writer>
        void WriteTextures(Writer& writer, std::shared_ptr<const Graphics::BaseTextureConfig> config)
        {
            // A null configuration writes nothing.
            if (!config)
                return;
            if (const auto* file = dynamic_cast<const Graphics::TextureConfigFile*>(config.get()))
            {
                const std::string_view name = file->Name.View();
                // Empty names and names starting with "_" are built-in configurations and are
                // never saved.
                if (name.empty() || name.starts_with("_"))
                    return;
                // Mips on, alpha multiplied and a single frame file with the texture's own name
                // together form the default configuration for that name, so nothing is written.
                if (!file->NoMips && file->MultiplyAlpha && file->FrameFileNames.size() == 1 &&
                    file->FrameFileNames.front() == name)
                    return;
                const Utility::ReflectTypeInfo::ClassData& data = file->GetClassData();
                Serialization::Value value;
                // Any nonzero result is logged. Only a result of 2 skips the element; other
                // failures still write whatever value was produced.
                const int result = Utility::ReflectTypeInfo::ClassType(&data).Serialize(file, value);
                if (result != 0)
                    Utility::LogError() << "Serialization::SerializeGeneric"
                                        << "(): Value serialization of \"" << data.Name << "\" failed" << std::endl;
                if (result == 2)
                    return;
                if (!WriteValue(value, writer))
                    Utility::LogError() << "Serialization::SerializeGeneric"
                                        << "(): RapidJSON serialization of \"" << data.Name << "\" failed" << std::endl;
                return;
            }
            // The other known configuration kinds are skipped silently; any other type logs a
            // warning with its runtime type name.
            if (dynamic_cast<const Graphics::TextureConfigData*>(config.get()) ||
                dynamic_cast<const Graphics::TextureConfigInternal*>(config.get()) ||
                dynamic_cast<const Graphics::TextureConfigDataEmpty*>(config.get()))
                return;
            const Graphics::BaseTextureConfig& object = *config;
            Utility::LogWarn() << "Serialization::SerializeTextures(): Unknown TextureConfig type "
                               << typeid(object).name() << std::endl;
        }

        template <class Writer>
        void WriteTextureList(Graphics::TextureManager& manager, const std::unordered_set<std::string>& used,
                              Writer& writer)
        {
            // Textures still loading belong to the level too: a save right after a load must not
            // drop their configurations. Locks in the managers' order, pending before completed.
            std::lock_guard pendingLock(manager.GetPendingLock());
            std::lock_guard completedLock(manager.GetCompletedLock());
            // A std::map orders the output by its key order rather than the hash order of the
            // manager's tables, so repeated saves of the same level give the same text.
            std::map<Utility::PooledString, std::shared_ptr<const Graphics::BaseResourceConfig>> configs;
            for (const auto& [name, resource] : manager.GetCompleted())
                if (used.contains(std::string(name.View())))
                    configs.emplace(name, resource->GetAtom(false)->Config);
            // emplace never overwrites, so a name that is in both the completed and the pending
            // table keeps its completed configuration. Null and cancelled groups are skipped.
            for (const auto& [name, group] : manager.GetPending())
                if (used.contains(std::string(name.View())) && group && !group->Cancelled)
                    configs.emplace(name, group->Config);
            for (auto& [name, config] : configs)
                WriteTextures(writer, std::static_pointer_cast<const Graphics::BaseTextureConfig>(config));
        }

        template <class Writer> void WriteLevel(Writer& writer)
        {
            // The adapter wraps the same writer, so the game objects land inside this document's
            // "GameObjects" array.
            const std::unique_ptr<JsonOut> out = JsonOut::Over(writer);
            writer.StartObject();
            writer.Key("Settings");
            writer.StartObject();
            for (const auto& [key, text] : CurrentLevelSettings().GetValues())
            {
                // Keys and values are cut at their first NUL and written with explicit sizes.
                const std::string_view shown = UpToZero(key);
                const std::string_view value = UpToZero(text);
                writer.Key(shown.data(), rapidjson::SizeType(shown.size()));
                writer.String(value.data(), rapidjson::SizeType(value.size()));
            }
            writer.EndObject();

            writer.Key("TextureImports");
            writer.StartArray();
            for (const std::string& import : GetLevelTextureImports())
            {
                const std::string_view shown = UpToZero(import);
                writer.String(shown.data(), rapidjson::SizeType(shown.size()));
            }
            writer.EndArray();

            writer.Key("Textures");
            writer.StartArray();
            // A programming error outside engine start-up to shut-down (bad_optional_access).
            WriteTextureList(Graphics::GetTextureManager(), CollectUsedTextureNames(), writer);
            writer.EndArray();

            writer.Key("GameObjects");
            writer.StartArray();
            // Creation order rather than the store's hash order: a level read and written again
            // keeps its objects in the order of its file.
            for (const std::uint64_t id : LevelObjects())
            {
                // Each object is serialized under its current name; the order comes from
                // LevelObjects, not from the store.
                const std::string name = Engine::GetGameObject(id).GetName();
                SerializeGameObject(name, id, *out);
            }
            writer.EndArray();
            writer.EndObject();
        }

        void SaveCommand(const Utility::CmdString& line)
        {
            // The command word comes first in the line, so fewer than two entries means no file
            // name was given.
            if (line.size() < 2)
            {
                Utility::LogInfo() << "No filename given!" << std::endl;
                Utility::LogInfo() << "Usage: save filename" << std::endl;
                return;
            }
            // "save -r x.json" creates the levels folder if needed and saves to levels/x.json.
            // Without -r, the argument goes to SaveLevel, which resolves it against the data root.
            if (line.size() >= 3 && line[1] == "-r")
            {
                const std::filesystem::path levels = Utility::DataRootFolder() / "levels";
                std::error_code ec;
                // Passing the error code keeps create_directories from throwing; its result is not
                // checked here.
                std::filesystem::create_directories(levels, ec);
                // Only inside "levels": a name that climbs out of it is refused.
                const Utility::DataPath inside = Utility::ResolveDataPath(line[2], levels);
                RC_FAIL_COND_MSG(inside.Refused(), inside.error);
                SaveLevel(std::filesystem::path("levels") /
                          std::filesystem::path(std::string(line[2])).lexically_normal());
                return;
            }
            SaveLevel(std::filesystem::path(std::string(line[1])));
        }

        void LoadCommand(const Utility::CmdString& line)
        {
            if (line.size() < 2)
            {
                Utility::LogInfo() << "No filename given!" << std::endl;
                return;
            }
            if (line.size() >= 3 && line[1] == "-r")
                LoadLevel("levels/" + std::string(line[2]));
            else
                LoadLevel(std::string(line[1]));
        }

        // Any arguments are ignored, and the current level path is loaded again.
        void Restart(const std::string&) { LoadLevelFromFile(CurrentLevelPath().string(), true, true, nullptr); }

        void GameLevel() { Utility::LogInfo() << CurrentLevelPath().string() << std::endl; }

        using Utility::ConCommand;
        ConCommand save("save", ConCommand::CmdStringHandler(SaveCommand),
                        "Save Level to a file (usage: save filename)");
        ConCommand load("load", ConCommand::CmdStringHandler(LoadCommand),
                        "Load Level from a file (usage: load filename)");
        ConCommand restart("restart", ConCommand::ArgsHandler(Restart), "Reloads the current level.");
        ConCommand game_level("game_level", ConCommand::NoArgsHandler(GameLevel), "Prints current level name");
    } // namespace

    std::unordered_set<std::string> CollectUsedTextureNames()
    {
        const std::vector<std::string> parameters = DeferredLoad::TextureParameterNames();
        std::unordered_set<std::string> used;
        TextureReferenceCollector collector(parameters, used);
        for (const std::uint64_t id : LevelObjects())
            SerializeGameObject(Engine::GetGameObject(id).GetName(), id, collector);
        return used;
    }

    void SerializeLevel(MemoryJsonWriter& writer) { WriteLevel(writer); }
    void SerializeLevel(FileJsonWriter& writer) { WriteLevel(writer); }

    std::string SerializeLevelToString()
    {
        rapidjson::StringBuffer buffer;
        MemoryJsonWriter writer(buffer);
        ConfigureJsonWriter(writer);
        SerializeLevel(writer);
        // GetSize is used so that the returned text is not cut short at an embedded NUL.
        return std::string(buffer.GetString(), buffer.GetSize());
    }

    void SerializeTextureList(Graphics::TextureManager& manager, const std::unordered_set<std::string>& used,
                              MemoryJsonWriter& writer)
    {
        WriteTextureList(manager, used, writer);
    }
    void SerializeTextureList(Graphics::TextureManager& manager, const std::unordered_set<std::string>& used,
                              FileJsonWriter& writer)
    {
        WriteTextureList(manager, used, writer);
    }

    void SerializeTextures(MemoryJsonWriter& writer, std::shared_ptr<const Graphics::BaseTextureConfig> config)
    {
        WriteTextures(writer, std::move(config));
    }
    void SerializeTextures(FileJsonWriter& writer, std::shared_ptr<const Graphics::BaseTextureConfig> config)
    {
        WriteTextures(writer, std::move(config));
    }

    bool SaveLevel(const std::filesystem::path& path)
    {
        // The target is resolved against the data root for writing, while CurrentLevelPath later
        // keeps the path in the form it was passed.
        const Utility::DataPath target = Utility::ResolveDataPath(path.string());
        RC_FAIL_COND_V_MSG(target.Refused(), false, target.error);
        // While a switch waits the running level is the one going away: the level to save is the
        // one asked for, so the switch is completed first.
        if (IsLevelSwitchPending())
            Utility::LogInfo() << "Serialization::SaveLevel"
                               << "(): The level switch is completed before " << path.string() << " is saved"
                               << std::endl;
        // This fails while a level is being loaded; nothing is written in that case.
        RC_FAIL_COND_V_MSG(!FinishPendingSwitches(), false,
                           "Serialization::SaveLevel(): " << path.string()
                                                          << " was not saved: a level is being loaded right now");
        const std::string text = SerializeLevelToString();
        std::string why;
        // On failure the reason from WriteFileAtomically is logged and CurrentLevelPath is left
        // unchanged.
        if (!Utility::WriteFileAtomically(target.path, text, &why))
        {
            Utility::LogInfo() << "File couldn't be opened! - " << path.string() << std::endl;
            Utility::LogError() << "Serialization::SaveLevel"
                                << "(): " << path.string() << " was not saved: " << why << std::endl;
            return false;
        }
        // Set only after a successful write, to the path as passed rather than the resolved one.
        CurrentLevelPath() = path;
        return true;
    }
} // namespace Serialization
