#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Serialization/OpenJSON.h"

#include "Utility/FileReader.h"
#include "Utility/Log.h"
#include "Utility/Value.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <string>

namespace Serialization
{
    namespace
    {
        // Passes the reader's events to the document and stops the parse at a container nested
        // deeper than MaxJsonDepth.
        struct DepthLimit
        {
            rapidjson::Document& Document;
            // Containers currently open. The outermost counts as 1, so nesting exactly
            // MaxJsonDepth deep still parses and one level more fails.
            unsigned Depth = 0;
            // Set when Open refuses a container. The reader only reports that the handler stopped
            // the parse, so this flag is the only record of why.
            bool TooDeep = false;

            bool Null() { return Document.Null(); }
            bool Bool(bool value) { return Document.Bool(value); }
            bool Int(int value) { return Document.Int(value); }
            bool Uint(unsigned value) { return Document.Uint(value); }
            bool Int64(std::int64_t value) { return Document.Int64(value); }
            bool Uint64(std::uint64_t value) { return Document.Uint64(value); }
            bool Double(double value) { return Document.Double(value); }
            bool RawNumber(const char* text, rapidjson::SizeType length, bool copy)
            {
                return Document.RawNumber(text, length, copy);
            }
            bool String(const char* text, rapidjson::SizeType length, bool copy)
            {
                return Document.String(text, length, copy);
            }
            bool Key(const char* text, rapidjson::SizeType length, bool copy)
            {
                return Document.Key(text, length, copy);
            }
            bool StartObject() { return Open() && Document.StartObject(); }
            bool EndObject(rapidjson::SizeType count)
            {
                --Depth;
                return Document.EndObject(count);
            }
            bool StartArray() { return Open() && Document.StartArray(); }
            bool EndArray(rapidjson::SizeType count)
            {
                --Depth;
                return Document.EndArray(count);
            }

            bool Open()
            {
                TooDeep = ++Depth > MaxJsonDepth;
                return !TooDeep;
            }
        };

        // The iterative parse keeps its state on the heap, and the depth limit keeps the document
        // within what the code that walks it (recursively) can take.
        template <class Stream>
        rapidjson::ParseResult ParseLimited(Stream& stream, rapidjson::Document& document, bool& tooDeep)
        {
            rapidjson::Reader reader;
            rapidjson::ParseResult result;
            auto parse = [&](rapidjson::Document& handler)
            {
                DepthLimit limited{handler};
                // The reader stops at the first false from the handler, such as a DepthLimit
                // refusal, and reports it as a termination error rather than a depth error.
                result = reader.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(stream, limited);
                tooDeep = limited.TooDeep;
                return !result.IsError();
            };
            // Populate hands the document to the lambda and adopts the built value only when the
            // lambda returns true, so after a failed parse the document keeps its previous
            // contents.
            document.Populate(parse);
            return result;
        }
    } // namespace

    bool ParseJSONText(std::string_view text, rapidjson::Document& document)
    {
        rapidjson::MemoryStream stream(text.data(), text.size());
        bool tooDeep = false;
        // A too-deep text is not singled out here; it is simply false.
        return !ParseLimited(stream, document, tooDeep).IsError();
    }

    bool OpenJSON(const std::string& path, rapidjson::Document& document)
    {
        // Only a regular file is read, and a FIFO at the name never blocks the caller.
        std::string text;
        // Any false from ReadFileText, which is given k_DataFileLimit as its size bound, is logged
        // as a failure to open.
        if (!Utility::ReadFileText(path, Utility::k_DataFileLimit, text))
        {
            Utility::LogWarn() << "Serialization::OpenJSON"
                               << "(): Failed to open file \"" << path << "\"" << std::endl;
            return false;
        }
        rapidjson::MemoryStream stream(text.data(), text.size());
        bool tooDeep = false;
        const rapidjson::ParseResult result = ParseLimited(stream, document, tooDeep);
        if (result.IsError())
        {
            std::ostream& log = Utility::LogWarn();
            log << "Serialization::OpenJSON"
                << "(): Failed to parse file \"" << path << "\": ";
            // A depth refusal reaches the result as a handler termination, whose RapidJSON message
            // would not name the cause, so the depth limit is reported instead.
            if (tooDeep)
                log << "objects and arrays nested deeper than " << MaxJsonDepth << " levels";
            else
                log << rapidjson::GetParseError_En(result.Code());
            // The offset counts bytes into the file text, up to the point where the reader
            // stopped.
            log << " (at byte offset " << result.Offset() << ")" << std::endl;
            return false;
        }
        return true;
    }
} // namespace Serialization
