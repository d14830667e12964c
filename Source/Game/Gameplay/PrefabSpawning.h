#pragma once
// Spawning the objects of a data prefab into the running level: the spawner's enemies and the
// objects that attacks throw (bombs, rockets, lasers). Prefab names come from data, so they are
// resolved under the prefab folder and a name that is absolute or climbs out of it is refused;
// each caller reports a refusal or a missing file with its own message.
//
//   const Utility::DataPath file = Engine::PrefabSpawning::ResolvePrefab(name);
//   if (file.Refused()) { report file.error; return; }
//   for (std::uint64_t id : Engine::PrefabSpawning::AddPrefabObjects(file))
//       Engine::PrefabSpawning::PlaceSpawnedObject(id, "Bomb", at);
//
// Main thread only.
#include "Utility/DataPath.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::PrefabSpawning
{
    // The file of a prefab name under the data root's prefab folder (spelling matched as the
    // resolver does). Refused for empty, absolute and escaping names; Missing when no file is there.
    Utility::DataPath ResolvePrefab(std::string_view name);
    // Adds the objects of the file to the running level (no level switch, no loading screen) and
    // returns their ids in file order. A file the loader cannot read is reported by the loader and
    // gives no ids. `file` must not be refused.
    std::vector<std::uint64_t> AddPrefabObjects(const Utility::DataPath& file);
    // Renames a spawned object, lets its Speaker create its sound instances under the new name and
    // puts it where its combined position is `position`; its body's previous position goes there
    // too, so the collision pass sees no move from the place stored in the prefab. An id that no
    // longer exists is skipped.
    void PlaceSpawnedObject(std::uint64_t id, const std::string& name, const glm::vec3& position);
} // namespace Engine::PrefabSpawning
