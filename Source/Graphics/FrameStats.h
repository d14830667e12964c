#pragma once
// The renderer's per-frame counters, zeroed at the start of every frame. The draw path counts
// draws, primitives and submitted vertices; the render-state cache, which receives the record
// each frame, counts state changes requested and made. The performance overlay shows them.
#include <cstdint>

namespace Graphics
{
    struct FrameStats
    {
        std::uint32_t IndexedDrawCalls = 0;
        std::uint32_t NonIndexedDrawCalls = 0;
        std::uint32_t PointDraws = 0;
        std::uint32_t LineDraws = 0;
        std::uint32_t LineStripDraws = 0;
        std::uint32_t TriangleDraws = 0;
        std::uint32_t PrimitivesDrawn = 0;
        std::uint32_t VerticesSubmitted = 0;  // vertices of non-indexed draws, indices of indexed ones
        std::uint32_t StreamedDraws = 0;      // through the streaming buffers
        std::uint32_t OptimizedMeshDraws = 0; // from an optimized mesh's own buffers
        std::uint32_t StateChangesRequested = 0;
        std::uint32_t StateChanges = 0;
    };
} // namespace Graphics
