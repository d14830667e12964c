#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Gameplay/PrefabSpawning.h"

#include "Engine/GameObjectStore.h"
#include "Engine/PlacementWatch.h"
#include "Engine/Transform.h"
#include "Game/Audio/Speaker.h"
#include "Game/Level/LevelLoader.h"
#include "Physics/RigidBody.h"
#include "Utility/Assert.h"

#include <filesystem>

namespace Engine::PrefabSpawning
{
    Utility::DataPath ResolvePrefab(std::string_view name)
    {
        // The folder first, so that its spelling ("Prefab" or "prefab") is matched on disk; the
        // name is then confined to it, not merely to the data root.
        const Utility::DataPath folder = Utility::ResolveDataPath("Prefab");
        return Utility::ResolveDataPath(name, folder.path);
    }

    std::vector<std::uint64_t> AddPrefabObjects(const Utility::DataPath& file)
    {
        RC_ASSERT(!file.Refused(), "Engine::PrefabSpawning::AddPrefabObjects: check ResolvePrefab's refusal first");
        std::vector<std::uint64_t> created;
        // Lexically, so that a linked folder inside the data root keeps its name inside it.
        const std::filesystem::path relative = file.path.lexically_relative(Utility::DataRootFolder());
        if (!Serialization::LoadLevelFromFile(relative.generic_string(), false, false, &created))
            created.clear();
        return created;
    }

    void PlaceSpawnedObject(std::uint64_t id, const std::string& name, const glm::vec3& position)
    {
        if (!GameObjectExists(id))
            return;
        GameObject& object = GetGameObject(id);
        object.SetName(name);
        if (Speaker* speaker = object.GetComponent<Speaker>())
            speaker->CreateSoundInstances();
        if (Transform* transform = object.GetComponent<Transform>())
        {
            TransformValues values;
            values.Position = position;
            values.Scale = {1.0f, 1.0f};
            values.Rotation = 0.0f;
            values.CenterPoint = {0.5f, 0.5f};
            transform->RemoveModifiers(values);
            transform->Position = values.Position;
            PlacementWatch::NoteMoved(id);
        }
        if (Physics::RigidBody* body = object.GetComponent<Physics::RigidBody>())
            body->PreviousPosition = position;
    }
} // namespace Engine::PrefabSpawning
