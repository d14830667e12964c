#pragma once
// Builds a Serialization::Value tree from a stream of JSON events in RapidJSON's handler form
// (a reader's parse of text, or a walk over a parsed document). Finished values wait on one
// stack until their container ends, so each array and object is made with a single allocation
// and nothing recurses. A container opened deeper than MaxJsonDepth stops the build.
#include "Utility/Value.h"

#include <rapidjson/rapidjson.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Serialization
{
    class ValueBuilder
    {
    public:
        // Handler events; false stops the producer (only for nesting that is too deep).
        bool Null();
        bool Bool(bool value);
        bool Int(int value);
        bool Uint(unsigned value);
        bool Int64(std::int64_t value);
        bool Uint64(std::uint64_t value);
        bool Double(double value);
        bool RawNumber(const char* text, rapidjson::SizeType length, bool copy);
        bool String(const char* text, rapidjson::SizeType length, bool copy);
        bool Key(const char* text, rapidjson::SizeType length, bool copy);
        bool StartObject();
        bool EndObject(rapidjson::SizeType memberCount);
        bool StartArray();
        bool EndArray(rapidjson::SizeType elementCount);

        // True when the build stopped at a container nested deeper than MaxJsonDepth.
        bool TooDeep() const { return m_TooDeep; }
        // The finished root value; call once, after the last event of a complete value.
        Value TakeRoot();

    private:
        bool Push(Value&& value);
        bool Open();

        // Values with the key they go under (empty in arrays); an open container's own entry
        // sits below its members and takes the container when it ends.
        std::vector<Value::Object::value_type> m_Stack;
        std::string m_Key;
        unsigned m_Depth = 0;
        bool m_TooDeep = false;
    };
} // namespace Serialization
