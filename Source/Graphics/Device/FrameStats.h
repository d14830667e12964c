#pragma once
// The renderer's per-frame counters, zeroed at the start of every frame. The draw path counts
// draws, primitives and submitted vertices; the render-state cache, which receives the record
// each frame, counts state changes requested and made. The performance overlay shows them.
#include <cstdint>

namespace Graphics
{
    struct FrameStats
    {
        std::uint32_t m_IndexedDrawCalls = 0;
        std::uint32_t m_DrawCalls = 0; // non-indexed
        std::uint32_t m_PointDraws = 0;
        std::uint32_t m_LineDraws = 0;
        std::uint32_t m_LineStripDraws = 0;
        std::uint32_t m_TriangleDraws = 0;
        std::uint32_t m_Primitives = 0;
        std::uint32_t m_VerticesOrIndices = 0; // vertices of non-indexed draws, indices of indexed ones
        std::uint32_t m_StreamedDraws = 0;     // through the streaming buffers
        std::uint32_t m_StaticDraws = 0;       // from an optimized mesh's own buffers
        std::uint32_t m_StateChangesRequested = 0;
        std::uint32_t m_StateChanges = 0;
    };
} // namespace Graphics
