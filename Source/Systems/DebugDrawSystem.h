#pragma once
// DebugDrawSystem: draws the queued debug line shapes on "DebugDraw" and ages them on
// "EndFrame" (Graphics/Rendering/DebugDrawQueue.h holds the queue, below the systems, so that the
// layers under them can queue). It never consumes an event. The console command debug_draw_test queues a test
// cross.
#include "Engine/ISystem.h"
#include "Graphics/Rendering/DebugDrawQueue.h"

class DebugDrawSystem : public Engine::BaseSystem<DebugDrawSystem>
{
public:
    DebugDrawSystem() : BaseSystem(Engine::SystemOrder::DebugDraw) {}
    using DebugShape = Graphics::DebugDraw::DebugShape;
    using DebugCross = Graphics::DebugDraw::DebugCross;
    using DebugBox = Graphics::DebugDraw::DebugBox;
    using DebugLine = Graphics::DebugDraw::DebugLine;
    using DebugArrow = Graphics::DebugDraw::DebugArrow;
    using DebugCircle = Graphics::DebugDraw::DebugCircle;
    using DebugLines = Graphics::DebugDraw::DebugLines;

    // The queued shapes go with the system at program exit.
    ~DebugDrawSystem() override;

    void Init() override {}
    void Shutdown() override {}
    void OnLevelLoad(std::string_view) override {}
    void OnLevelUnload(std::string_view) override {}
    void OnEvent(const Engine::Event&) override {}
    // "DebugDraw" draws the queue, "EndFrame" ages it; always 0.
    std::int32_t HandleEvent(const Engine::Event& event) override;

    static constexpr auto DrawCross = &Graphics::DebugDraw::DrawCross;
    static constexpr auto DrawBox = &Graphics::DebugDraw::DrawBox;
    static constexpr auto DrawLine = &Graphics::DebugDraw::DrawLine;
    static constexpr auto DrawLines = &Graphics::DebugDraw::DrawLines;
    static constexpr auto DrawArrow = &Graphics::DebugDraw::DrawArrow;
    static constexpr auto DrawCircle = &Graphics::DebugDraw::DrawCircle;
};
