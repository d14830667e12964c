#pragma once
// A non-owning view of a DDS file held in memory (usually a mapped file): the image format its
// header declares and where each mip level of each array slice lies.
//
// The file is untrusted. Validate() checks the header and that every stored level of every slice
// lies inside the file; callers use the file only when it returns no error. Even on an invalid
// file the other operations never read outside [data, data + size): header fields past the end
// read as 0, and a level beyond the end gets a non-positive Remaining count.
//
// Layout: after the header(s), each array slice in turn holds its mip levels from the largest
// down, each level its depth slices one after another, all rows tightly packed.
#include "Graphics/Textures/ImageFormatInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Graphics
{
    class DDSFile
    {
    public:
        static constexpr std::uint64_t HeaderEnd = 128;     // magic + 124-byte header
        static constexpr std::uint64_t DX10HeaderSize = 20; // the optional "DX10" extension
        // Largest sides Direct3D 11 can create; a header beyond them is refused as corrupt.
        static constexpr std::uint32_t MaxSide2D = 16384;
        static constexpr std::uint32_t MaxDepthOrArraySize = 2048;

        DDSFile(const void* data, std::uint64_t size) : m_Data(static_cast<const std::byte*>(data)), m_Size(size) {}

        // Empty when the file is safe to use; otherwise a sentence saying what is wrong.
        std::string Validate() const;

        ImageFormat GetFormat() const;
        ImageLevelView GetLevel(std::uint8_t mipLevel, std::uint32_t arraySlice) const;

        // Level-0 width, height and depth (a depth of 0 counts as 1).
        glm::uvec3 GetResolution() const;
        // The "DX10" header's array size, else 1.
        std::uint32_t GetArraySize() const;
        // Stored mip levels per slice as the header says, capped at 255 (may be 0).
        std::uint32_t GetMipCount() const;
        // Levels each slice really stores: a header count of 0 (as common tools write) is one.
        std::uint32_t GetStoredMipCount() const;
        bool HasDX10Header() const;
        // Offset of the first pixel byte: 4 + header size (+ 20 with the "DX10" header).
        std::uint64_t GetDataOffset() const;

        const std::byte* GetData() const { return m_Data; }
        std::uint64_t GetSize() const { return m_Size; }

    private:
        std::uint32_t Read32(std::uint64_t offset) const;

        const std::byte* m_Data;
        std::uint64_t m_Size;
    };
} // namespace Graphics
