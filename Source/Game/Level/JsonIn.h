#pragma once
// Serialization::JsonIn: checked reading of the hand-written component forms from a parsed
// document. Members are found by key. The text is never trusted: a required member that is
// missing, a member of the wrong JSON type, an integer out of range or an array shorter than its
// form raises JsonReadError naming the member; the object reader reports it with the object and
// the component and skips that component. The kinds:
//   number   any JSON number, to float; absent 0
//   integer  a JSON integer that fits 32 bits; absent 0
//   boolean  true only for JSON true; anything else (absent, 1, "true") is false, silently
//   text     a string up to its first zero byte; required
//   vec2..4  an array of at least 2, 3 or 4 numbers, the first ones taken; required
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Graphics
{
    class Material;
}

namespace Serialization
{
    class Value;

    class JsonReadError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Names used by the messages of one component's read, and its warnings.
    struct ReadContext
    {
        std::string_view ObjectName;
        std::string_view Component;
        // One warning line naming the object and the component.
        void Warn(std::string_view text) const;
    };

    namespace JsonIn
    {
        using JsonValue = rapidjson::Value;

        [[noreturn]] void Fail(std::string_view key, std::string_view problem);

        // The member, or null when absent. The value must be an object (checked by the caller).
        inline const JsonValue* Find(const JsonValue& object, std::string_view key)
        {
            const auto it =
                object.FindMember(JsonValue(rapidjson::StringRef(key.data(), rapidjson::SizeType(key.size()))));
            return it == object.MemberEnd() ? nullptr : &it->value;
        }
        inline bool Has(const JsonValue& object, std::string_view key) { return Find(object, key) != nullptr; }
        // A member name against a key known when compiling: the comparison of a fixed length
        // compiles to a few instructions, where the general one calls the library.
        template <std::size_t N> bool IsKey(std::string_view name, const char (&key)[N])
        {
            return name.size() == N - 1 && std::memcmp(name.data(), key, N - 1) == 0;
        }

        // The value as an object; raises for anything else. what names it in the message.
        const JsonValue& AsObject(const JsonValue& value, std::string_view what);

        float Number(const JsonValue& value, std::string_view what);
        std::int32_t Int(const JsonValue& value, std::string_view what);
        std::uint32_t Uint(const JsonValue& value, std::string_view what);
        std::string String(const JsonValue& value, std::string_view what);
        glm::vec2 Vec2(const JsonValue& value, std::string_view what);
        glm::vec3 Vec3(const JsonValue& value, std::string_view what);
        glm::vec4 Vec4(const JsonValue& value, std::string_view what);

        // Members of an object, by the kinds above.
        float Number(const JsonValue& object, std::string_view key, float absent);
        inline float Number0(const JsonValue& object, std::string_view key) { return Number(object, key, 0.0f); }
        std::int32_t Int(const JsonValue& object, std::string_view key, std::int32_t absent);
        std::uint32_t Uint(const JsonValue& object, std::string_view key, std::uint32_t absent);
        inline bool Bool(const JsonValue& object, std::string_view key)
        {
            const JsonValue* member = Find(object, key);
            return member && member->IsTrue();
        }
        std::string RequiredString(const JsonValue& object, std::string_view key);
        glm::vec2 RequiredVec2(const JsonValue& object, std::string_view key);
        glm::vec3 RequiredVec3(const JsonValue& object, std::string_view key);
        glm::vec4 RequiredVec4(const JsonValue& object, std::string_view key);
        // Present members only; absent gives nullopt.
        std::optional<float> OptionalNumber(const JsonValue& object, std::string_view key);
        // The array member; null when absent, raises when present and not an array.
        const JsonValue* OptionalArray(const JsonValue& object, std::string_view key);
        // The object member; null when absent, raises when present and not an object.
        const JsonValue* OptionalObject(const JsonValue& object, std::string_view key);
        // The material in the member "Material" of the object (the material's own form); raises
        // when it is missing or not an object. Unknown or unreadable parameters inside it are
        // reported by the material reader and skipped.
        Graphics::Material RequiredMaterial(const JsonValue& object);
    } // namespace JsonIn

    // While one lives, identical material objects read by ReadMaterial give copies of the
    // material made for the first of them (its textures requested once), as long as that read
    // reported nothing; a read that reports is done again each time, so every report stays.
    // Scopes nest (the outermost one holds the materials). Main thread only.
    class MaterialShareScope
    {
    public:
        MaterialShareScope();
        ~MaterialShareScope();
        MaterialShareScope(const MaterialShareScope&) = delete;
        MaterialShareScope& operator=(const MaterialShareScope&) = delete;

    private:
        using Materials = std::unordered_map<std::string, Graphics::Material>;
        // Only the outermost scope holds the map.
        std::unique_ptr<Materials> m_Materials;
    };

    // The default material with the value's parameters applied; none when the value is not a
    // material object.
    std::optional<Graphics::Material> ReadOptionalMaterial(const Value& value);
    // The material form given as parsed JSON; raises JsonReadError ("Material" ...) when it is
    // not a material object.
    Graphics::Material ReadMaterial(const rapidjson::Value& value);

    // The reading helpers of other readers under their usual names.
    glm::vec2 ReadGlmVec2(const rapidjson::Value& value);
    glm::vec3 ReadGlmVec3(const rapidjson::Value& value);
    glm::vec4 ReadGlmVec4(const rapidjson::Value& value);
} // namespace Serialization
