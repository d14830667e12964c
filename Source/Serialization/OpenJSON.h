#pragma once
// Opening JSON files: levels, prefabs and configurations may carry // and /* */ comments.
#include <rapidjson/fwd.h>

#include <string>

namespace Serialization
{
    // Parses the file into the document. A file that cannot be opened or does not parse gives a
    // warning (for a parse error with RapidJSON's message and the byte offset) and false, and
    // leaves the document as it was. Objects and arrays nested deeper than MaxJsonDepth
    // (Value.h) are a parse error; the parse itself does not recurse.
    bool OpenJSON(const std::string& path, rapidjson::Document& document);
} // namespace Serialization
