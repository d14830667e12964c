#pragma once
// The editor's selection of game objects and the name buffer the Inspector edits. The selection
// is an ordered list of object ids (never 0, each at most once) in the order they were added; its
// last id is the anchor of range selection in the Objects window. Ids of objects that no longer
// exist stay in the list until the editor's next frame drops them (DropMissingFromSelection), so
// readers check Engine::GameObjectExists before they use one. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Editor
{
    extern std::vector<std::uint64_t> Selection;

    // The name of the object most recently added to the selection: 63 characters at most and the
    // terminating NUL; longer names are cut.
    constexpr std::size_t k_SelectedNameSize = 64;
    extern char SelectedName[k_SelectedNameSize];

    // Set by editor actions that change the level: the next frame records an undo snapshot.
    extern bool ForceSnapshot;

    // A copy of the selection, in selection order.
    std::vector<std::uint64_t> GetSelection();
    bool IsSelected(std::uint64_t id);

    // Without add the selection is emptied first. The id is appended unless it is already in the
    // list, and the object's name goes to SelectedName. An id with no object is ignored.
    void SelectObject(std::uint64_t id, bool add);
    // Removes the id (when present); the others keep their order.
    void Deselect(std::uint64_t id);
    void ClearSelection();
    // Drops the ids whose objects are gone; the rest keep their order.
    void DropMissingFromSelection();
    // Marks every selected object for destruction (removed at the next "CheckDestroy") and empties
    // the selection.
    void DestroySelected();

    // Copies a name into SelectedName, cut to fit.
    void SetSelectedName(const char* name);
} // namespace Editor
