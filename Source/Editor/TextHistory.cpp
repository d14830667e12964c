/*
 * Stores a stack of texts compactly. Only the newest text (the top) is kept whole; each older one
 * is a Change against the text above it, holding the lengths of the common head and tail and the
 * older text's differing middle. Push stores the change from the new text back to the old top, and
 * Pop rebuilds the previous text by applying the last change to the popped one. m_MiddleBytes sums
 * the stored middles so Bytes needs no walk.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/TextHistory.h"

#include "Utility/Assert.h"

#include <algorithm>
#include <utility>

namespace Editor
{
    const std::string& TextHistory::Top() const
    {
        RC_ASSERT(m_HasTop, "TextHistory::Top() on an empty history");
        return m_Top;
    }

    TextHistory::Change TextHistory::Between(const std::string& newer, const std::string& older)
    {
        // Example: older "abcXYZdef" and newer "abcQdef" share a head of 3 ("abc") and, within the
        // remaining room of 4, a tail of 3 ("def"), giving {3, 3, "XYZ"}.
        const std::size_t shorter = std::min(newer.size(), older.size());
        const auto headEnd = std::mismatch(newer.begin(), newer.begin() + std::ptrdiff_t(shorter), older.begin());
        const std::size_t head = std::size_t(headEnd.first - newer.begin());
        // The tail may not reach into the head of either text.
        const std::size_t room = shorter - head;
        // Capping the search at room keeps older "aa" and newer "aaa" from counting head 2 and
        // tail 2, which would push older.size() - head - tail below zero; here room is 0 and the
        // change is {2, 0, ""}.
        const auto tailEnd = std::mismatch(newer.rbegin(), newer.rbegin() + std::ptrdiff_t(room), older.rbegin());
        const std::size_t tail = std::size_t(tailEnd.first - newer.rbegin());
        return {head, tail, older.substr(head, older.size() - head - tail)};
    }

    std::string TextHistory::Apply(const Change& change, const std::string& newer)
    {
        std::string older;
        older.reserve(change.Head + change.Middle.size() + change.Tail);
        older.append(newer, 0, change.Head);
        older.append(change.Middle);
        older.append(newer, newer.size() - change.Tail, change.Tail);
        return older;
    }

    void TextHistory::Push(std::string text)
    {
        if (m_HasTop)
        {
            m_Below.push_back(Between(text, m_Top));
            m_MiddleBytes += m_Below.back().Middle.size();
        }
        m_Top = std::move(text);
        m_HasTop = true;
    }

    std::string TextHistory::Pop()
    {
        RC_ASSERT(m_HasTop, "TextHistory::Pop() on an empty history");
        std::string popped = std::move(m_Top);
        if (m_Below.empty())
        {
            m_Top.clear();
            m_HasTop = false;
            return popped;
        }
        m_Top = Apply(m_Below.back(), popped);
        m_MiddleBytes -= m_Below.back().Middle.size();
        m_Below.pop_back();
        return popped;
    }

    void TextHistory::ReplaceTop(std::string text)
    {
        RC_ASSERT(m_HasTop, "TextHistory::ReplaceTop() on an empty history");
        if (!m_Below.empty())
        {
            // The change below was made against the old top: remake it against the new one.
            const std::string below = Apply(m_Below.back(), m_Top);
            m_MiddleBytes -= m_Below.back().Middle.size();
            m_Below.back() = Between(text, below);
            m_MiddleBytes += m_Below.back().Middle.size();
        }
        m_Top = std::move(text);
    }

    void TextHistory::DropOldest()
    {
        // With only the top left there is nothing older to drop, so the whole history empties.
        if (m_Below.empty())
        {
            Clear();
            return;
        }
        m_MiddleBytes -= m_Below.front().Middle.size();
        m_Below.pop_front();
    }

    void TextHistory::Clear()
    {
        m_Top.clear();
        m_HasTop = false;
        m_Below.clear();
        m_MiddleBytes = 0;
    }

    // Heads and tails are stored as counts, so only the top and the middles add to the size.
    std::size_t TextHistory::Bytes() const { return m_Top.size() + m_MiddleBytes; }

    std::vector<std::string> TextHistory::Texts() const
    {
        std::vector<std::string> texts;
        if (!m_HasTop)
            return texts;
        texts.push_back(m_Top);
        // Each change, newest first, is applied to the text just rebuilt; the reverse then puts
        // the oldest first.
        for (auto change = m_Below.rbegin(); change != m_Below.rend(); ++change)
            texts.push_back(Apply(*change, texts.back()));
        std::reverse(texts.begin(), texts.end());
        return texts;
    }
} // namespace Editor
