/*
 * Writes a reflected object as JSON, either as a key and value inside an object the caller opened
 * or as a bare value. The object is first converted through its type record into a Value, and
 * WriteValue then writes that Value. The templated Keyed and ValueOnly do the work, and the four
 * overloads instantiate them for the memory and file writers. Convert's result picks the path: 0
 * writes the value and 2 means there is nothing to write. Any other non-zero result is logged, but
 * the partial value is still written.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Serialization/SerializeGeneric.h"

#include "Utility/Log.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace Serialization
{
    namespace
    {
        // Converts; reports a non-zero result. Returns the conversion's result.
        int Convert(const Utility::ReflectTypeInfo& type, const void* object, Value& value)
        {
            // A result of 2 is what the callers below treat as nothing converted.
            const int result = type.GetTypeData().Serialize(object, value);
            if (result != 0)
                Utility::LogError() << "Serialization::SerializeGeneric"
                                    << "(): Value serialization of \"" << type.TypeName << "\" failed" << std::endl;
            return result;
        }

        template <class Writer>
        bool WriteConverted(const Utility::ReflectTypeInfo& type, const Value& value, Writer& writer)
        {
            if (WriteValue(value, writer))
                return true;
            Utility::LogError() << "Serialization::SerializeGeneric"
                                << "(): RapidJSON serialization of \"" << type.TypeName << "\" failed" << std::endl;
            return false;
        }

        template <class Writer>
        void Keyed(std::string_view key, const Utility::ReflectTypeInfo& type, const void* object, Writer& writer)
        {
            writer.Key(key.data(), rapidjson::SizeType(key.size()));
            Value value;
            // The key has already been written, so something must follow it even when nothing
            // converted. Other failures fall through and write whatever was converted.
            if (Convert(type, object, value) == 2)
            {
                writer.Null(); // the key written above needs a value
                return;
            }
            // A failed write is logged inside WriteConverted. The keyed form returns nothing, so
            // its caller cannot see the failure.
            WriteConverted(type, value, writer);
        }

        template <class Writer> bool ValueOnly(const Utility::ReflectTypeInfo& type, const void* object, Writer& writer)
        {
            Value value;
            // Nothing has been written yet, so the caller can still put its own value after its
            // key.
            if (Convert(type, object, value) == 2)
                return false;
            return WriteConverted(type, value, writer);
        }
    } // namespace

    void SerializeGenericKeyed(std::string_view key, const Utility::ReflectTypeInfo& type, const void* object,
                               MemoryJsonWriter& writer)
    {
        Keyed(key, type, object, writer);
    }
    void SerializeGenericKeyed(std::string_view key, const Utility::ReflectTypeInfo& type, const void* object,
                               FileJsonWriter& writer)
    {
        Keyed(key, type, object, writer);
    }
    bool SerializeGenericValue(const Utility::ReflectTypeInfo& type, const void* object, MemoryJsonWriter& writer)
    {
        return ValueOnly(type, object, writer);
    }
    bool SerializeGenericValue(const Utility::ReflectTypeInfo& type, const void* object, FileJsonWriter& writer)
    {
        return ValueOnly(type, object, writer);
    }
} // namespace Serialization
