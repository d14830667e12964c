/*
 * Keeps the selection list and its set in step. Every change goes through SelectionList's members,
 * which update both, and the free functions wrap the global Selection. SelectObject also copies
 * the object's name into SelectedName, and DestroySelected asks for an undo snapshot through
 * ForceSnapshot.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Selection.h"

#include "Engine/GameObjectStore.h"

#include <algorithm>
#include <cstring>

namespace Editor
{
    SelectionList Selection;
    char SelectedName[k_SelectedNameSize] = {};
    bool ForceSnapshot = false;

    bool SelectionList::Add(std::uint64_t id)
    {
        // The set decides duplicates, so an id already selected leaves the list unchanged.
        if (!m_Set.insert(id).second)
            return false;
        m_Ids.push_back(id);
        return true;
    }

    void SelectionList::Remove(std::uint64_t id)
    {
        if (m_Set.erase(id) > 0)
            std::erase(m_Ids, id);
    }

    void SelectionList::Clear()
    {
        m_Ids.clear();
        m_Set.clear();
    }

    std::vector<std::uint64_t> GetSelection() { return Selection.Ids(); }

    bool IsSelected(std::uint64_t id) { return Selection.Contains(id); }

    void SetSelectedName(const char* name)
    {
        // A 100-character name copies 63 characters and puts the NUL at index 63.
        const std::size_t length = std::min(std::strlen(name), k_SelectedNameSize - 1);
        std::memcpy(SelectedName, name, length);
        SelectedName[length] = '\0';
    }

    void SelectObject(std::uint64_t id, bool add)
    {
        if (!add)
            Selection.Clear();
        // The clear comes first, so selecting a missing id without add still empties the
        // selection.
        if (!Engine::GameObjectExists(id))
            return;
        Selection.Add(id);
        SetSelectedName(Engine::GetGameObject(id).GetName().c_str());
    }

    void Deselect(std::uint64_t id) { Selection.Remove(id); }

    void ClearSelection() { Selection.Clear(); }

    void DropMissingFromSelection()
    {
        Selection.RemoveIf([](std::uint64_t id) { return !Engine::GameObjectExists(id); });
    }

    void DestroySelected()
    {
        // Ids can be stale until the next frame drops them, so each one is checked.
        for (std::uint64_t id : Selection)
            if (Engine::GameObjectExists(id))
                Engine::GetGameObject(id).SetDestroyFlag(true);
        Selection.Clear();
        ForceSnapshot = true;
    }
} // namespace Editor
