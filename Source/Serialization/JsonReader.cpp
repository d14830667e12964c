/*
 * Parses JSON text through RapidJSON's SAX reader into a ValueBuilder, which builds the Value tree
 * that is moved into out on success.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Serialization/JsonReader.h"

#include "Serialization/ValueBuilder.h"
#include "Utility/Log.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Serialization
{
    bool ReadValueFromString(std::string_view text, Value& out, std::string_view source)
    {
        ValueBuilder builder;
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        // The iterative flag keeps the parser off the call stack whatever the nesting; the builder
        // stops the parse itself once MaxJsonDepth is passed.
        const rapidjson::ParseResult result =
            reader.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(stream, builder);
        if (!result)
        {
            std::ostream& log = Utility::LogWarn();
            log << "Serialization::ReadValueFromString"
                << "(): Failed to parse " << source << ": ";
            // A parse stopped by the builder's depth limit is reported as depth, not as
            // RapidJSON's generic message.
            if (builder.TooDeep())
                log << "objects and arrays nested deeper than " << MaxJsonDepth << " levels";
            else
                log << rapidjson::GetParseError_En(result.Code());
            log << " (at byte offset " << result.Offset() << ")" << std::endl;
            // out is reset on failure, so a partly built tree never reaches the caller.
            out = Value();
            return false;
        }
        out = builder.TakeRoot();
        return true;
    }
} // namespace Serialization
