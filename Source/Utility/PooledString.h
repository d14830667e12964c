#pragma once
// Interned, immutable strings. Equality and ordering compare entry addresses, never text,
// so maps keyed by pooled strings are ordered by address, not alphabetically.
// Any thread may intern, also during static initialisation; entries live until process exit.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Utility
{
    class PooledString
    {
    public:
        PooledString() : PooledString(std::string_view{}) {}
        PooledString(std::string_view text);
        PooledString(const char* text) : PooledString(std::string_view(text)) {}
        PooledString(const std::string& text) : PooledString(std::string_view(text)) {}

        const std::string& Str() const { return *m_Entry; }
        std::string_view View() const { return *m_Entry; }
        const char* c_str() const { return m_Entry->c_str(); }
        std::size_t size() const { return m_Entry->size(); }
        bool empty() const { return m_Entry->empty(); }
        operator std::string_view() const { return *m_Entry; }

        friend bool operator==(PooledString a, PooledString b) { return a.m_Entry == b.m_Entry; }
        friend bool operator!=(PooledString a, PooledString b) { return a.m_Entry != b.m_Entry; }
        friend bool operator<(PooledString a, PooledString b)
        {
            return std::less<const std::string*>()(a.m_Entry, b.m_Entry);
        }

        const std::string* Entry() const { return m_Entry; }
        // Number of distinct texts interned so far.
        static std::size_t PoolSize();

    private:
        const std::string* m_Entry;
    };
} // namespace Utility

template <> struct std::hash<Utility::PooledString>
{
    std::size_t operator()(Utility::PooledString s) const noexcept { return std::hash<const void*>()(s.Entry()); }
};
