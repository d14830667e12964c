/*
 * Turns JSON text into level content. ReadRest pulls the rest of a file into memory, and
 * ParseObject rejects text that fails to parse or whose root is not an object. The entry points
 * then hand the parsed document to the level loader. A full switch with no deferred load in
 * progress is loaded at once, with the document's own settings and the current level path. Every
 * other case goes through LoadLevelDocument, which takes ownership of the document.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/JsonLoader.h"

#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Serialization/OpenJSON.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace Editor
{
    namespace
    {
        // The text of a whole document in memory: the rest of an open file.
        std::string ReadRest(std::FILE* file)
        {
            std::string text;
            char buffer[65536];
            std::size_t count = 0;
            // Reads in 64 KiB chunks until fread returns 0, which happens at end of file and on a
            // read error alike; text read before an error is kept.
            while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                text.append(buffer, count);
            return text;
        }

        std::unique_ptr<rapidjson::Document> ParseObject(std::string_view text)
        {
            auto document = std::make_unique<rapidjson::Document>();
            if (!Serialization::ParseJSONText(text, *document) || !document->IsObject())
                return nullptr;
            return document;
        }
    } // namespace

    void LoadFromJSONString(std::string_view text, bool fullSwitch)
    {
        std::unique_ptr<rapidjson::Document> document = ParseObject(text);
        if (!document)
            return;
        // A full switch requested while a deferred load is active is handed to LoadLevelDocument
        // rather than loaded here.
        if (!fullSwitch || Serialization::DeferredLoad::IsActive())
        {
            // Added objects, or a switch that has to wait for the one in progress.
            Serialization::LoadLevelDocument(std::move(document), fullSwitch, false, nullptr);
            return;
        }
        Serialization::LevelSettings settings;
        Serialization::DeserializeLevelSettings(*document, settings);
        Serialization::LoadLevelImpl(*document, true, false, settings, nullptr,
                                     Serialization::CurrentLevelPath().string());
    }

    void LoadFromJSONFile(std::FILE* file, bool /*allowLoadingScreen: objects are only added*/,
                          std::vector<std::uint64_t>* created)
    {
        AddObjectsFromJSONText(ReadRest(file), created);
    }

    void AddObjectsFromJSONText(std::string_view text, std::vector<std::uint64_t>* created)
    {
        std::unique_ptr<rapidjson::Document> document = ParseObject(text);
        if (!document)
            return;
        Serialization::LoadLevelDocument(std::move(document), false, false, created);
    }
} // namespace Editor
