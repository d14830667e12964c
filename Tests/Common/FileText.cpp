/*
 * Reads the file in binary by streaming its whole buffer into a string, so every byte and line
 * ending stays as stored.
 */
#include "Common/FileText.h"

#include <fstream>
#include <sstream>

namespace TestSupport
{
    std::string ReadFileText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
} // namespace TestSupport
