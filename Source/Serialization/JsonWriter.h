#pragma once
// JSON text output: the two writer targets every producer uses, their settings, and the writer
// of Serialization::Value trees.
//
// Settings (ConfigureJsonWriter): two-space indent, arrays on one line ("[1.5, -2.0]"), at most
// 7 decimals (further digits dropped, trailing zeros removed, at least one digit after the point).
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

    // The value as pretty JSON text with the settings above; ok (when given) receives the result.
    std::string WriteValueToString(const Value& value, bool* ok = nullptr);
} // namespace Serialization
