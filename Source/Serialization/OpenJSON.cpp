#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Serialization/OpenJSON.h"

#include "Utility/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace Serialization
{
    bool OpenJSON(const std::string& path, rapidjson::Document& document)
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file)
        {
            Utility::LogWarn() << "Serialization::OpenJSON"
                               << "(): Failed to open file \"" << path << "\"" << std::endl;
            return false;
        }
        std::vector<char> buffer(65536);
        rapidjson::FileReadStream stream(file.get(), buffer.data(), buffer.size());
        document.ParseStream<rapidjson::kParseCommentsFlag>(stream);
        if (document.HasParseError())
        {
            Utility::LogWarn() << "Serialization::OpenJSON"
                               << "(): Failed to parse file \"" << path
                               << "\": " << rapidjson::GetParseError_En(document.GetParseError()) << " (at byte offset "
                               << document.GetErrorOffset() << ")" << std::endl;
            return false;
        }
        return true;
    }
} // namespace Serialization
