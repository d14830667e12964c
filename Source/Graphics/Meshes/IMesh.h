#pragma once
// The abstract mesh the renderer draws. There are two kinds: MeshBuilder (filled on the
// processor, streamed at each draw) and OptimizedMesh (a resource in immutable GPU buffers);
// ResolveMesh tells them apart and refuses any other kind.
#include <cstdint>

namespace Graphics
{
    // Drawn as a point list, a line list, a line strip and a triangle list.
    enum class PrimitiveType : std::uint8_t
    {
        Points = 0,
        Lines = 1,
        LineStrip = 2,
        Triangles = 3,
    };

    class IMesh
    {
    public:
        virtual ~IMesh() = default;

    protected:
        IMesh() = default;
        IMesh(const IMesh&) = default;
        IMesh& operator=(const IMesh&) = default;
    };
} // namespace Graphics
