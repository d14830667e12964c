/*
 * Holds the queue of timed debug shapes and turns each one into a line mesh for the renderer. The
 * Draw* functions construct a shape and append it. DrawQueue marks and draws every entry, AgeQueue
 * counts lifetimes down and removes spent entries, and ClearQueue empties the queue. Each
 * BuildMesh fills a builder from MakeBuilder with one Add per vertex in the primitive it picks:
 * Lines pairs vertices, and LineStrip joins consecutive ones. NotYetDrawn, cleared by both
 * DrawQueue and AgeQueue, keeps a shape queued after drawing alive for one more frame.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Rendering/DebugDrawQueue.h"

#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Rendering/IRenderer.h"

#include <cmath>

namespace Graphics::DebugDraw
{
    namespace
    {
        std::vector<std::unique_ptr<DebugShape>>& Queue()
        {
            // Never destroyed: the debug-draw system, a static object of another unit, empties it
            // from its destructor at exit, which may run after this unit's statics are gone.
            static auto* queue = new std::vector<std::unique_ptr<DebugShape>>();
            return *queue;
        }

        Graphics::MeshBuilder MakeBuilder(Graphics::PrimitiveType primitive)
        {
            Graphics::MeshBuilder builder(primitive, false);
            builder.SetAttribEnabled(Graphics::VertexAttributes::Position);
            builder.CommitAttribs();
            return builder;
        }

        // Sets the position at z = 0 and then appends, so each call adds exactly one vertex.
        void Add(Graphics::MeshBuilder& builder, glm::vec2 point)
        {
            builder.SetAttrib(Graphics::VertexAttributes::Position, glm::vec3(point, 0.0f));
            builder.AddVertex();
        }

        // The shape is destroyed when appending throws.
        template <class Shape, class... Args> void Enqueue(Args&&... args)
        {
            auto shape = std::make_unique<Shape>(std::forward<Args>(args)...);
            Queue().push_back(std::move(shape));
        }
    } // namespace

    void DebugShape::Draw() const
    {
        const Graphics::MeshBuilder mesh = BuildMesh();
        // An arrow with too short a head builds no vertices, and nothing is sent to the renderer
        // for it.
        if (mesh.GetVertexCount() > 0)
            Graphics::GetRenderer().DrawDebug(mesh, Color);
    }

    DebugCross::DebugCross(glm::vec2 centre, float size, const glm::vec4& color, float seconds)
        : DebugShape(centre, color, seconds), Size(size)
    {
    }

    Graphics::MeshBuilder DebugCross::BuildMesh() const
    {
        // Lines pairs the four vertices into two segments: size 10 at (0, 0) gives (-5, 0)-(5, 0)
        // and (0, -5)-(0, 5).
        Graphics::MeshBuilder mesh = MakeBuilder(Graphics::PrimitiveType::Lines);
        const float h = Size / 2.0f;
        Add(mesh, {Position.x - h, Position.y});
        Add(mesh, {Position.x + h, Position.y});
        Add(mesh, {Position.x, Position.y - h});
        Add(mesh, {Position.x, Position.y + h});
        return mesh;
    }

    DebugBox::DebugBox(glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float seconds)
        : DebugShape(centre, color, seconds), Size(size)
    {
    }

    Graphics::MeshBuilder DebugBox::BuildMesh() const
    {
        // Five strip vertices, the last repeating the first corner to close the outline: centre
        // (0, 0) and size (4, 2) go (-2, -1), (-2, 1), (2, 1), (2, -1), (-2, -1).
        Graphics::MeshBuilder mesh = MakeBuilder(Graphics::PrimitiveType::LineStrip);
        const glm::vec2 h = Size / 2.0f;
        Add(mesh, {Position.x - h.x, Position.y - h.y});
        Add(mesh, {Position.x - h.x, Position.y + h.y});
        Add(mesh, {Position.x + h.x, Position.y + h.y});
        Add(mesh, {Position.x + h.x, Position.y - h.y});
        Add(mesh, {Position.x - h.x, Position.y - h.y});
        return mesh;
    }

    DebugLine::DebugLine(glm::vec2 start, glm::vec2 end, const glm::vec4& color, float seconds)
        : DebugShape(start, color, seconds), End(end)
    {
    }

    Graphics::MeshBuilder DebugLine::BuildMesh() const
    {
        Graphics::MeshBuilder mesh = MakeBuilder(Graphics::PrimitiveType::LineStrip);
        Add(mesh, Position);
        Add(mesh, End);
        return mesh;
    }

    DebugArrow::DebugArrow(glm::vec2 start, glm::vec2 end, float headLength, const glm::vec4& color, float seconds)
        : DebugLine(start, end, color, seconds), HeadLength(headLength)
    {
    }

    Graphics::MeshBuilder DebugArrow::BuildMesh() const
    {
        Graphics::MeshBuilder mesh = MakeBuilder(Graphics::PrimitiveType::Lines);
        const float dx = End.x - Position.x;
        const float dy = End.y - Position.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The head is the smaller of HeadLength and the shaft: start (0, 0), end (3, 4) and
        // HeadLength 10 give length 5 and head 5.
        const float head = length > HeadLength ? HeadLength : length;
        // This also turns a zero-length shaft away before the angle is computed.
        if (head <= 0.5f)
            return mesh;
        // Equals atan2(dy, dx), the direction from Position to End.
        const float theta = -std::atan2(-dy, dx);
        // Each barb points back 24.19 degrees off the reversed shaft: this angle, reduced by whole
        // turns, is 204.19 degrees.
        constexpr float K = 1718.8734f;
        // Six vertices under Lines make three segments: the shaft, then End to each barb tip. The
        // barbs sit at theta + K and theta - K, mirrored about the shaft.
        Add(mesh, Position);
        Add(mesh, End);
        Add(mesh, End);
        Add(mesh, End + head * glm::vec2(std::cos(theta + K), std::sin(theta + K)));
        Add(mesh, End);
        Add(mesh, End + head * glm::vec2(std::cos(theta - K), std::sin(theta - K)));
        return mesh;
    }

    DebugCircle::DebugCircle(glm::vec2 centre, float radius, const glm::vec4& color, float seconds)
        : DebugShape(centre, color, seconds), Radius(radius)
    {
    }

    Graphics::MeshBuilder DebugCircle::BuildMesh() const
    {
        Graphics::MeshBuilder mesh = MakeBuilder(Graphics::PrimitiveType::LineStrip);
        // SegmentCount + 1 vertices: the last, at SegmentCount * step (one full turn), lands on
        // the first and closes the strip. With 50 segments that is 51 vertices.
        mesh.ReserveVertices(std::uint64_t(SegmentCount) + 1);
        const float step = 6.2831855f / float(SegmentCount);
        for (int k = 0; k <= SegmentCount; ++k)
            Add(mesh,
                {Position.x + Radius * std::cos(float(k) * step), Position.y + Radius * std::sin(float(k) * step)});
        return mesh;
    }

    DebugLines::DebugLines(glm::vec2 offset, std::vector<Segment> segments, const glm::vec4& color, float seconds)
        : DebugShape(offset, color, seconds), Segments(std::move(segments))
    {
    }

    Graphics::MeshBuilder DebugLines::BuildMesh() const
    {
        Graphics::MeshBuilder mesh = MakeBuilder(Graphics::PrimitiveType::Lines);
        for (const Segment& segment : Segments)
        {
            // Each segment becomes its own vertex pair, both ends shifted by Position.
            Add(mesh, segment.first + Position);
            Add(mesh, segment.second + Position);
        }
        return mesh;
    }

    void DrawCross(glm::vec2 position, float size, const glm::vec4& color, float duration)
    {
        Enqueue<DebugCross>(position, size, color, duration);
    }

    void DrawBox(glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float duration)
    {
        Enqueue<DebugBox>(centre, size, color, duration);
    }

    void DrawLine(glm::vec2 start, glm::vec2 end, const glm::vec4& color, float duration)
    {
        Enqueue<DebugLine>(start, end, color, duration);
    }

    void DrawLines(glm::vec2 offset, const Segment* first, const Segment* last, const glm::vec4& color, float duration)
    {
        // The range is copied into the shape. An empty range still queues a shape, which then
        // draws nothing until it ages out.
        Enqueue<DebugLines>(offset, std::vector<Segment>(first, last), color, duration);
    }

    void DrawArrow(glm::vec2 start, glm::vec2 end, float headLength, const glm::vec4& color, float duration)
    {
        Enqueue<DebugArrow>(start, end, headLength, color, duration);
    }

    void DrawCircle(glm::vec2 centre, float radius, const glm::vec4& color, float duration)
    {
        Enqueue<DebugCircle>(centre, radius, color, duration);
    }

    // The same vector the queue functions change, so a held reference sees later appends and
    // removals.
    const std::vector<std::unique_ptr<DebugShape>>& GetQueue() { return Queue(); }

    void DrawQueue()
    {
        // Frames run without a renderer only in tests of the engine's event flow: the shapes
        // still count as drawn there.
        const bool renderer = Graphics::HasRenderer();
        for (const std::unique_ptr<DebugShape>& shape : Queue())
        {
            // Cleared before drawing, and whether or not a renderer exists, so the next AgeQueue
            // may remove the shape.
            shape->NotYetDrawn = false;
            if (renderer)
                shape->Draw();
        }
    }

    void AgeQueue(float seconds)
    {
        auto& queue = Queue();
        // Compacts in place: kept entries move down to index kept, keeping their order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < queue.size(); ++i)
        {
            DebugShape& shape = *queue[i];
            shape.RemainingSeconds -= seconds;
            // Duration 0 queued before DrawQueue: drawn, then removed at this EndFrame. Queued
            // after DrawQueue: kept here with the flag cleared, drawn next frame, and removed at
            // the following EndFrame.
            const bool remove = shape.RemainingSeconds < 0.0f && !shape.NotYetDrawn;
            shape.NotYetDrawn = false;
            if (remove)
                queue[i].reset();
            else
                queue[kept++] = std::move(queue[i]);
        }
        // Drops the moved-from tail left behind by the compaction.
        queue.resize(kept);
    }

    // Destroys every shape whatever time it has left.
    void ClearQueue() { Queue().clear(); }
} // namespace Graphics::DebugDraw
