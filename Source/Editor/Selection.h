#pragma once
// The editor's selection of game objects and the name buffer the Inspector edits. The selection
// is an ordered list of object ids (never 0, each at most once) in the order they were added; its
// last id is the anchor of range selection in the Objects window. A set beside the list answers
// "is it selected" at once, so a window can ask for every row of a large level. Ids of objects
// that no longer exist stay in the list until the editor's next frame drops them
// (DropMissingFromSelection), so readers check Engine::GameObjectExists before they use one. Main
// thread only.
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Editor
{
    // The list and its set; read it like the list, change it only through these members (or the
    // functions below), which keep the two in step.
    class SelectionList
    {
    public:
        const std::vector<std::uint64_t>& Ids() const { return m_Ids; }
        std::vector<std::uint64_t>::const_iterator begin() const { return m_Ids.begin(); }
        std::vector<std::uint64_t>::const_iterator end() const { return m_Ids.end(); }
        std::size_t size() const { return m_Ids.size(); }
        bool empty() const { return m_Ids.empty(); }
        std::uint64_t front() const { return m_Ids.front(); }
        std::uint64_t back() const { return m_Ids.back(); }
        std::uint64_t operator[](std::size_t i) const { return m_Ids[i]; }
        bool operator==(const std::vector<std::uint64_t>& ids) const { return m_Ids == ids; }

        bool Contains(std::uint64_t id) const { return m_Set.contains(id); }
        // Appends the id unless it is in the list; false when it was.
        bool Add(std::uint64_t id);
        // Removes the id (when present); the others keep their order.
        void Remove(std::uint64_t id);
        void Clear();
        // Removes the ids the predicate holds for; the others keep their order.
        template <class Predicate> void RemoveIf(Predicate predicate)
        {
            std::size_t kept = 0;
            for (std::uint64_t id : m_Ids)
            {
                if (predicate(id))
                    m_Set.erase(id);
                else
                    m_Ids[kept++] = id;
            }
            m_Ids.resize(kept);
        }

    private:
        std::vector<std::uint64_t> m_Ids;
        std::unordered_set<std::uint64_t> m_Set;
    };

    extern SelectionList Selection;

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
    // Marks every selected object for destruction (removed at the next "CheckDestroy"), empties
    // the selection and sets ForceSnapshot, so the deletion is one undo step.
    void DestroySelected();

    // Copies a name into SelectedName, cut to fit.
    void SetSelectedName(const char* name);
} // namespace Editor
