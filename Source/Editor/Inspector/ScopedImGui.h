/*
 * RAII guards that pair each ImGui push or begin call with its matching pop or end in the
 * destructor, so an early return cannot leave ImGui's ID, width, group or style stacks unbalanced.
 * Every guard deletes copying, since a copy would pop a second time. ScopedTreeNode differs from
 * the others: it takes the result of a TreeNode call the caller has already made, pops only when
 * that result was true, and converts to bool so the same object can guard the node's body.
 */
#pragma once
// ImGui pushes that pop themselves when the scope ends, also when an exception leaves it.
#include <imgui.h>

#include <cstdint>
#include <string_view>

namespace Inspector
{
    class ScopedItemWidth
    {
    public:
        explicit ScopedItemWidth(float width) { ImGui::PushItemWidth(width); }
        ~ScopedItemWidth() { ImGui::PopItemWidth(); }
        ScopedItemWidth(const ScopedItemWidth&) = delete;
        ScopedItemWidth& operator=(const ScopedItemWidth&) = delete;
    };

    class ScopedID
    {
    public:
        explicit ScopedID(const void* id) { ImGui::PushID(id); }
        explicit ScopedID(int id) { ImGui::PushID(id); }
        // Pushes the view's bytes as a begin/end range, so the view need not be null-terminated.
        explicit ScopedID(std::string_view id) { ImGui::PushID(id.data(), id.data() + id.size()); }
        ~ScopedID() { ImGui::PopID(); }
        ScopedID(const ScopedID&) = delete;
        ScopedID& operator=(const ScopedID&) = delete;
    };

    class ScopedGroup
    {
    public:
        ScopedGroup() { ImGui::BeginGroup(); }
        ~ScopedGroup() { ImGui::EndGroup(); }
        ScopedGroup(const ScopedGroup&) = delete;
        ScopedGroup& operator=(const ScopedGroup&) = delete;
    };

    class ScopedAlpha
    {
    public:
        // Sets the style alpha outright rather than scaling it; callers that want dimming pass a
        // fraction of the current alpha, as in GetStyle().Alpha * 0.5f.
        explicit ScopedAlpha(float alpha) { ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha); }
        ~ScopedAlpha() { ImGui::PopStyleVar(1); }
        ScopedAlpha(const ScopedAlpha&) = delete;
        ScopedAlpha& operator=(const ScopedAlpha&) = delete;
    };

    // ImGui::TreePop at the end of the scope when the node was open.
    class ScopedTreeNode
    {
    public:
        explicit ScopedTreeNode(bool open) : m_Open(open) {}
        // A closed node must not be popped, so the stored result decides.
        ~ScopedTreeNode()
        {
            if (m_Open)
                ImGui::TreePop();
        }
        ScopedTreeNode(const ScopedTreeNode&) = delete;
        ScopedTreeNode& operator=(const ScopedTreeNode&) = delete;
        explicit operator bool() const { return m_Open; }

    private:
        bool m_Open;
    };
} // namespace Inspector
