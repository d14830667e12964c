#pragma once
// Serialization::Value: the owned JSON tree between reflected objects and JSON text.
// Reflected types write into and read from a Value; the Value writers turn a tree into JSON text
// (JsonWriter.h) and a parsed RapidJSON value becomes a tree through the converting constructor.
// Objects keep their members ordered by byte-wise key comparison, so a tree written back lists
// its members in key order, never in insertion order.
//
// It lives with the reflection records (Utility) that convert through it; the JSON text readers
// and writers above build on it.
#include "Utility/Log.h"
#include "Utility/ReflectTypeInfo.h"

#include <rapidjson/fwd.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Serialization
{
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
        using Object = std::map<std::string, Value, KeyLess>;
        using Array = std::vector<Value>;

        Value() = default;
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
        // Builds a tree from a parsed RapidJSON value (Value.cpp, serialization library).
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
        Value& operator[](std::string_view key)
        {
            Object& object = GetObject();
            auto it = object.find(key);
            if (it == object.end())
                it = object.emplace(std::string(key), Value()).first;
            return it->second;
        }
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
