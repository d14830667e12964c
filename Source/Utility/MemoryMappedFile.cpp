/*
 * Maps a file read-only through the Win32 file layer and turns a failure into
 * MemoryMappedFile::Error, named after the failing step. The destructor hands the same four values
 * back to UnmapFile, including whether the file was read into memory instead of mapped.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/MemoryMappedFile.h"

#include "Platform/Win32/Win32Files.h"
#include "Utility/Text.h"

#include <cstdio>

namespace Utility
{
    namespace
    {
        // Example: "Failed to open existing file" with code 2 gives "Failed to open existing file:
        // 0x2: " and the system text.
        [[noreturn]] void Fail(const char* step, int code)
        {
            char hex[16];
            std::snprintf(hex, sizeof(hex), "%x", unsigned(code));
            throw MemoryMappedFile::Error(std::string(step) + ": 0x" + hex + ": " + GetWin32ErrorText(unsigned(code)));
        }
    } // namespace

    MemoryMappedFile::MemoryMappedFile(std::u16string_view path) : m_Path(path)
    {
        Win32::MappedFile mapped;
        Win32::MapFileStep step = Win32::MapFileStep::OpenFile;
        if (const Win32::DWORD code = Win32::MapFileReadOnly(ToNarrowString(path).c_str(), mapped, step))
        {
            // Fail never returns, so the cases need no break.
            switch (step)
            {
            case Win32::MapFileStep::OpenFile:
                Fail("Failed to open existing file", int(code));
            case Win32::MapFileStep::CreateMapping:
                Fail("Failed to create file mapping object", int(code));
            case Win32::MapFileStep::MapView:
                Fail("Failed to map view of file", int(code));
            case Win32::MapFileStep::QuerySize:
                Fail("Failed to query mapped file size", int(code));
            }
        }
        // Reached only on success; until here the fields keep their defaults.
        m_View = mapped.view;
        m_FileSize = mapped.fileSize;
        m_Size = mapped.mappedSize;
        m_InMemory = mapped.inMemory;
    }

    MemoryMappedFile::~MemoryMappedFile() { Win32::UnmapFile({m_View, m_FileSize, m_Size, m_InMemory}); }
} // namespace Utility
