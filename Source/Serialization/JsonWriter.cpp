#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Serialization/JsonWriter.h"

#include "Utility/Log.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <limits>
#include <type_traits>

static_assert(std::is_same_v<Serialization::MemoryJsonWriter, rapidjson::PrettyWriter<rapidjson::StringBuffer>>);
static_assert(std::is_same_v<Serialization::FileJsonWriter, rapidjson::PrettyWriter<rapidjson::FileWriteStream>>);

namespace Serialization
{
    namespace
    {
        template <class Writer> void Configure(Writer& writer)
        {
            writer.SetIndent(' ', 2);
            writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
            writer.SetMaxDecimalPlaces(7);
        }

        // Lengths pass to the writer as 32-bit counts.
        bool FitsSizeType(const std::string& text)
        {
            return text.size() <= std::numeric_limits<rapidjson::SizeType>::max();
        }

        template <class Writer> bool Write(const Value& value, Writer& writer)
        {
            if (value.IsValueless())
            {
                writer.Null();
                return false;
            }
            switch (value.GetType())
            {
            case Value::Type::Null:
                writer.Null();
                return true;
            case Value::Type::Bool:
                writer.Bool(value.ToBool());
                return true;
            case Value::Type::Int:
                writer.Int64(value.ToInt64());
                return true;
            case Value::Type::UInt:
                writer.Uint64(value.ToUInt64());
                return true;
            case Value::Type::Double:
            {
                const double number = value.ToDouble();
                if (!std::isfinite(number))
                {
                    // JSON has no such numbers; null keeps the document valid.
                    writer.Null();
                    Utility::LogError() << "Serialization::WriteValue"
                                        << "(): Cannot write " << (std::isnan(number) ? "NaN" : "an infinite number")
                                        << ", wrote null instead" << std::endl;
                    return false;
                }
                return writer.Double(number);
            }
            case Value::Type::String:
            {
                const std::string& text = value.GetString();
                if (!FitsSizeType(text))
                {
                    writer.Null();
                    return false;
                }
                return writer.String(text.data(), rapidjson::SizeType(text.size()));
            }
            case Value::Type::Object:
            {
                bool ok = true;
                writer.StartObject();
                for (const auto& [key, member] : value.GetObject())
                {
                    if (!FitsSizeType(key) || !writer.Key(key.data(), rapidjson::SizeType(key.size())))
                    {
                        ok = false;
                        break;
                    }
                    if (!Write(member, writer))
                    {
                        Utility::LogError() << "RapidJSON serialization of \"" << key << "\" failed" << std::endl;
                        ok = false;
                    }
                }
                writer.EndObject();
                return ok;
            }
            case Value::Type::Array:
            {
                bool ok = true;
                writer.StartArray();
                const Value::Array& array = value.GetArray();
                for (std::size_t i = 0; i < array.size(); ++i)
                {
                    if (!Write(array[i], writer))
                    {
                        Utility::LogError() << "RapidJSON serialization of [" << i << "] failed" << std::endl;
                        ok = false;
                    }
                }
                writer.EndArray();
                return ok;
            }
            }
            writer.Null();
            return false;
        }
    } // namespace

    void ConfigureJsonWriter(MemoryJsonWriter& writer) { Configure(writer); }
    void ConfigureJsonWriter(FileJsonWriter& writer) { Configure(writer); }

    bool WriteValue(const Value& value, MemoryJsonWriter& writer) { return Write(value, writer); }
    bool WriteValue(const Value& value, FileJsonWriter& writer) { return Write(value, writer); }

    std::string WriteValueToString(const Value& value, bool* ok)
    {
        rapidjson::StringBuffer buffer;
        MemoryJsonWriter writer(buffer);
        ConfigureJsonWriter(writer);
        const bool written = WriteValue(value, writer);
        if (ok)
            *ok = written;
        return std::string(buffer.GetString(), buffer.GetSize());
    }
} // namespace Serialization
