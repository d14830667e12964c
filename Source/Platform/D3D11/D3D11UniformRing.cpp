/*
 * Create reads the offset alignment, then sizes and maps one persistently and coherently mapped GL
 * buffer. Write copies data in at the head and returns the slice, moving to the next quarter when
 * the current one is full. Destroy deletes any pending fences, unmaps and deletes the buffer, and
 * resets the state so the ring reads as not ready.
 */
#include "Platform/D3D11/D3D11UniformRing.h"

#include <cstring>
#include <utility>

namespace D3D11Layer
{
    void UniformRing::Create(GLsizeiptr size)
    {
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &m_Alignment);
        // Offsets are kept at least 16-byte aligned even if GL reports a smaller alignment.
        if (m_Alignment < 16)
            m_Alignment = 16;
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        glCreateBuffers(1, &m_Name);
        glNamedBufferStorage(m_Name, size, nullptr, flags);
        m_Data = static_cast<std::uint8_t*>(glMapNamedBufferRange(m_Name, 0, size, flags));
        // If mapping fails, the size stays 0 and Ready reports false.
        m_Size = m_Data ? size : 0;
    }

    void UniformRing::Destroy()
    {
        for (GLsync& fence : m_Fences)
            if (fence)
                glDeleteSync(std::exchange(fence, nullptr));
        if (m_Name)
        {
            if (m_Data)
                glUnmapNamedBuffer(m_Name);
            glDeleteBuffers(1, &m_Name);
        }
        m_Name = 0;
        m_Data = nullptr;
        m_Size = 0;
    }

    UniformRing::Slice UniformRing::Write(const void* data, GLsizeiptr size)
    {
        // Rounds up to the alignment: 40 bytes with an alignment of 256 take 256, so the next
        // slice also starts aligned.
        const GLsizeiptr aligned = (size + m_Alignment - 1) / m_Alignment * m_Alignment;
        const GLsizeiptr quarter = m_Size / k_Quarters;
        if (m_Head + aligned > (m_Quarter + 1) * quarter)
        {
            // On to the next quarter: fence the one left, wait until the draws that read the one
            // entered have finished.
            m_Fences[m_Quarter] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            m_Quarter = (m_Quarter + 1) % k_Quarters;
            if (m_Quarter == 0)
                ++m_Lap;
            if (GLsync fence = std::exchange(m_Fences[m_Quarter], nullptr))
            {
                // Waits in steps of one second until the fence signals or the wait ends for
                // another reason.
                while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000) == GL_TIMEOUT_EXPIRED)
                {
                }
                glDeleteSync(fence);
            }
            m_Head = m_Quarter * quarter;
        }
        const Slice slice{m_Head, m_Lap};
        // Only size bytes are copied; the padding up to aligned is left unchanged.
        std::memcpy(m_Data + m_Head, data, static_cast<std::size_t>(size));
        m_Head += aligned;
        return slice;
    }
} // namespace D3D11Layer
