#pragma once
// A whole file mapped read-only into memory (mmap; files of a few megabytes at most are read
// into memory instead, see Win32Files.h). The view is the file's size rounded up to whole pages;
// the bytes past the end read as zero. Read through Bytes() (exactly the
// file's bytes): the page padding is never file content.
// Not copyable; the mapping lives as long as the object. Any thread may read the bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Utility
{
    class MemoryMappedFile
    {
    public:
        // Text: the failed step, ": 0x", the system error code in lower-case hexadecimal,
        // ": " and the system's text for it.
        class Error : public std::runtime_error
        {
        public:
            using std::runtime_error::runtime_error;
        };

        // Raises Error: "Failed to open existing file", "Failed to create file mapping object"
        // (also for an empty file, which cannot be mapped), "Failed to map view of file" or
        // "Failed to query mapped file size". Nothing stays open after a failure.
        explicit MemoryMappedFile(std::u16string_view path);
        ~MemoryMappedFile();
        MemoryMappedFile(const MemoryMappedFile&) = delete;
        MemoryMappedFile& operator=(const MemoryMappedFile&) = delete;

        // Exactly the file's bytes.
        std::span<const std::byte> Bytes() const
        {
            return {static_cast<const std::byte*>(m_View), std::size_t(m_FileSize)};
        }
        const void* Data() const { return m_View; }
        std::uint64_t FileSize() const { return m_FileSize; }
        // The mapped region: the file's size rounded up to whole pages.
        std::uint64_t MappedSize() const { return m_Size; }
        const std::u16string& Path() const { return m_Path; }

    private:
        std::u16string m_Path;
        const void* m_View = nullptr;
        std::uint64_t m_Size = 0;
        std::uint64_t m_FileSize = 0;
        bool m_InMemory = false;
    };
} // namespace Utility
