#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Value.h"

#include "Utility/ReflectBuilders.h"

#include <rapidjson/document.h>

#include <cstring>
#include <string_view>
#include <vector>

UTILITY_REFLECT_ENUM(Serialization::Value::Type, "Value::Type", "enum Serialization::Value::Type", {"Null", 0},
                     {"Bool", 1}, {"Int", 2}, {"UInt", 3}, {"Double", 4}, {"String", 5}, {"Object", 6}, {"Array", 7})

namespace Serialization
{
    namespace
    {
        // Text up to its first NUL: documents hand out C strings.
        std::string_view UpToNul(const rapidjson::Value& text)
        {
            const char* begin = text.GetString();
            const void* nul = std::memchr(begin, '\0', text.GetStringLength());
            return std::string_view(begin,
                                    nul ? std::size_t(static_cast<const char*>(nul) - begin) : text.GetStringLength());
        }

        // A container being filled: its children are made in place (room for all of them is
        // reserved first, so their addresses hold) and an object's members are put in key order
        // when the last one is done.
        struct Frame
        {
            const rapidjson::Value* Json;
            Value* Target;
            rapidjson::SizeType Next = 0;
            std::vector<Value::Object::value_type> Members; // objects only, in document order
        };

        // A scalar is stored in target; a container is opened on the stack and filled later.
        // Checks run in this order: boolean, floating-point, signed, unsigned, so non-negative
        // integers that fit 64 signed bits are Int and only 2^63 .. 2^64-1 become UInt.
        // False when a container would be nested deeper than MaxJsonDepth.
        bool Start(const rapidjson::Value& json, Value& target, std::vector<Frame>& open)
        {
            if (json.IsObject() || json.IsArray())
            {
                if (open.size() >= MaxJsonDepth)
                    return false;
                Frame& frame = open.emplace_back(Frame{&json, &target, 0, {}});
                if (json.IsObject())
                    frame.Members.reserve(json.MemberCount());
                else
                    target.MakeArray().reserve(json.Size());
            }
            else if (json.IsBool())
                target = Value(json.GetBool());
            else if (json.IsDouble())
                target = Value(json.GetDouble());
            else if (json.IsInt64())
                target = Value(json.GetInt64());
            else if (json.IsUint64())
                target = Value(json.GetUint64());
            else if (json.IsString())
                target = UpToNul(json);
            else if (!json.IsNull())
                Utility::LogError() << "Serialization::Value::Value"
                                    << "(): Encountered unknown rapidjson value type" << std::endl;
            return true;
        }
    } // namespace

    // Depth first with a stack of open containers in place of recursion.
    Value::Value(const rapidjson::Value& json)
    {
        std::vector<Frame> open;
        bool fits = Start(json, *this, open);
        while (fits && !open.empty())
        {
            Frame& frame = open.back();
            const rapidjson::Value& container = *frame.Json;
            if (container.IsObject())
            {
                if (frame.Next == container.MemberCount())
                {
                    *frame.Target = Value(Object::FromMembers(std::move(frame.Members)));
                    open.pop_back();
                    continue;
                }
                const auto& member = container.MemberBegin()[frame.Next++];
                Value& child = frame.Members.emplace_back(UpToNul(member.name), Value()).second;
                fits = Start(member.value, child, open); // frame is not used after this
            }
            else
            {
                if (frame.Next == container.Size())
                {
                    open.pop_back();
                    continue;
                }
                Value& child = frame.Target->GetArray().emplace_back();
                fits = Start(container[frame.Next++], child, open);
            }
        }
        if (fits)
            return;
        // The unfinished containers hold their members in separate frames, so dropping the
        // stack destroys nothing deeper than one level at a time.
        open.clear();
        *this = Value();
        Utility::LogError() << "Serialization::Value::Value"
                            << "(): JSON value nested deeper than " << MaxJsonDepth << " levels, read as null"
                            << std::endl;
    }
} // namespace Serialization
