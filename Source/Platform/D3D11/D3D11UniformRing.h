#pragma once
// Internal to the D3D11 layer: the ring of persistently mapped GL storage that holds the contents
// of dynamic constant buffers and the per-draw constants of merged draws (device thread).
//
// Every write takes fresh space, so it never waits for, nor changes, what earlier draws still
// read; GL binds the written range. The ring is cut into quarters: leaving a quarter sets a GL
// fence, and a quarter is written again only after its fence has signalled. A slice keeps its
// bytes until the ring comes round to it again (Holds).
#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace D3D11Layer
{
    class UniformRing
    {
    public:
        struct Slice
        {
            GLintptr Offset = 0;
            std::uint64_t Lap = 0; // 0: never written
        };

        // GL calls: on the device thread with the context current.
        void Create(GLsizeiptr size);
        void Destroy();
        // Copies size bytes (at most a quarter of the ring) into fresh space.
        Slice Write(const void* data, GLsizeiptr size);
        bool Holds(const Slice& slice) const
        {
            return slice.Lap != 0 && (slice.Lap == m_Lap || (slice.Lap + 1 == m_Lap && slice.Offset >= m_Head));
        }
        const std::uint8_t* Bytes(const Slice& slice) const { return m_Data + slice.Offset; }
        GLuint Name() const { return m_Name; }
        // False when the storage could not be made or mapped: the callers upload as before.
        bool Ready() const { return m_Data != nullptr; }

    private:
        static constexpr int k_Quarters = 4;

        GLuint m_Name = 0;
        std::uint8_t* m_Data = nullptr;
        GLsizeiptr m_Size = 0;
        GLintptr m_Head = 0;
        int m_Quarter = 0;
        GLint m_Alignment = 256;
        std::uint64_t m_Lap = 1;
        std::array<GLsync, k_Quarters> m_Fences{};
    };
} // namespace D3D11Layer
