/*
 * Turns level names taken from data into checked paths, then either queues a deferred
 * LoadLevelRequest event or loads at once. InstallLevelRequests binds the pooled LoadLevelRequest
 * key to RunLoadRequest. After that, each queued event's string payload reaches LoadLevel when the
 * deferred queue runs. Every entry point first resolves the name with ResolveDataPath. On refusal
 * it logs the error under the caller's function name and returns an empty path or false.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/LevelRequests.h"

#include "Engine/Event.h"
#include "Engine/EventDispatch.h"
#include "Game/Level/LevelLoader.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"

#include <algorithm>
#include <filesystem>

namespace Serialization
{
    namespace
    {
        // The deferred entry that carries a level path to the loader.
        const Utility::PooledString LoadLevelRequest{"LoadLevelRequest"};

        // The payload is the already-checked path built by QueueLevelLoad or QueueLevelPathLoad.
        void RunLoadRequest(const std::string& path) { LoadLevel(std::filesystem::path(path)); }

        // Logs "function(): error" and returns true only when the path was refused, so each caller
        // can bail out in one line.
        bool Refused(const Utility::DataPath& resolved, std::string_view function)
        {
            if (!resolved.Refused())
                return false;
            Utility::LogError() << function << "(): " << resolved.error << std::endl;
            return true;
        }
    } // namespace

    void InstallLevelRequests() { Engine::SetDeferredHandler(LoadLevelRequest, RunLoadRequest); }

    std::string LevelFilePath(std::string_view name, std::string_view function)
    {
        // Checked against "levels/" itself, so "../x.json" is refused even though it would stay
        // inside the data root.
        if (Refused(Utility::ResolveDataPath(name, Utility::DataRootFolder() / "levels"), function))
            return {};
        // Backslashes become slashes so that "sub\Level_2.json" normalizes like
        // "sub/Level_2.json", giving "levels/sub/Level_2.json".
        std::string relative(name);
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        // lexically_normal folds inner steps, so "a/../b.json" gives "levels/b.json";
        // generic_string always uses forward slashes.
        return (std::filesystem::path("levels") / std::filesystem::path(relative).lexically_normal()).generic_string();
    }

    std::string AddedObjectsFilePath(std::string_view name, std::string_view function)
    {
        std::string text(name);
        std::replace(text.begin(), text.end(), '\\', '/');
        const Utility::DataPath inLevels = Utility::ResolveDataPath(text, Utility::DataRootFolder() / "levels");
        // Absolute names are refused before "levels/" goes in front, which would make them relative.
        const bool absolute = !text.empty() && (text.front() == '/' || (text.size() >= 2 && text[1] == ':'));
        // A refusal against "levels/" is final only for empty or absolute names. A relative name
        // that climbs out, such as "../Prefab/Prefab_Explosion.json", gets a second check against
        // the whole data root. It then normalizes to "Prefab/Prefab_Explosion.json".
        if (inLevels.Refused() && (text.empty() || absolute))
        {
            // Called only for its error report; the refusal is already known.
            Refused(inLevels, function);
            return {};
        }
        const std::string path = "levels/" + text;
        if (Refused(Utility::ResolveDataPath(path), function))
            return {};
        return std::filesystem::path(path).lexically_normal().generic_string();
    }

    bool QueueLevelLoad(std::string_view name, std::string_view function)
    {
        const std::string path = LevelFilePath(name, function);
        if (path.empty())
            return false;
        Engine::QueueEvent(Engine::Event(LoadLevelRequest, path));
        return true;
    }

    bool QueueLevelPathLoad(std::string_view path, std::string_view function)
    {
        // The path is queued exactly as given: no "levels/" prefix and no normalization.
        if (Refused(Utility::ResolveDataPath(path), function))
            return false;
        Engine::QueueEvent(Engine::Event(LoadLevelRequest, std::string(path)));
        return true;
    }

    bool LoadLevelByName(std::string_view name, std::string_view function)
    {
        const std::string path = LevelFilePath(name, function);
        // An empty, refused path never reaches LoadLevel; otherwise the result is LoadLevel's own.
        return !path.empty() && LoadLevel(std::filesystem::path(path));
    }
} // namespace Serialization
