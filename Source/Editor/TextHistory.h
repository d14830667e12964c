#pragma once
// A stack of texts, the newest on top, that keeps only the top whole: each older text is stored
// as the change that turns the text above it into it (the head and the tail the two share, and
// the differing middle between them). Successive level snapshots differ in a few objects, so an
// entry costs about the size of what changed rather than a whole level. Main thread only.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace Editor
{
    class TextHistory
    {
    public:
        bool Empty() const { return !m_HasTop; }
        std::size_t Size() const { return m_HasTop ? m_Below.size() + 1 : 0; }
        // The newest text; the history must not be empty.
        const std::string& Top() const;

        void Push(std::string text);
        // Removes and returns the newest text; the one below it becomes the top.
        std::string Pop();
        // Replaces the newest text, keeping every older one as it was.
        void ReplaceTop(std::string text);
        // Forgets the oldest text; nothing when the history is empty.
        void DropOldest();
        void Clear();

        // The bytes the texts take as stored: the top and every change's middle.
        std::size_t Bytes() const;
        // Every text, oldest first, rebuilt from the changes.
        std::vector<std::string> Texts() const;

    private:
        // Turns `newer` into the text below it: newer's first Head bytes, Middle, newer's last Tail.
        struct Change
        {
            std::size_t Head = 0;
            std::size_t Tail = 0;
            std::string Middle;
        };
        static Change Between(const std::string& newer, const std::string& older);
        static std::string Apply(const Change& change, const std::string& newer);

        std::string m_Top;
        bool m_HasTop = false;
        std::deque<Change> m_Below; // oldest first; the back turns m_Top into the text below it
        std::size_t m_MiddleBytes = 0;
    };
} // namespace Editor
