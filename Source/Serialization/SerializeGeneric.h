#pragma once
// The generic JSON form of a reflected value: converted through its record into a Value tree,
// then written with WriteValue. Used for components and values without a hand-written writer.
//
//   SerializeGeneric("Bomb", bomb, writer);          // keyed: inside an object the caller opened
//   bool ok = SerializeGeneric(stats, writer);       // value only: after a key the caller wrote
//
// Conversion problems are reported as
//   "Serialization::SerializeGeneric(): Value serialization of "<type name>" failed"
// and a partial value is still written. When nothing could be converted the keyed form writes
// null after the key (the document stays valid) and the value-only form writes nothing and
// returns false, so the caller decides what goes there.
#include "Serialization/JsonWriter.h"
#include "Utility/ReflectTypeInfo.h"

#include <string_view>

namespace Serialization
{
    void SerializeGenericKeyed(std::string_view key, const Utility::ReflectTypeInfo& type, const void* object,
                               MemoryJsonWriter& writer);
    void SerializeGenericKeyed(std::string_view key, const Utility::ReflectTypeInfo& type, const void* object,
                               FileJsonWriter& writer);
    bool SerializeGenericValue(const Utility::ReflectTypeInfo& type, const void* object, MemoryJsonWriter& writer);
    bool SerializeGenericValue(const Utility::ReflectTypeInfo& type, const void* object, FileJsonWriter& writer);

    template <class T, class Writer> void SerializeGeneric(std::string_view key, const T& value, Writer& writer)
    {
        SerializeGenericKeyed(key, Utility::TypeInfoOf<T>(), &value, writer);
    }

    template <class T, class Writer> bool SerializeGeneric(const T& value, Writer& writer)
    {
        return SerializeGenericValue(Utility::TypeInfoOf<T>(), &value, writer);
    }
} // namespace Serialization
