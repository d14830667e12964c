#pragma once
// The queue of timed debug line shapes (crosses, boxes, lines, line sets, arrows, circles) in
// world units. Any main-thread code queues a shape with a colour and a lifetime; the debug-draw
// system draws the whole queue on "DebugDraw" and ages it on "EndFrame". It sits with the renderer
// that draws it, below physics and the components so that they can queue shapes (the engine layer
// below reaches it through the hook Engine::SetCentreMarkDrawer); DebugDrawSystem (Systems) drives
// it and offers the same queue functions under its own name.
//
// A duration at or below zero shows the shape once: every shape survives at least one
// "EndFrame" after it was queued, so a shape queued after this frame's drawing is drawn in the
// next one. Main thread only.
#include "Graphics/Meshes/MeshBuilder.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace Graphics::DebugDraw
{
    using Segment = std::pair<glm::vec2, glm::vec2>;

    struct DebugShape
    {
        DebugShape(glm::vec2 position, const glm::vec4& color, float seconds)
            : Position(position), Color(color), RemainingSeconds(seconds)
        {
        }
        virtual ~DebugShape() = default;
        // Builds the shape's lines and hands them to the renderer's debug draw (nothing for a
        // shape without vertices).
        virtual void Draw() const;
        // The shape's vertices (x, y, 0) into a fresh POSITION-only, not indexed builder.
        virtual Graphics::MeshBuilder BuildMesh() const = 0;

        glm::vec2 Position;
        glm::vec4 Color;
        float RemainingSeconds;
        bool NotYetDrawn = true;
    };

    struct DebugCross : DebugShape
    {
        DebugCross(glm::vec2 centre, float size, const glm::vec4& color, float seconds);
        Graphics::MeshBuilder BuildMesh() const override;
        float Size;
    };

    struct DebugBox : DebugShape
    {
        DebugBox(glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float seconds);
        Graphics::MeshBuilder BuildMesh() const override;
        glm::vec2 Size; // full width and height
    };

    struct DebugLine : DebugShape
    {
        DebugLine(glm::vec2 start, glm::vec2 end, const glm::vec4& color, float seconds);
        Graphics::MeshBuilder BuildMesh() const override;
        glm::vec2 End;
    };

    struct DebugArrow : DebugLine
    {
        DebugArrow(glm::vec2 start, glm::vec2 end, float headLength, const glm::vec4& color, float seconds);
        // Shaft and two barbs; no vertex at all when the head (at most the shaft's length) is
        // 0.5 or shorter.
        Graphics::MeshBuilder BuildMesh() const override;
        float HeadLength;
    };

    struct DebugCircle : DebugShape
    {
        DebugCircle(glm::vec2 centre, float radius, const glm::vec4& color, float seconds);
        Graphics::MeshBuilder BuildMesh() const override;
        float Radius;
        int SegmentCount = 50;
    };

    struct DebugLines : DebugShape
    {
        DebugLines(glm::vec2 offset, std::vector<Segment> segments, const glm::vec4& color, float seconds);
        Graphics::MeshBuilder BuildMesh() const override;
        std::vector<Segment> Segments;
    };

    void DrawCross(glm::vec2 position, float size, const glm::vec4& color, float duration);
    void DrawBox(glm::vec2 centre, glm::vec2 size, const glm::vec4& color, float duration);
    void DrawLine(glm::vec2 start, glm::vec2 end, const glm::vec4& color, float duration);
    // The segments [first, last) are copied; each point is moved by the offset.
    void DrawLines(glm::vec2 offset, const Segment* first, const Segment* last, const glm::vec4& color, float duration);
    void DrawArrow(glm::vec2 start, glm::vec2 end, float headLength, const glm::vec4& color, float duration);
    // Always 50 segments.
    void DrawCircle(glm::vec2 centre, float radius, const glm::vec4& color, float duration);

    // The queued shapes in queue order (read by tests and the debug-draw system).
    const std::vector<std::unique_ptr<DebugShape>>& GetQueue();
    // "DebugDraw": every shape in queue order, each marked drawn first.
    void DrawQueue();
    // "EndFrame": every shape ages by the step; one that has run out below zero and had already
    // been drawn (or had lived through an earlier "EndFrame") is removed. Order is kept.
    void AgeQueue(float seconds);
    // Every shape destroyed.
    void ClearQueue();
} // namespace Graphics::DebugDraw
