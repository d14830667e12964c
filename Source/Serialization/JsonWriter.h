#pragma once
// JSON text output: the two writer targets every producer uses, their settings, and the writer
// of Serialization::Value trees.
//
// Settings (ConfigureJsonWriter): two-space indent, arrays on one line ("[1.5, -2.0]"), numbers
// with at most 7 decimals (NumberText). Every number goes through WriteNumber, never the writer's
// own Double, which would cut the decimals off instead of rounding them.
// Writers are created, used and dropped by one producer at a time on the saving thread.
#include "Utility/Value.h"

#include <rapidjson/fwd.h>

#include <string>

namespace Serialization
{
    // In-memory text (editor clipboard, snapshots) and buffered file output (levels, prefabs).
    using MemoryJsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer, rapidjson::UTF8<char>,
                                                     rapidjson::UTF8<char>, rapidjson::CrtAllocator, 0>;
    using FileJsonWriter = rapidjson::PrettyWriter<rapidjson::FileWriteStream, rapidjson::UTF8<char>,
                                                   rapidjson::UTF8<char>, rapidjson::CrtAllocator, 0>;

    void ConfigureJsonWriter(MemoryJsonWriter& writer);
    void ConfigureJsonWriter(FileJsonWriter& writer);

    // Appends the value at the writer's position (root, array element or after a key). Objects
    // list their members in key order. Returns true when every part was written. A part that
    // cannot be written (a NaN or infinite number, a value left without alternative) is written
    // as null so the text stays valid JSON, and each enclosing member or element reports
    // "RapidJSON serialization of ..." innermost first; the remaining parts are still written.
    bool WriteValue(const Value& value, MemoryJsonWriter& writer);
    bool WriteValue(const Value& value, FileJsonWriter& writer);

    // The text of a finite number: the shortest decimal that reads back as the same number when
    // it needs at most 7 decimals, otherwise the number rounded to the nearest 7-decimal text.
    // A number that a float holds exactly counts as that float, so a widened float 0.22f is
    // "0.22". Trailing zeros are dropped but one digit follows the point ("3.0"); from 1e21 on
    // the exponent form is used ("1.5e21"). So a float written, read back and written again gives
    // the same text.
    std::string NumberText(double value);
    // Writes a finite number as NumberText; false (nothing written) for NaN and infinities.
    bool WriteNumber(double value, MemoryJsonWriter& writer);
    bool WriteNumber(double value, FileJsonWriter& writer);

    // The value as pretty JSON text with the settings above; ok (when given) receives the result.
    std::string WriteValueToString(const Value& value, bool* ok = nullptr);
} // namespace Serialization
