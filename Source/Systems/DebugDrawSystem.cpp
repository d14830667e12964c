/*
 * Connects the debug-draw queue to the frame's events. The system draws the queue on DebugDraw,
 * ages it by the frame time on EndFrame, and clears it when the static system instance is
 * destroyed.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Systems/DebugDrawSystem.h"

#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/FrameClock.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Utility/ConVar.h"

namespace
{
    DebugDrawSystem s_DebugDrawSystem;

    Utility::ConCommand
        debug_draw_test("debug_draw_test",
                        Utility::ConCommand::NoArgsHandler(
                            [] {
                                Graphics::DebugDraw::DrawCross({0.0f, 0.0f}, 500.0f, {0.0f, 1.0f, 0.0f, 1.0f}, 5.0f);
                            }));
} // namespace

DebugDrawSystem::~DebugDrawSystem() { Graphics::DebugDraw::ClearQueue(); }

std::int32_t DebugDrawSystem::HandleEvent(const Engine::Event& event)
{
    if (event.Name == Engine::Events::DebugDraw)
    {
        // Without a renderer the queue is still drawn, only without the GPU event around it.
        if (!Graphics::HasRenderer())
        {
            Graphics::DebugDraw::DrawQueue();
            return 0;
        }
        Graphics::GetRenderer().BeginGPUEvent(0, event.Name.Str());
        // Closes the GPU event opened above once DrawQueue returns.
        Graphics::GPUEventScope scope;
        Graphics::DebugDraw::DrawQueue();
    }
    else if (event.Name == Engine::Events::EndFrame)
    {
        Graphics::DebugDraw::AgeQueue(Engine::FrameSecondsFloat());
    }
    return 0;
}
