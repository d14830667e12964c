#pragma once
// Serialization::JsonOut: the one writer interface of the component JSON forms. The forms are
// written once against it; the two text targets (in-memory text and file output) each get a thin
// adapter, so no form is compiled twice.
//
// Every write is checked. A NaN or infinite number cannot be represented in JSON: it is written
// as null and reported with the game object, the component and the member it belongs to. Any
// other refused write is reported the same way. Ok() tells whether everything was written.
#include "Serialization/JsonWriter.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Graphics
{
    class Material;
}

namespace Serialization
{
    class JsonOut
    {
    public:
        virtual ~JsonOut() = default;

        // The adapters of the two targets; the writer must outlive the adapter.
        static std::unique_ptr<JsonOut> Over(MemoryJsonWriter& writer);
        static std::unique_ptr<JsonOut> Over(FileJsonWriter& writer);

        // Names used by the messages: the object and the component being written. Both texts
        // must stay alive while that component is written.
        void SetContext(std::string_view objectName, std::string_view component);

        void Key(std::string_view key);
        void Null();
        void Bool(bool value);
        void Int(std::int64_t value);
        void Uint(std::uint64_t value);
        void Number(double value);
        // The text up to its first zero byte.
        void String(std::string_view text);
        void Vec2(const glm::vec2& value);
        void Vec3(const glm::vec3& value);
        void Vec4(const glm::vec4& value);
        void StartObject();
        void EndObject();
        void StartArray();
        void EndArray();
        // The key and the generic form of a reflected value (SerializeGeneric.h: a value that
        // cannot be converted at all is written as null and reported there).
        void GenericMember(std::string_view key, const Utility::ReflectTypeInfo& type, const void* object);
        // The key "Material" and the material's own form.
        void MaterialMember(const Graphics::Material& material);

        // Key followed by the value.
        void MemberBool(std::string_view key, bool value)
        {
            Key(key);
            Bool(value);
        }
        void MemberInt(std::string_view key, std::int64_t value)
        {
            Key(key);
            Int(value);
        }
        void MemberUint(std::string_view key, std::uint64_t value)
        {
            Key(key);
            Uint(value);
        }
        void MemberNumber(std::string_view key, double value)
        {
            Key(key);
            Number(value);
        }
        void MemberString(std::string_view key, std::string_view text)
        {
            Key(key);
            String(text);
        }
        void MemberVec2(std::string_view key, const glm::vec2& value)
        {
            Key(key);
            Vec2(value);
        }
        void MemberVec3(std::string_view key, const glm::vec3& value)
        {
            Key(key);
            Vec3(value);
        }
        void MemberVec4(std::string_view key, const glm::vec4& value)
        {
            Key(key);
            Vec4(value);
        }

        // False once any write was refused or a number was replaced by null.
        bool Ok() const { return m_Ok; }

    protected:
        // The raw writer calls; each returns the writer's answer.
        virtual bool RawKey(std::string_view key) = 0;
        virtual bool RawNull() = 0;
        virtual bool RawBool(bool value) = 0;
        virtual bool RawInt(std::int64_t value) = 0;
        virtual bool RawUint(std::uint64_t value) = 0;
        virtual bool RawDouble(double value) = 0;
        virtual bool RawString(std::string_view text) = 0;
        virtual bool RawStartObject() = 0;
        virtual bool RawEndObject() = 0;
        virtual bool RawStartArray() = 0;
        virtual bool RawEndArray() = 0;
        virtual void RawGenericMember(std::string_view key, const Utility::ReflectTypeInfo& type,
                                      const void* object) = 0;

    private:
        void Check(bool written, std::string_view what);

        // Views: messages only name what is being written at that moment.
        std::string_view m_Object;
        std::string_view m_Component;
        std::string_view m_Key;
        bool m_Ok = true;
    };
} // namespace Serialization
