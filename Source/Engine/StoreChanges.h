#pragma once
// What changes of game objects tell the game-object store's kept answers (GameObjectStore.h):
// objects note here when they are made, destroyed or renamed, or gain or lose a component, so
// they need not reach up into the store that holds them. Main thread only.
#include <cstdint>
#include <string_view>

namespace Engine
{
    // Changes whenever an object is created, destroyed or renamed, or gains or loses a
    // component: a list of objects taken from the store stays exact while it holds.
    std::uint64_t StoreVersion();
    void NoteStoreChange();

    // An object takes or leaves this name (made, renamed, destroyed): the kept answer for it goes.
    void NoteNameChange(std::string_view name);
    // The kept answer of a name lookup (an object id, 0 for none), or null when none is kept.
    const std::uint64_t* FindKeptNameAnswer(std::string_view name);
    void KeepNameAnswer(std::string_view name, std::uint64_t id);

    // While every object is destroyed at once (ClearGameObjects, process exit) name changes are
    // not noted, as every kept answer goes with the objects.
    void BeginClearingAll();
    void EndClearingAll();
    // False while every object is being destroyed at once: a component's destructor may then not
    // look at other objects. It may while single objects or components are removed.
    bool CanReachOtherObjects();
} // namespace Engine
