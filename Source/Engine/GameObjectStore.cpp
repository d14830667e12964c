/*
 * Keeps the map of all live game objects and the lookups over it. Ids come from a counter that is
 * never reset. The store is made on first use with eight buckets, and a mark object made right
 * after it enters the clearing state before the store is destroyed at exit. Name answers are kept:
 * exact names through the shared kept-name helpers, prefixes here, each stamped with the store
 * version and rebuilt when it has moved.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/GameObjectStore.h"

#include "Engine/KeptAnswers.h"
#include "Engine/PlacementWatch.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace Engine
{
    namespace
    {
        // Starts at 1 so that 0 stays free to mean "no object".
        std::uint64_t s_NextId = 1;

        // The last answers of FindGameObjectsByPrefix, for the few prefixes the game asks for,
        // each refreshed when the store has changed since.
        struct PrefixAnswer
        {
            std::uint64_t Version = ~std::uint64_t{0};
            std::vector<std::uint64_t> Ids;
        };
        KeptAnswers<PrefixAnswer> s_PrefixAnswers;

        // Made right after the store, so it goes right before it at process exit.
        struct StoreExitMark
        {
            // Enters the same clearing state that ClearGameObjects sets, before the store's
            // objects and their components are destroyed.
            ~StoreExitMark() { BeginClearingAll(); }
        };
    } // namespace

    GameObjectStore& GetGameObjectStore()
    {
        RC_ASSERT_MAIN_THREAD("Engine::GetGameObjectStore");
        // Created on first use, after the component pools it destroys components in, so it is
        // destroyed before them at process exit.
        static GameObjectStore store = []
        {
            // With a load factor of 1, the map rehashes once it holds more objects than buckets,
            // e.g. at the ninth object, and a rehash can change the store order.
            GameObjectStore s(8);
            s.max_load_factor(1.0f);
            return s;
        }();
        static StoreExitMark exitMark;
        return store;
    }

    std::uint64_t CreateGameObject()
    {
        const std::uint64_t id = s_NextId++;
        PlacementWatch::NoteStructureChange(); // the store's order changes
        // GameObject cannot be copied, so it is built in place from its id.
        GetGameObjectStore().emplace(std::piecewise_construct, std::forward_as_tuple(id), std::forward_as_tuple(id));
        NoteStoreChange();
        return id;
    }

    GameObject& GetGameObject(std::uint64_t id)
    {
        auto& store = GetGameObjectStore();
        const auto it = store.find(id);
        if (it == store.end())
            throw std::runtime_error("GameObject with id: " + std::to_string(id) + " doesn't exist!");
        return it->second;
    }

    bool GameObjectExists(std::uint64_t id) { return GetGameObjectStore().contains(id); }

    std::ostream& operator<<(std::ostream& out, const MissingComponent& missing)
    {
        return out << missing.Function << "(): Missing " << missing.TypeName << " component on GameObject \""
                   << missing.ObjectName << "\"";
    }

    void LogMissingComponent(std::string_view function, std::string_view typeName, std::uint64_t object)
    {
        // Existence is checked first because GetGameObject throws for an unknown id.
        const std::string_view name =
            GameObjectExists(object) ? std::string_view(GetGameObject(object).GetName()) : std::string_view();
        Utility::LogError() << MissingComponent{function, typeName, name} << std::endl;
    }

    void LogMissingComponent(std::string_view function, std::string_view typeName, const GameObject& object)
    {
        Utility::LogError() << MissingComponent{function, typeName, object.GetName()} << std::endl;
    }

    std::vector<std::uint64_t> GetAllGameObjects()
    {
        std::vector<std::uint64_t> ids;
        const auto& store = GetGameObjectStore();
        ids.reserve(store.size());
        for (const auto& entry : store)
            ids.push_back(entry.first);
        return ids;
    }

    std::uint64_t FindGameObjectByName(std::string_view name)
    {
        if (const std::uint64_t* kept = FindKeptNameAnswer(name))
            return *kept;
        std::uint64_t first = 0;
        for (const auto& [id, object] : GetGameObjectStore())
            if (object.GetName() == name)
            {
                // A second holder: the answer is the first in store order, which may change.
                if (first)
                    return first;
                first = id;
            }
        KeepNameAnswer(name, first);
        return first;
    }

    std::vector<std::uint64_t> FindGameObjectsByPrefix(std::string_view prefix)
    {
        PrefixAnswer* answer = s_PrefixAnswers.Find(prefix);
        if (!answer)
            answer = &s_PrefixAnswers.Keep(prefix, {});
        // A new entry is rebuilt here before its ids are read; the caller receives a copy of the
        // ids.
        if (answer->Version != StoreVersion())
        {
            answer->Ids.clear();
            for (const auto& [id, object] : GetGameObjectStore())
                if (std::string_view(object.GetName()).starts_with(prefix))
                    answer->Ids.push_back(id);
            answer->Version = StoreVersion();
        }
        return answer->Ids;
    }

    std::string ListGameObjects()
    {
        std::vector<std::uint64_t> ids = GetAllGameObjects();
        // Sorting gives id order, since the store walks in hash order.
        std::sort(ids.begin(), ids.end());
        std::ostringstream listing;
        for (std::uint64_t id : ids)
            listing << GetGameObject(id);
        return listing.str();
    }

    void RemoveDestroyedGameObjects()
    {
        auto& store = GetGameObjectStore();
        for (auto it = store.begin(); it != store.end();)
            it = it->second.GetDestroyFlag() ? store.erase(it) : std::next(it);
    }

    void ClearGameObjects()
    {
        GameObjectStore& store = GetGameObjectStore();
        // The clearing state brackets the whole clear, covering every destructor it runs.
        BeginClearingAll();
        store.clear();
        EndClearingAll();
    }
} // namespace Engine
