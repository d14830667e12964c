#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Value.h"

#include "Utility/ReflectBuilders.h"

#include <rapidjson/document.h>

UTILITY_REFLECT_ENUM(Serialization::Value::Type, "Value::Type", "enum Serialization::Value::Type", {"Null", 0},
                     {"Bool", 1}, {"Int", 2}, {"UInt", 3}, {"Double", 4}, {"String", 5}, {"Object", 6}, {"Array", 7})

namespace Serialization
{
    // Checks run in this order: boolean, floating-point, signed, unsigned, so non-negative
    // integers that fit 64 signed bits are Int and only 2^63 .. 2^64-1 become UInt.
    Value::Value(const rapidjson::Value& json)
    {
        if (json.IsBool())
            m_Data.emplace<bool>(json.GetBool());
        else if (json.IsDouble())
            m_Data.emplace<double>(json.GetDouble());
        else if (json.IsInt64())
            m_Data.emplace<std::int64_t>(json.GetInt64());
        else if (json.IsUint64())
            m_Data.emplace<std::uint64_t>(json.GetUint64());
        else if (json.IsString())
            m_Data.emplace<std::string>(json.GetString()); // text up to the first NUL
        else if (json.IsNull())
            return;
        else if (json.IsArray())
        {
            Array& array = m_Data.emplace<Array>();
            array.reserve(json.Size());
            for (const rapidjson::Value& element : json.GetArray())
                array.emplace_back(element);
        }
        else if (json.IsObject())
        {
            Object& object = m_Data.emplace<Object>();
            // try_emplace keeps the first of repeated names.
            for (const auto& member : json.GetObject())
                object.try_emplace(std::string(member.name.GetString()), member.value);
        }
        else
        {
            Utility::LogError() << "Serialization::Value::Value"
                                << "(): Encountered unknown rapidjson value type" << std::endl;
        }
    }
} // namespace Serialization
