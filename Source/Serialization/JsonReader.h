#pragma once
// JSON text into Value trees without a RapidJSON document: the editor's clipboard, snapshots and
// any text that only the reflection reads. Files that the loaders walk themselves go through
// OpenJSON instead.
#include "Utility/Value.h"

#include <string_view>

namespace Serialization
{
    // Parses the text (// and /* */ comments allowed) into out. Text that does not parse, or that
    // nests objects and arrays deeper than MaxJsonDepth, gives one warning naming the source,
    // RapidJSON's message or the depth, and the byte offset; out is then Null and the result false.
    // The parse does not recurse, so any text is safe to read.
    bool ReadValueFromString(std::string_view text, Value& out, std::string_view source);
} // namespace Serialization
