#pragma once
// Helpers for tests of the generic JSON form (header only: include it from test executables that
// link rc_serialization).
#include "Serialization/SerializeGeneric.h"
#include "Utility/Value.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <string>

namespace TestSupport
{
    // {"<key>": <generic form>} through the in-memory target, as the object writer nests it.
    template <class T> std::string KeyedGenericText(const char* key, const T& value)
    {
        rapidjson::StringBuffer buffer;
        Serialization::MemoryJsonWriter writer(buffer);
        Serialization::ConfigureJsonWriter(writer);
        writer.StartObject();
        Serialization::SerializeGeneric(key, value, writer);
        writer.EndObject();
        return buffer.GetString();
    }

    // Reads the member under key of a JSON text into target through T's record, as the level
    // loader does. Returns the conversion's result (0, 1 or 2), or -1 when the text does not parse.
    template <class T> int ReadGenericMember(const std::string& text, const char* key, T& target)
    {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
        if (document.HasParseError())
            return -1;
        const Serialization::Value tree(document);
        return Utility::TypeInfoOf<T>().GetTypeData().Deserialize(&target, tree.GetRequired(key));
    }
} // namespace TestSupport
