#pragma once
// Opening JSON files: levels, prefabs and configurations may carry // and /* */ comments.
#include <rapidjson/fwd.h>

#include <string>
#include <string_view>

namespace Serialization
{
    // Parses the file into the document. A file that cannot be opened or does not parse gives a
    // warning (for a parse error with RapidJSON's message and the byte offset) and false, and
    // leaves the document as it was. Objects and arrays nested deeper than MaxJsonDepth
    // (Value.h) are a parse error; the parse itself does not recurse.
    bool OpenJSON(const std::string& path, rapidjson::Document& document);
    // The same parse of text held in memory (the editor's snapshots and clipboard), without a
    // report: false when it does not parse, the document then as it was.
    bool ParseJSONText(std::string_view text, rapidjson::Document& document);
} // namespace Serialization
