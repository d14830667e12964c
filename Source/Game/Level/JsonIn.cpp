/*
 * Checked readers over parsed JSON values for the component readers. Each reader either returns a
 * value of the requested type or throws through Fail, with a message that names the key and what
 * was found instead. The variants with a default fall back to it, or to an empty result, only when
 * the member is absent; a member of the wrong kind still throws. ReadMaterial goes through a cache
 * while a MaterialShareScope is alive: materials are keyed by a byte encoding of their exact JSON
 * form, so a repeated form is read only once. ReadContext::Warn logs a note that does not stop the
 * read.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/JsonIn.h"

#include "Graphics/Materials/Material.h"
#include "Graphics/Materials/MaterialSerializeFns.h"
#include "Utility/Log.h"
#include "Utility/LogCount.h"
#include "Utility/Value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace Serialization
{
    // Logs without throwing, so the read goes on; it names the object and the component, as the
    // error messages do.
    void ReadContext::Warn(std::string_view text) const
    {
        Utility::LogWarn() << "Serialization::DeserializeGameObject"
                           << "(): GameObject \"" << ObjectName << "\", component \"" << Component << "\": " << text
                           << std::endl;
    }

    // Gives nullopt for a non-object or a reader result of 2; any other result keeps the material,
    // including one that was only partly read.
    std::optional<Graphics::Material> ReadOptionalMaterial(const Value& value)
    {
        if (!value.IsObject())
            return std::nullopt;
        Graphics::Material material;
        // The material reader reports what it skips and never fails outright on an object.
        if (Graphics::DeserializeMaterial(material, value) == 2)
            return std::nullopt;
        return material;
    }

    namespace
    {
        // The materials of the outermost MaterialShareScope, by the exact form of their JSON.
        std::unordered_map<std::string, Graphics::Material>* s_SharedMaterials = nullptr;

        // Appends the raw bytes of value, so a std::uint64_t adds 8 bytes. Used for lengths and
        // numbers, so that neighbouring fields cannot run into each other.
        template <class T> void AppendBytes(std::string& key, const T& value)
        {
            key.append(reinterpret_cast<const char*>(&value), sizeof(value));
        }

        // A key equal for two values exactly when they have the same members in the same order,
        // the same texts byte for byte and the same numbers as parsed. Without recursion: a
        // material object may hold anything.
        std::string MaterialKey(const rapidjson::Value& root)
        {
            std::string key;
            std::vector<const rapidjson::Value*> stack{&root};
            while (!stack.empty())
            {
                const rapidjson::Value& value = *stack.back();
                stack.pop_back();
                // Each value starts with a type tag, so the text "1" and the number 1 give
                // different keys.
                key.push_back(char('0' + value.GetType()));
                switch (value.GetType())
                {
                case rapidjson::kStringType:
                    // The length comes before the bytes, which keeps ["ab","c"] distinct from
                    // ["a","bc"].
                    AppendBytes(key, value.GetStringLength());
                    key.append(value.GetString(), value.GetStringLength());
                    break;
                case rapidjson::kNumberType:
                    // The tag d, i or u keeps 1 and 1.0 apart. Int64 values are stored by their
                    // bit pattern, and the tag separates -1 from 18446744073709551615.
                    key.push_back(value.IsDouble() ? 'd' : value.IsInt64() ? 'i' : 'u');
                    if (value.IsDouble())
                        AppendBytes(key, value.GetDouble());
                    else
                        AppendBytes(key, value.IsInt64() ? std::uint64_t(value.GetInt64()) : value.GetUint64());
                    break;
                case rapidjson::kArrayType:
                    AppendBytes(key, value.Size());
                    // Pushed in reverse, so the first element is on top and gets encoded first.
                    for (auto element = value.End(); element != value.Begin();)
                        stack.push_back(--element);
                    break;
                case rapidjson::kObjectType:
                    AppendBytes(key, value.MemberCount());
                    // The value is pushed before the name, so each name is popped just before its
                    // value, and members are encoded in document order.
                    for (auto member = value.MemberEnd(); member != value.MemberBegin();)
                    {
                        --member;
                        stack.push_back(&member->value);
                        stack.push_back(&member->name);
                    }
                    break;
                // Null and the two booleans have distinct types in rapidjson, so the tag alone
                // tells them apart.
                default:
                    break;
                }
            }
            return key;
        }
    } // namespace

    // Only the outermost scope creates and installs the cache; a nested scope owns nothing and
    // leaves the outer cache in place.
    MaterialShareScope::MaterialShareScope()
    {
        if (s_SharedMaterials)
            return;
        m_Materials = std::make_unique<Materials>();
        s_SharedMaterials = m_Materials.get();
    }

    // Only the owning scope clears the global; m_Materials then frees the cache.
    MaterialShareScope::~MaterialShareScope()
    {
        if (m_Materials)
            s_SharedMaterials = nullptr;
    }

    // Throws when the value is not an object or cannot be read; under a scope, a repeated form
    // returns the cached copy.
    Graphics::Material ReadMaterial(const rapidjson::Value& value)
    {
        if (!value.IsObject())
            JsonIn::Fail("Material", "is not a material object");
        std::string key;
        if (s_SharedMaterials)
        {
            // The key is computed only when a cache exists to use it.
            key = MaterialKey(value);
            if (const auto found = s_SharedMaterials->find(key); found != s_SharedMaterials->end())
                return found->second;
        }
        // The thread's log message count is taken before the read, to tell whether the reader
        // reported anything.
        const std::uint64_t messages = Utility::ThreadLogMessageCount();
        std::optional<Graphics::Material> material = ReadOptionalMaterial(Value(value));
        if (!material)
            JsonIn::Fail("Material", "could not be read");
        // Only a read that logged nothing is cached, so a material whose reader reported a skipped
        // part is read again, and reported again, at every occurrence.
        if (s_SharedMaterials && Utility::ThreadLogMessageCount() == messages)
            s_SharedMaterials->emplace(std::move(key), *material);
        return std::move(*material);
    }

    namespace JsonIn
    {
        namespace
        {
            // The wording used in messages for the kind of value that was found.
            const char* KindName(const JsonValue& value)
            {
                switch (value.GetType())
                {
                case rapidjson::kNullType:
                    return "null";
                case rapidjson::kFalseType:
                case rapidjson::kTrueType:
                    return "a boolean";
                case rapidjson::kObjectType:
                    return "an object";
                case rapidjson::kArrayType:
                    return "an array";
                case rapidjson::kStringType:
                    return "a text";
                case rapidjson::kNumberType:
                    return "a number";
                }
                // Reached only for a type outside the cases listed above.
                return "a value";
            }

            // Builds messages such as "\"Scale\" is a text, not a number".
            [[noreturn]] void WrongKind(std::string_view what, std::string_view expected, const JsonValue& value)
            {
                Fail(what, std::string("is ") + KindName(value) + ", not " + std::string(expected));
            }

            // Reads the first N numbers into out, which must have room for N floats; extra
            // elements are ignored, so [1,2,3,4] read as a Vec3 gives (1,2,3).
            template <int N> void ReadFloats(const JsonValue& value, std::string_view what, float* out)
            {
                if (!value.IsArray())
                    WrongKind(what, "an array of " + std::to_string(N) + " numbers", value);
                // For example, [1,2] read as a Vec3 fails with "has 2 elements, needs 3".
                if (value.Size() < N)
                    Fail(what, "has " + std::to_string(value.Size()) + " elements, needs " + std::to_string(N));
                for (int i = 0; i < N; ++i)
                {
                    const JsonValue& element = value[rapidjson::SizeType(i)];
                    if (!element.IsNumber())
                        Fail(what, "element " + std::to_string(i) + " is " + KindName(element) + ", not a number");
                    // Number also refuses values that overflow a float.
                    out[i] = Number(element, what);
                }
            }

            // Throws "is missing" with the key when the member is absent.
            const JsonValue& Required(const JsonValue& object, std::string_view key)
            {
                const JsonValue* member = Find(object, key);
                if (!member)
                    Fail(key, "is missing");
                return *member;
            }
        } // namespace

        // Every reader error passes through here, with the message "\"key\" problem".
        void Fail(std::string_view key, std::string_view problem)
        {
            throw JsonReadError("\"" + std::string(key) + "\" " + std::string(problem));
        }

        Graphics::Material RequiredMaterial(const JsonValue& object)
        {
            return ReadMaterial(Required(object, "Material"));
        }

        // Returns the value, so a call can be used inline.
        const JsonValue& AsObject(const JsonValue& value, std::string_view what)
        {
            if (!value.IsObject())
                WrongKind(what, "an object", value);
            return value;
        }

        float Number(const JsonValue& value, std::string_view what)
        {
            if (!value.IsNumber())
                WrongKind(what, "a number", value);
            // The value is read as a double and then narrowed. 1e39 becomes infinity and is
            // refused, while 1e-50 rounds to zero and is accepted.
            const float number = static_cast<float>(value.GetDouble());
            if (!std::isfinite(number))
                Fail(what, "is outside the single-precision range");
            return number;
        }

        // IsInt holds only for integers within the 32-bit range. 3000000000 gets the range
        // message, while 1.5, and 2.0 (parsed as a double), get the wrong-kind message.
        std::int32_t Int(const JsonValue& value, std::string_view what)
        {
            if (value.IsInt())
                return value.GetInt();
            if (value.IsNumber() && !value.IsDouble())
                Fail(what, "is outside the 32-bit integer range");
            WrongKind(what, "an integer", value);
        }

        // -1 is an integer but not an unsigned one, so it gets the range message rather than the
        // wrong-kind one.
        std::uint32_t Uint(const JsonValue& value, std::string_view what)
        {
            if (value.IsUint())
                return value.GetUint();
            if (value.IsNumber() && !value.IsDouble())
                Fail(what, "is outside the unsigned 32-bit integer range");
            WrongKind(what, "an unsigned integer", value);
        }

        std::string String(const JsonValue& value, std::string_view what)
        {
            if (!value.IsString())
                WrongKind(what, "a text", value);
            const char* text = value.GetString();
            const std::size_t length = value.GetStringLength();
            const void* nul = std::memchr(text, '\0', length);
            return std::string(text, nul ? std::size_t(static_cast<const char*>(nul) - text) : length);
        }

        // ReadFloats writes through &v.x into the vector's x and y components.
        glm::vec2 Vec2(const JsonValue& value, std::string_view what)
        {
            glm::vec2 v;
            ReadFloats<2>(value, what, &v.x);
            return v;
        }
        glm::vec3 Vec3(const JsonValue& value, std::string_view what)
        {
            glm::vec3 v;
            ReadFloats<3>(value, what, &v.x);
            return v;
        }
        glm::vec4 Vec4(const JsonValue& value, std::string_view what)
        {
            glm::vec4 v;
            ReadFloats<4>(value, what, &v.x);
            return v;
        }

        // The default is used only when the member is missing; a member that is present but of the
        // wrong kind still throws.
        float Number(const JsonValue& object, std::string_view key, float absent)
        {
            const JsonValue* member = Find(object, key);
            return member ? Number(*member, key) : absent;
        }
        std::int32_t Int(const JsonValue& object, std::string_view key, std::int32_t absent)
        {
            const JsonValue* member = Find(object, key);
            return member ? Int(*member, key) : absent;
        }
        std::uint32_t Uint(const JsonValue& object, std::string_view key, std::uint32_t absent)
        {
            const JsonValue* member = Find(object, key);
            return member ? Uint(*member, key) : absent;
        }
        std::string RequiredString(const JsonValue& object, std::string_view key)
        {
            return String(Required(object, key), key);
        }
        glm::vec2 RequiredVec2(const JsonValue& object, std::string_view key)
        {
            return Vec2(Required(object, key), key);
        }
        glm::vec3 RequiredVec3(const JsonValue& object, std::string_view key)
        {
            return Vec3(Required(object, key), key);
        }
        glm::vec4 RequiredVec4(const JsonValue& object, std::string_view key)
        {
            return Vec4(Required(object, key), key);
        }

        // Returns nullopt when the member is missing, so callers can tell an absent value from any
        // number.
        std::optional<float> OptionalNumber(const JsonValue& object, std::string_view key)
        {
            const JsonValue* member = Find(object, key);
            if (!member)
                return std::nullopt;
            return Number(*member, key);
        }
        // Null when the member is absent; otherwise the member, checked to be an array.
        const JsonValue* OptionalArray(const JsonValue& object, std::string_view key)
        {
            const JsonValue* member = Find(object, key);
            if (member && !member->IsArray())
                WrongKind(key, "an array", *member);
            return member;
        }
        const JsonValue* OptionalObject(const JsonValue& object, std::string_view key)
        {
            const JsonValue* member = Find(object, key);
            if (member && !member->IsObject())
                WrongKind(key, "an object", *member);
            return member;
        }
    } // namespace JsonIn

    // These wrappers have no key to report, so their messages name the value "vec2", "vec3" or
    // "vec4".
    glm::vec2 ReadGlmVec2(const rapidjson::Value& value) { return JsonIn::Vec2(value, "vec2"); }
    glm::vec3 ReadGlmVec3(const rapidjson::Value& value) { return JsonIn::Vec3(value, "vec3"); }
    glm::vec4 ReadGlmVec4(const rapidjson::Value& value) { return JsonIn::Vec4(value, "vec4"); }
} // namespace Serialization
