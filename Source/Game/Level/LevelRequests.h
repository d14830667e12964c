#pragma once
// Level switches that data asks for (on-death actions, character input, menu components). The
// level's file name is an argument of a function, never console text: a name can only name a
// level file inside the folder it is meant for, and nothing in it can run a command.
//
//   Serialization::QueueLevelLoad("Level_2.json");   // switch after this frame's draw
//
// Main thread only.
#include <string>
#include <string_view>

namespace Serialization
{
    // Lets the deferred queue run the switches queued here (Game::Install calls it at start-up);
    // until then a queued switch is dispatched as an event nobody handles.
    void InstallLevelRequests();
    // Queues a full switch to "levels/" + name, run when the frame empties its deferred queue.
    // A name that is empty, absolute or climbs out of "levels/" is reported under `function` and
    // nothing is queued (false).
    bool QueueLevelLoad(std::string_view name, std::string_view function);
    // Queues a full switch to a path relative to the data root (the current level's own path).
    // Paths that leave the data root are reported and refused.
    bool QueueLevelPathLoad(std::string_view path, std::string_view function);
    // Switches to "levels/" + name at once, with the same check.
    bool LoadLevelByName(std::string_view name, std::string_view function);
    // The path of "levels/" + name when the name stays inside "levels/"; empty (reported) otherwise.
    std::string LevelFilePath(std::string_view name, std::string_view function);
    // The path of a file whose objects are added to the running level, named relative to
    // "levels/": besides level files it may reach the data root's other folders, such as a prefab
    // ("../Prefab/Prefab_Explosion.json"). Empty (reported) for an empty or absolute name and one
    // that leaves the data root.
    std::string AddedObjectsFilePath(std::string_view name, std::string_view function);
} // namespace Serialization
