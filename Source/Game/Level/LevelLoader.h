#pragma once
// Level files and level loading. A level document is applied either as a full level switch
// (settings, imports, the old level's end, variable resets, old objects destroyed, camera,
// unpause, texture preload, music, pausable; then its objects) or as an addition that only
// creates its objects in the running level (prefabs, the pause menu, the loading-screen level).
//
//   Serialization::LoadLevel("levels/Level_1.json");                        // full switch
//   std::vector<std::uint64_t> ids;
//   Serialization::LoadLevelFromFile("Prefab/x.json", false, false, &ids);  // add objects
//
// Paths are relative to the data root and resolve through Utility::ResolveDataPath: absolute paths
// and paths that leave the root are refused with an error. A file that cannot be opened or parsed
// is reported and changes nothing. A full switch requested while another one is waiting for its
// loading screen or being applied is queued and runs after it. Main thread only.
#include <rapidjson/fwd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Serialization
{
    class LevelSettings;

    // The current level file, as given (relative to the data root); empty until a level was read.
    // Changes only once a new level file was read successfully, and when a level is saved.
    std::filesystem::path& CurrentLevelPath();

    // Parses the level file at `path` (resolved under the data root). False, reported, when the
    // path is refused or the file cannot be opened or parsed.
    bool OpenLevelFile(const std::string& path, rapidjson::Document& document);

    // Parses the file and applies it. False when nothing was applied or scheduled.
    bool LoadLevelFromFile(const std::string& path, bool fullSwitch, bool resetCamera,
                           std::vector<std::uint64_t>* created);
    // Applies a parsed document; a full switch may run behind the loading screen (the document is
    // then kept until the screen covers the view) or wait in the queue. A root that is not an
    // object is reported and applies nothing. `created` receives the ids of the new objects in
    // file order when the objects are made in this call.
    void LoadLevelDocument(std::unique_ptr<rapidjson::Document> document, bool fullSwitch, bool resetCamera,
                           std::vector<std::uint64_t>* created);
    // The application proper; `levelPath` is told to the systems with the level-loaded notice.
    void LoadLevelImpl(const rapidjson::Value& document, bool fullSwitch, bool resetCamera,
                       const LevelSettings& settings, std::vector<std::uint64_t>* created,
                       const std::string& levelPath);
    // Reads the file as the new current level (full switch, camera reset, loading screen allowed).
    bool LoadLevel(const std::filesystem::path& path);

    // The level-end notice at shut-down: clears the level-loaded flag and tells every system that
    // the level last announced as loaded ends.
    void NotifyLevelUnload();
    // The path the systems were last told was loaded.
    const std::string& GetAnnouncedLevelPath();

    // Full switches waiting their turn; RunQueuedLoads starts the next one when nothing is
    // being applied and no loading-screen load runs.
    std::size_t GetQueuedLoadCount();
    void RunQueuedLoads();
    // Drops the waiting switches (engine shut-down).
    void ClearQueuedLoads();

    // Whether a full switch was asked for and its level is not the running one yet: it waits for
    // its loading screen or in the queue.
    bool IsLevelSwitchPending();
    // Completes every pending switch at once, so that the running level is the one last asked
    // for (a save writes that level, never the one going away). False, with nothing done, when
    // called while a level is being applied: that switch cannot be completed from inside itself.
    bool FinishPendingSwitches();
    // Drops every pending switch (the editor's Stop, which brings back the level played): the
    // loading screen stays and is removed by the next full switch.
    void CancelPendingSwitches();
} // namespace Serialization
