/*
 * Writes Value trees and numbers as JSON text through RapidJSON PrettyWriter on either a string
 * buffer or a file stream. Each public overload pair forwards to one template, so both targets
 * share the same code. Write walks the tree recursively and sends every finite double through
 * WriteNumberTo, NumberText and FormatShortest, which chooses shortest fixed text, 7-decimal
 * rounding or exponent form. A failing part becomes null and the walk goes on, so the brackets
 * stay balanced. WriteValueToString configures a writer on a StringBuffer, then writes into it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Serialization/JsonWriter.h"

#include "Utility/Log.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

static_assert(std::is_same_v<Serialization::MemoryJsonWriter, rapidjson::PrettyWriter<rapidjson::StringBuffer>>);
// The header spells out every template argument for use with forward declarations; these checks
// confirm they name the same types as RapidJSON's defaults.
static_assert(std::is_same_v<Serialization::FileJsonWriter, rapidjson::PrettyWriter<rapidjson::FileWriteStream>>);

namespace Serialization
{
    namespace
    {
        template <class Writer> void Configure(Writer& writer)
        {
            writer.SetIndent(' ', 2);
            // Keeps each array's elements on one line while objects still break per member.
            writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
            // For a producer that calls the writer's own Double (which cuts the digits off);
            // every number written here goes through WriteNumber, which rounds.
            writer.SetMaxDecimalPlaces(7);
        }

        constexpr int MaxDecimals = 7;
        // From 10^21 on numbers are written in the exponent form, as JSON writers commonly do.
        constexpr int FirstExponentForm = 21;

        // The number of significant digits and the decimal exponent of the shortest text that
        // reads back as the value (d.ddd times 10 to the exponent).
        struct Shortest
        {
            int Digits = 0;
            int Exponent = 0;
        };

        template <class T> Shortest ShortestOf(T value, char* text, char* textEnd, const char** mantissaEnd)
        {
            // Scientific to_chars without a precision gives the shortest text that reads back
            // exactly, such as "2.2e-01" for 0.22f. The digits before 'e' are counted and the
            // exponent is parsed after it.
            const char* end = std::to_chars(text, textEnd, value, std::chars_format::scientific).ptr;
            Shortest shortest;
            const char* p = text;
            for (; p != end && *p != 'e'; ++p)
                if (*p >= '0' && *p <= '9')
                    ++shortest.Digits;
            *mantissaEnd = p;
            // "e+21" or "e-07": from_chars takes a minus sign but no plus sign.
            if (p != end)
                std::from_chars(p + (p[1] == '+' ? 2 : 1), end, shortest.Exponent);
            // For "2.2e-01": Digits 2, Exponent -1, and mantissaEnd points at 'e'.
            return shortest;
        }

        template <class T> std::string FormatShortest(T value)
        {
            char text[64];
            const char* mantissaEnd = nullptr;
            const Shortest shortest = ShortestOf(value, text, text + sizeof text, &mantissaEnd);
            // Exponent form: "1.5e+21" becomes "1.5" + "e" + "21", giving "1.5e21".
            if (shortest.Exponent >= FirstExponentForm)
                return std::string(text, std::size_t(mantissaEnd - text)) + "e" + std::to_string(shortest.Exponent);
            // Digits - 1 - Exponent is the count of decimals the shortest text needs: 0.22f gives
            // 2 - 1 + 1 = 2, and 1e-8 gives 1 - 1 + 8 = 9, which exceeds 7.
            if (shortest.Digits - 1 - shortest.Exponent > MaxDecimals)
            {
                // Rounded to nearest from the exact binary value.
                char* end =
                    std::to_chars(text, text + sizeof text, double(value), std::chars_format::fixed, MaxDecimals).ptr;
                std::string rounded(text, end);
                // Drops trailing zeros but keeps one digit after the point: "0.1000000" becomes
                // "0.1" and 1e-8's "0.0000000" becomes "0.0".
                while (rounded.back() == '0' && rounded[rounded.size() - 2] != '.')
                    rounded.pop_back();
                return rounded;
            }
            // Fixed form without a precision keeps the shortest digits, so 0.22f gives "0.22" and
            // 3.0 gives "3".
            char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
            std::string fixed(text, end);
            if (fixed.find('.') == std::string::npos)
                fixed += ".0";
            return fixed;
        }

        template <class Writer> bool WriteNumberTo(double value, Writer& writer)
        {
            if (!std::isfinite(value))
                return false;
            const std::string text = NumberText(value);
            // RawValue puts the text into the output as it stands, so the writer's own Double
            // formatting never runs.
            return writer.RawValue(text.data(), text.size(), rapidjson::kNumberType);
        }

        // Lengths pass to the writer as 32-bit counts.
        bool FitsSizeType(const std::string& text)
        {
            return text.size() <= std::numeric_limits<rapidjson::SizeType>::max();
        }

        template <class Writer> bool Write(const Value& value, Writer& writer)
        {
            // A valueless Value still gets a null so the surrounding JSON stays well-formed, but
            // it counts as a failure.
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
                return WriteNumberTo(number, writer);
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
                    // A key that cannot be written ends the member loop, since a value without its
                    // key would break the object.
                    if (!FitsSizeType(key) || !writer.Key(key.data(), rapidjson::SizeType(key.size())))
                    {
                        ok = false;
                        break;
                    }
                    // A member value that fails was already written as null, so the loop goes on
                    // to the remaining members.
                    if (!Write(member, writer))
                    {
                        Utility::LogError() << "RapidJSON serialization of \"" << key << "\" failed" << std::endl;
                        ok = false;
                    }
                }
                // Always reached, so each StartObject is closed even after a failure.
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
            // Reached only for a type the switch does not list; it writes null and reports
            // failure.
            writer.Null();
            return false;
        }
    } // namespace

    void ConfigureJsonWriter(MemoryJsonWriter& writer) { Configure(writer); }
    void ConfigureJsonWriter(FileJsonWriter& writer) { Configure(writer); }

    std::string NumberText(double value)
    {
        // The range check comes first because converting a double beyond float's range to float is
        // undefined. 0.1 fails the round-trip and takes the double path, giving "0.1"; a widened
        // 0.22f passes and prints as "0.22".
        const bool isFloat =
            std::fabs(value) <= double(std::numeric_limits<float>::max()) && double(float(value)) == value;
        return isFloat ? FormatShortest(float(value)) : FormatShortest(value);
    }

    bool WriteNumber(double value, MemoryJsonWriter& writer) { return WriteNumberTo(value, writer); }
    bool WriteNumber(double value, FileJsonWriter& writer) { return WriteNumberTo(value, writer); }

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
        // The buffer holds the whole text once WriteValue returns; it is copied out even when
        // parts failed and were written as null.
        return std::string(buffer.GetString(), buffer.GetSize());
    }
} // namespace Serialization
