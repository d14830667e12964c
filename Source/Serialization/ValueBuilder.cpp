/*
 * Turns RapidJSON handler events into a Serialization::Value tree, using one flat stack of (key,
 * value) pairs. Scalars are pushed under the pending key. A container's start pushes a placeholder
 * entry under its key, and its end moves the entries above that placeholder into one array or
 * object that replaces it. Tracing {"a":1,"b":[2]}: the stack grows to ("",_), ("a",1), ("b",_),
 * ("",2). EndArray(1) folds this to ("b",[2]), and EndObject(2) folds both members into the first
 * entry, which TakeRoot returns.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Serialization/ValueBuilder.h"

#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

namespace Serialization
{
    namespace
    {
        // Text up to its first NUL, as documents hand out C strings.
        std::string_view UpToNul(const char* text, rapidjson::SizeType length)
        {
            const void* nul = std::memchr(text, '\0', length);
            // For "ab\0c" with length 4 the view is "ab"; text with no NUL keeps its full length.
            return std::string_view(text, nul ? std::size_t(static_cast<const char*>(nul) - text) : length);
        }
    } // namespace

    bool ValueBuilder::Push(Value&& value)
    {
        m_Stack.emplace_back(std::move(m_Key), std::move(value));
        // The moved-from key is cleared, so the next value, such as an array element, is pushed
        // under an empty key.
        m_Key.clear();
        return true;
    }

    bool ValueBuilder::Open()
    {
        // On refusal the depth stays raised; once this returns false the producer stops sending
        // events.
        if (++m_Depth > MaxJsonDepth)
        {
            m_TooDeep = true;
            return false;
        }
        return Push(Value());
    }

    bool ValueBuilder::Null() { return Push(Value()); }
    bool ValueBuilder::Bool(bool value) { return Push(Value(value)); }
    // Every integer that fits signed 64 bits is Int; only 2^63 .. 2^64-1 are UInt.
    bool ValueBuilder::Int(int value) { return Push(Value(std::int64_t(value))); }
    bool ValueBuilder::Uint(unsigned value) { return Push(Value(std::int64_t(value))); }
    bool ValueBuilder::Int64(std::int64_t value) { return Push(Value(value)); }
    bool ValueBuilder::Uint64(std::uint64_t value)
    {
        if (value <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return Push(Value(std::int64_t(value)));
        return Push(Value(value));
    }
    bool ValueBuilder::Double(double value) { return Push(Value(value)); }
    // Only produced with kParseNumbersAsStringsFlag, which no reader uses.
    bool ValueBuilder::RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool ValueBuilder::String(const char* text, rapidjson::SizeType length, bool)
    {
        return Push(Value(UpToNul(text, length)));
    }
    bool ValueBuilder::Key(const char* text, rapidjson::SizeType length, bool)
    {
        m_Key.assign(UpToNul(text, length));
        return true;
    }

    bool ValueBuilder::StartObject() { return Open(); }
    bool ValueBuilder::StartArray() { return Open(); }

    bool ValueBuilder::EndObject(rapidjson::SizeType memberCount)
    {
        // The last memberCount entries are the members with their keys; the entry just below them
        // is the object's own placeholder.
        const auto first = m_Stack.end() - std::ptrdiff_t(memberCount);
        std::vector<Value::Object::value_type> members(std::make_move_iterator(first),
                                                       std::make_move_iterator(m_Stack.end()));
        m_Stack.erase(first, m_Stack.end());
        m_Stack.back().second = Value(Value::Object::FromMembers(std::move(members)));
        --m_Depth;
        return true;
    }

    bool ValueBuilder::EndArray(rapidjson::SizeType elementCount)
    {
        const auto first = m_Stack.end() - std::ptrdiff_t(elementCount);
        Value::Array array;
        array.reserve(elementCount);
        // The keys of array entries are dropped; only the values go into the array.
        for (auto it = first; it != m_Stack.end(); ++it)
            array.push_back(std::move(it->second));
        m_Stack.erase(first, m_Stack.end());
        m_Stack.back().second = Value(std::move(array));
        --m_Depth;
        return true;
    }

    Value ValueBuilder::TakeRoot()
    {
        // After a complete value only the root entry remains. An empty stack, as before any event,
        // gives the same default Value that Null() pushes.
        Value root = m_Stack.empty() ? Value() : std::move(m_Stack.front().second);
        m_Stack.clear();
        return root;
    }
} // namespace Serialization
