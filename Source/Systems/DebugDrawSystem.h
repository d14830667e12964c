#pragma once
// DebugDrawSystem: draws the queued debug line shapes on "DebugDraw" and ages them on
// "EndFrame" (Engine/DebugDrawQueue.h holds the queue, below the systems, so that every layer
// can queue). It never consumes an event. The console command debug_draw_test queues a test
// cross.
#include "Engine/DebugDrawQueue.h"
#include "Engine/ISystem.h"

class DebugDrawSystem : public Engine::BaseSystem<DebugDrawSystem>
{
public:
    DebugDrawSystem() : BaseSystem(Engine::SystemOrder::DebugDraw) {}
    using DebugShape = Engine::DebugDraw::DebugShape;
    using DebugCross = Engine::DebugDraw::DebugCross;
    using DebugBox = Engine::DebugDraw::DebugBox;
    using DebugLine = Engine::DebugDraw::DebugLine;
    using DebugArrow = Engine::DebugDraw::DebugArrow;
    using DebugCircle = Engine::DebugDraw::DebugCircle;
    using DebugLines = Engine::DebugDraw::DebugLines;

    // The queued shapes go with the system at program exit.
    ~DebugDrawSystem() override;

    void Init() override {}
    void Shutdown() override {}
    void OnLevelLoad(std::string_view) override {}
    void OnLevelUnload(std::string_view) override {}
    void OnEvent(const Engine::Event&) override {}
    // "DebugDraw" draws the queue, "EndFrame" ages it; always 0.
    std::int32_t HandleEvent(const Engine::Event& event) override;

    static constexpr auto DrawCross = &Engine::DebugDraw::DrawCross;
    static constexpr auto DrawBox = &Engine::DebugDraw::DrawBox;
    static constexpr auto DrawLine = &Engine::DebugDraw::DrawLine;
    static constexpr auto DrawLines = &Engine::DebugDraw::DrawLines;
    static constexpr auto DrawArrow = &Engine::DebugDraw::DrawArrow;
    static constexpr auto DrawCircle = &Engine::DebugDraw::DrawCircle;
};
