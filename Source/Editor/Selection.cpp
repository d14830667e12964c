#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Selection.h"

#include "Engine/GameObjectStore.h"

#include <algorithm>
#include <cstring>

namespace Editor
{
    std::vector<std::uint64_t> Selection;
    char SelectedName[k_SelectedNameSize] = {};
    bool ForceSnapshot = false;

    std::vector<std::uint64_t> GetSelection() { return Selection; }

    bool IsSelected(std::uint64_t id) { return std::find(Selection.begin(), Selection.end(), id) != Selection.end(); }

    void SetSelectedName(const char* name)
    {
        const std::size_t length = std::min(std::strlen(name), k_SelectedNameSize - 1);
        std::memcpy(SelectedName, name, length);
        SelectedName[length] = '\0';
    }

    void SelectObject(std::uint64_t id, bool add)
    {
        if (!add)
            Selection.clear();
        if (!Engine::GameObjectExists(id))
            return;
        if (!IsSelected(id))
            Selection.push_back(id);
        SetSelectedName(Engine::GetGameObject(id).GetName().c_str());
    }

    void Deselect(std::uint64_t id) { std::erase(Selection, id); }

    void ClearSelection() { Selection.clear(); }

    void DropMissingFromSelection()
    {
        std::erase_if(Selection, [](std::uint64_t id) { return !Engine::GameObjectExists(id); });
    }

    void DestroySelected()
    {
        for (std::uint64_t id : Selection)
            if (Engine::GameObjectExists(id))
                Engine::GetGameObject(id).SetDestroyFlag(true);
        Selection.clear();
    }
} // namespace Editor
