#pragma once
// Serialization::Value: the owned JSON tree between reflected objects and JSON text.
// Reflected types write into and read from a Value; the Value writers turn a tree into JSON text
// (JsonWriter.h) and a parsed RapidJSON value becomes a tree through the converting constructor.
// Objects keep their members ordered by byte-wise key comparison, so a tree written back lists
// its members in key order, never in insertion order.
//
// Trees built from JSON are at most MaxJsonDepth containers deep: the readers refuse deeper text
// and documents (the parsers do not recurse), so copying, comparing and writing a tree, which
// recurse per level, stay within the stack. Destroying a tree never recurses more than a few
// hundred levels, whatever built it.
//
// It lives with the reflection records (Utility) that convert through it; the JSON text readers
// and writers above build on it.
#include "Utility/Log.h"
#include "Utility/ReflectTypeInfo.h"

#include <rapidjson/fwd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Serialization
{
    // The deepest nesting of objects and arrays read from JSON ("[]" is one level).
    inline constexpr unsigned MaxJsonDepth = 512;

    class Value
    {
    public:
        // Reflected as the enumeration "Value::Type" (4-byte signed). The numbers are stored.
        enum class Type : std::int32_t
        {
            Null = 0,
            Bool = 1,
            Int = 2,
            UInt = 3,
            Double = 4,
            String = 5,
            Object = 6,
            Array = 7,
        };

        // Byte-wise (unsigned) key order; a key sorts before every longer key it is a prefix of.
        // Lookups take string views without building a string.
        struct KeyLess
        {
            using is_transparent = void;
            bool operator()(std::string_view a, std::string_view b) const { return a < b; }
        };

        // Members ordered by key in one block, so a tree read from text costs one allocation per
        // object and lookups search contiguous memory. Keys are unique and must not be changed
        // through an iterator. As in a vector, inserting or erasing moves the later members: a
        // reference into an Object is valid until the next insertion into it or erasure from it.
        class Object
        {
        public:
            using value_type = std::pair<std::string, Value>;
            using iterator = std::vector<value_type>::iterator;
            using const_iterator = std::vector<value_type>::const_iterator;
            using size_type = std::size_t;

            Object() = default;
            // Of repeated keys the first stays.
            Object(std::initializer_list<std::pair<const std::string, Value>> members)
            {
                m_Members.reserve(members.size());
                for (const auto& [key, value] : members)
                    m_Members.emplace_back(key, value);
                Normalize();
            }
            // Members in any order (document order, for example); of repeated keys the first stays.
            static Object FromMembers(std::vector<value_type>&& members)
            {
                Object object;
                object.m_Members = std::move(members);
                object.Normalize();
                return object;
            }

            iterator begin() noexcept { return m_Members.begin(); }
            iterator end() noexcept { return m_Members.end(); }
            const_iterator begin() const noexcept { return m_Members.begin(); }
            const_iterator end() const noexcept { return m_Members.end(); }
            const_iterator cbegin() const noexcept { return m_Members.cbegin(); }
            const_iterator cend() const noexcept { return m_Members.cend(); }
            size_type size() const noexcept { return m_Members.size(); }
            bool empty() const noexcept { return m_Members.empty(); }
            void clear() noexcept { m_Members.clear(); }
            void reserve(size_type count) { m_Members.reserve(count); }

            // The first member whose key is not below key.
            iterator lower_bound(std::string_view key)
            {
                return std::lower_bound(m_Members.begin(), m_Members.end(), key, KeyBelow);
            }
            const_iterator lower_bound(std::string_view key) const
            {
                return std::lower_bound(m_Members.begin(), m_Members.end(), key, KeyBelow);
            }
            iterator find(std::string_view key)
            {
                return begin() + (static_cast<const Object*>(this)->find(key) - cbegin());
            }
            const_iterator find(std::string_view key) const
            {
                // Most objects have a handful of members: comparing lengths first skips nearly
                // every byte comparison.
                if (m_Members.size() <= 8)
                    return std::find_if(m_Members.begin(), m_Members.end(),
                                        [key](const value_type& member) { return member.first == key; });
                const const_iterator it = lower_bound(key);
                return it != end() && it->first == key ? it : end();
            }
            bool contains(std::string_view key) const { return find(key) != end(); }
            size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }
            // Throws std::out_of_range when absent.
            Value& at(std::string_view key)
            {
                const iterator it = find(key);
                if (it == end())
                    throw std::out_of_range("Serialization::Value::Object::at(): No such key");
                return it->second;
            }
            const Value& at(std::string_view key) const { return const_cast<Object*>(this)->at(key); }

            // Inserts a member built from args unless the key is present; like std::map.
            template <class... Args> std::pair<iterator, bool> try_emplace(std::string_view key, Args&&... args)
            {
                const iterator it = lower_bound(key);
                if (it != end() && it->first == key)
                    return {it, false};
                return {m_Members.emplace(it, std::piecewise_construct, std::forward_as_tuple(key),
                                          std::forward_as_tuple(std::forward<Args>(args)...)),
                        true};
            }
            std::pair<iterator, bool> emplace(std::string_view key, Value value)
            {
                return try_emplace(key, std::move(value));
            }
            std::pair<iterator, bool> insert_or_assign(std::string_view key, Value value)
            {
                auto result = try_emplace(key);
                result.first->second = std::move(value);
                return result;
            }
            Value& operator[](std::string_view key) { return try_emplace(key).first->second; }
            size_type erase(std::string_view key)
            {
                const iterator it = find(key);
                if (it == end())
                    return 0;
                m_Members.erase(it);
                return 1;
            }
            iterator erase(const_iterator position) { return m_Members.erase(position); }

            friend bool operator==(const Object& a, const Object& b) { return a.m_Members == b.m_Members; }

        private:
            static bool KeyBelow(const value_type& member, std::string_view key) { return member.first < key; }

            // Sorts by key (stable, so the first of repeated keys comes first) and drops repeats.
            void Normalize()
            {
                auto below = [](const value_type& a, const value_type& b) { return a.first < b.first; };
                // Text written by this program lists keys in order already.
                if (std::adjacent_find(m_Members.begin(), m_Members.end(),
                                       [&](const value_type& a, const value_type& b)
                                       { return !below(a, b); }) == m_Members.end())
                    return;
                std::stable_sort(m_Members.begin(), m_Members.end(), below);
                m_Members.erase(std::unique(m_Members.begin(), m_Members.end(),
                                            [](const value_type& a, const value_type& b)
                                            { return a.first == b.first; }),
                                m_Members.end());
            }

            std::vector<value_type> m_Members;
        };
        using Array = std::vector<Value>;

        Value() = default;
        Value(const Value&) = default;
        Value(Value&&) noexcept = default;
        Value& operator=(const Value&) = default;
        Value& operator=(Value&&) noexcept = default;
        ~Value()
        {
            if (m_Data.index() == std::size_t(Type::Object) || m_Data.index() == std::size_t(Type::Array))
                ReleaseChildren();
        }
        Value(std::nullptr_t) {}
        Value(bool value) : m_Data(value) {}
        Value(double value) : m_Data(value) {}
        Value(float value) : m_Data(double(value)) {}
        Value(std::string value) : m_Data(std::move(value)) {}
        Value(std::string_view value) : m_Data(std::in_place_type<std::string>, value) {}
        Value(const char* value) : m_Data(std::in_place_type<std::string>, value) {}
        Value(Object value) : m_Data(std::move(value)) {}
        Value(Array value) : m_Data(std::move(value)) {}
        // Signed integers become Int, unsigned ones UInt.
        template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0> Value(T value)
        {
            if constexpr (std::is_signed_v<T>)
                m_Data.template emplace<std::int64_t>(value);
            else
                m_Data.template emplace<std::uint64_t>(value);
        }
        // Builds a tree from a parsed RapidJSON value (Value.cpp, serialization library) without
        // recursing. A value nested deeper than MaxJsonDepth is reported and read as Null.
        explicit Value(const rapidjson::Value& json);

        // A view of an empty text makes an empty String, never Null.
        Value& operator=(std::string_view text)
        {
            if (auto* s = std::get_if<std::string>(&m_Data))
                s->assign(text);
            else
                m_Data.emplace<std::string>(text);
            return *this;
        }
        Value& operator=(std::string&& text)
        {
            m_Data = std::move(text);
            return *this;
        }
        Value& operator=(const char* text) { return *this = std::string_view(text); }

        Type GetType() const { return Type(m_Data.index()); }
        // True after an assignment threw half-way; such a value is written as null and fails.
        bool IsValueless() const { return m_Data.valueless_by_exception(); }
        bool IsNull() const { return std::holds_alternative<std::monostate>(m_Data); }
        bool IsBool() const { return std::holds_alternative<bool>(m_Data); }
        bool IsString() const { return std::holds_alternative<std::string>(m_Data); }
        bool IsObject() const { return std::holds_alternative<Object>(m_Data); }
        bool IsArray() const { return std::holds_alternative<Array>(m_Data); }
        // Bool, Int, UInt or Double: the alternatives the To* conversions accept.
        bool IsScalarNumber() const
        {
            const std::size_t i = m_Data.index();
            return i >= 1 && i <= 4;
        }

        // Conversions, defined for Bool, Int, UInt and Double only; callers check the kind first.
        bool ToBool() const;
        std::int64_t ToInt64() const;
        std::uint64_t ToUInt64() const;
        double ToDouble() const;

        // Direct access; the Value must hold that alternative.
        const std::string& GetString() const { return std::get<std::string>(m_Data); }
        const Object& GetObject() const { return std::get<Object>(m_Data); }
        Object& GetObject() { return std::get<Object>(m_Data); }
        const Array& GetArray() const { return std::get<Array>(m_Data); }
        Array& GetArray() { return std::get<Array>(m_Data); }

        // Turns a Value of another kind into an empty Object (or Array); one that already is one
        // keeps its content.
        Object& MakeObject()
        {
            if (!IsObject())
                m_Data.emplace<Object>();
            return GetObject();
        }
        Array& MakeArray()
        {
            if (!IsArray())
                m_Data.emplace<Array>();
            return GetArray();
        }

        // On an Object: the member with this key, inserted as Null when absent.
        Value& operator[](std::string_view key) { return GetObject()[key]; }
        // On an Object: the member with this key, or null when absent (nothing reported).
        const Value* Find(std::string_view key) const
        {
            const Object& object = GetObject();
            const auto it = object.find(key);
            return it == object.end() ? nullptr : &it->second;
        }
        // On an Object: the member with this key; a missing key is reported and answered with a
        // shared Null that callers only read.
        const Value& GetRequired(std::string_view key) const
        {
            if (const Value* member = Find(key))
                return *member;
            Utility::LogError() << "Failed to find required key " << key << std::endl;
            return SharedNull();
        }

        friend bool operator==(const Value& a, const Value& b) { return a.m_Data == b.m_Data; }

    private:
        static const Value& SharedNull()
        {
            static const Value null;
            return null;
        }

        // Destroys the children here, counting the levels per thread; from 256 levels down the
        // rest of the tree is taken apart iteratively.
        void ReleaseChildren() noexcept
        {
            static thread_local unsigned depth = 0;
            if (depth >= 256)
                return ReleaseIteratively();
            ++depth;
            if (IsObject())
                GetObject().clear();
            else
                GetArray().clear();
            --depth;
        }

        // Non-empty containers below this one are moved into a work list, and each one taken from
        // the list gives up its own before it is destroyed, so no destruction nests.
        void ReleaseIteratively() noexcept
        {
            try
            {
                std::vector<Value> pending;
                MoveNestedInto(pending);
                while (!pending.empty())
                {
                    Value next = std::move(pending.back());
                    pending.pop_back();
                    next.MoveNestedInto(pending);
                }
            }
            catch (...) // no memory for the list: what is left is destroyed the plain way
            {
            }
        }

        void MoveNestedInto(std::vector<Value>& pending)
        {
            auto take = [&pending](Value& child)
            {
                if ((child.IsObject() && !child.GetObject().empty()) || (child.IsArray() && !child.GetArray().empty()))
                    pending.push_back(std::move(child));
            };
            if (IsObject())
                for (auto& member : GetObject())
                    take(member.second);
            else if (IsArray())
                for (Value& element : GetArray())
                    take(element);
        }

        std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Object, Array> m_Data;
    };

    inline bool Value::ToBool() const
    {
        switch (GetType())
        {
        case Type::Bool:
            return std::get<bool>(m_Data);
        case Type::Int:
            return std::get<std::int64_t>(m_Data) != 0;
        case Type::UInt:
            return std::get<std::uint64_t>(m_Data) != 0;
        case Type::Double:
            return !(std::get<double>(m_Data) == 0.0); // NaN counts as true
        default:
            return false;
        }
    }

    inline std::int64_t Value::ToInt64() const
    {
        constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
        switch (GetType())
        {
        case Type::Bool:
            return std::get<bool>(m_Data) ? 1 : 0;
        case Type::Int:
            return std::get<std::int64_t>(m_Data);
        case Type::UInt:
        {
            const std::uint64_t u = std::get<std::uint64_t>(m_Data);
            return u > std::uint64_t(max) ? max : std::int64_t(u);
        }
        case Type::Double:
        {
            const double d = std::get<double>(m_Data);
            if (std::isnan(d))
                return 0;
            if (d >= 9223372036854775808.0) // 2^63
                return max;
            if (d <= -9223372036854775808.0)
                return std::numeric_limits<std::int64_t>::min();
            return std::int64_t(d); // truncates toward zero
        }
        default:
            return 0;
        }
    }

    inline std::uint64_t Value::ToUInt64() const
    {
        switch (GetType())
        {
        case Type::Bool:
            return std::get<bool>(m_Data) ? 1 : 0;
        case Type::Int:
        {
            const std::int64_t i = std::get<std::int64_t>(m_Data);
            return i < 0 ? 0 : std::uint64_t(i);
        }
        case Type::UInt:
            return std::get<std::uint64_t>(m_Data);
        case Type::Double:
        {
            const double d = std::get<double>(m_Data);
            if (!(d > 0.0)) // negative, zero and NaN
                return 0;
            if (d >= 18446744073709551616.0) // 2^64
                return std::numeric_limits<std::uint64_t>::max();
            return std::uint64_t(d);
        }
        default:
            return 0;
        }
    }

    inline double Value::ToDouble() const
    {
        switch (GetType())
        {
        case Type::Bool:
            return std::get<bool>(m_Data) ? 1.0 : 0.0;
        case Type::Int:
            return double(std::get<std::int64_t>(m_Data));
        case Type::UInt:
            return double(std::get<std::uint64_t>(m_Data));
        case Type::Double:
            return std::get<double>(m_Data);
        default:
            return 0.0;
        }
    }
} // namespace Serialization

UTILITY_REFLECT_DECLARE(Serialization::Value::Type)
