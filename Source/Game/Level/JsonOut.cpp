/*
 * Every public write calls a virtual Raw step on the adapter and passes its answer to Check. On
 * failure, Check logs the object, component and member last set by SetContext and Key, and clears
 * the ok flag. WriterOut is the single adapter template; the two Over overloads instantiate it for
 * the memory writer and the file writer, and it forwards each raw call to the wrapped writer.
 * Vectors become arrays of separately checked numbers. Generic members go straight to
 * SerializeGenericKeyed and do their own reporting.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/JsonOut.h"

#include "Graphics/Materials/Material.h"
#include "Serialization/SerializeGeneric.h"
#include "Utility/Log.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Serialization
{
    namespace
    {
        // Holds only a reference, so the writer given to Over must outlive the adapter.
        template <class Writer> class WriterOut final : public JsonOut
        {
        public:
            explicit WriterOut(Writer& writer) : m_Writer(writer) {}

        protected:
            bool RawKey(std::string_view key) override
            {
                // rapidjson takes lengths as SizeType, so a key longer than that type can hold is
                // refused without writing anything, and Check reports it.
                return key.size() <= std::numeric_limits<rapidjson::SizeType>::max() &&
                       m_Writer.Key(key.data(), rapidjson::SizeType(key.size()));
            }
            bool RawNull() override { return m_Writer.Null(); }
            bool RawBool(bool value) override { return m_Writer.Bool(value); }
            bool RawInt(std::int64_t value) override { return m_Writer.Int64(value); }
            bool RawUint(std::uint64_t value) override { return m_Writer.Uint64(value); }
            bool RawDouble(double value) override { return WriteNumber(value, m_Writer); }
            bool RawString(std::string_view text) override
            {
                // A text too long for SizeType is replaced by null so the pending key still gets a
                // value, and the false result makes Check report it.
                if (text.size() > std::numeric_limits<rapidjson::SizeType>::max())
                {
                    m_Writer.Null();
                    return false;
                }
                return m_Writer.String(text.data(), rapidjson::SizeType(text.size()));
            }
            bool RawStartObject() override { return m_Writer.StartObject(); }
            bool RawEndObject() override { return m_Writer.EndObject(); }
            bool RawStartArray() override { return m_Writer.StartArray(); }
            bool RawEndArray() override { return m_Writer.EndArray(); }
            void RawGenericMember(std::string_view key, const Utility::ReflectTypeInfo& type,
                                  const void* object) override
            {
                // This path writes the key and value itself and never goes through Check, so its
                // failures do not change Ok().
                SerializeGenericKeyed(key, type, object, m_Writer);
            }

        private:
            Writer& m_Writer;
        };
    } // namespace

    std::unique_ptr<JsonOut> JsonOut::Over(MemoryJsonWriter& writer)
    {
        return std::make_unique<WriterOut<MemoryJsonWriter>>(writer);
    }
    std::unique_ptr<JsonOut> JsonOut::Over(FileJsonWriter& writer)
    {
        return std::make_unique<WriterOut<FileJsonWriter>>(writer);
    }

    void JsonOut::SetContext(std::string_view objectName, std::string_view component)
    {
        m_Object = objectName;
        m_Component = component;
        // Clearing the key means a failure before the first Key of this component names an empty
        // member rather than the last member of the previous component.
        m_Key = {};
    }

    void JsonOut::Check(bool written, std::string_view what)
    {
        if (written)
            return;
        // Nothing sets the flag back to true, so one failure marks the whole output of this
        // adapter as incomplete.
        m_Ok = false;
        Utility::LogError() << "Serialization::SerializeGameObject"
                            << "(): " << what << " in member \"" << m_Key << "\" of \"" << m_Component
                            << "\" on GameObject \"" << m_Object << "\"" << std::endl;
    }

    void JsonOut::Key(std::string_view key)
    {
        // The key is stored before it is written so that a refused key names itself in the
        // message.
        m_Key = key;
        Check(RawKey(key), "Cannot write the key");
    }
    void JsonOut::Null() { Check(RawNull(), "Cannot write null"); }
    void JsonOut::Bool(bool value) { Check(RawBool(value), "Cannot write a boolean"); }
    void JsonOut::Int(std::int64_t value) { Check(RawInt(value), "Cannot write an integer"); }
    void JsonOut::Uint(std::uint64_t value) { Check(RawUint(value), "Cannot write an unsigned integer"); }
    void JsonOut::Number(double value)
    {
        // For example, Number(NAN) writes null in its place, logs "Cannot write NaN, wrote null
        // instead" and makes Ok() false.
        if (!std::isfinite(value))
        {
            // JSON has no such numbers; null keeps the document valid.
            RawNull();
            Check(false, std::isnan(value) ? "Cannot write NaN, wrote null instead"
                                           : "Cannot write an infinite number, wrote null instead");
            return;
        }
        Check(RawDouble(value), "Cannot write a number");
    }
    void JsonOut::String(std::string_view text)
    {
        // Stops the text at the first zero byte: "ab\0cd" is written as "ab".
        const void* nul = std::memchr(text.data(), '\0', text.size());
        if (nul)
            text = text.substr(0, std::size_t(static_cast<const char*>(nul) - text.data()));
        Check(RawString(text), "Cannot write a text");
    }
    void JsonOut::Vec2(const glm::vec2& value)
    {
        // Each component goes through Number, so a NaN in y alone writes [x, null] and reports
        // once.
        StartArray();
        Number(value.x);
        Number(value.y);
        EndArray();
    }
    void JsonOut::Vec3(const glm::vec3& value)
    {
        StartArray();
        Number(value.x);
        Number(value.y);
        Number(value.z);
        EndArray();
    }
    void JsonOut::Vec4(const glm::vec4& value)
    {
        StartArray();
        Number(value.x);
        Number(value.y);
        Number(value.z);
        Number(value.w);
        EndArray();
    }
    void JsonOut::StartObject() { Check(RawStartObject(), "Cannot open an object"); }
    void JsonOut::EndObject() { Check(RawEndObject(), "Cannot close an object"); }
    void JsonOut::StartArray() { Check(RawStartArray(), "Cannot open an array"); }
    void JsonOut::EndArray() { Check(RawEndArray(), "Cannot close an array"); }
    void JsonOut::MaterialMember(const Graphics::Material& material)
    {
        // The material is written through its reflected type info, so its form is whatever the
        // generic serializer makes of it.
        GenericMember("Material", Utility::TypeInfoOf<Graphics::Material>(), &material);
    }

    void JsonOut::GenericMember(std::string_view key, const Utility::ReflectTypeInfo& type, const void* object)
    {
        // Stored so that failures of the writes that follow, up to the next Key, name this member.
        m_Key = key;
        RawGenericMember(key, type, object);
    }
} // namespace Serialization
