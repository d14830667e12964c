/*
 * Draws the world and UI passes in depth order. For "Draw" or "UIDraw" it walks the component
 * registry and collects every live component whose type handles the event. It sorts them with
 * DrawsBefore and calls each one's HandleEvent. When a renderer exists, the whole pass is wrapped
 * in a GPU event named after it.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Systems/RenderingSystem.h"

#include "Engine/Component.h"
#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Graphics/Rendering/IRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
    RenderingSystem s_RenderingSystem;
} // namespace

bool RenderingSystem::DrawsBefore(float a, float b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    // Example: depths 3, NaN and 7 are drawn in the order 7, 3, NaN.
    return a > b;
}

std::int32_t RenderingSystem::HandleEvent(const Engine::Event& event)
{
    if (event.Name != Engine::Events::Draw && event.Name != Engine::Events::UIDraw)
        return 0;

    // Frames run without a renderer only in tests of the engine's event flow.
    const bool gpuEvents = Graphics::HasRenderer();
    if (gpuEvents)
        Graphics::GetRenderer().BeginGPUEvent(0, event.Name.Str());

    m_DrawList.clear();
    for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
    {
        if (!record.HandlesEvent(event.Name))
            continue;
        const std::uint64_t count = record.Count();
        // Slots for which Get returns null are skipped, so the count may be larger than the number
        // of drawn components.
        for (std::uint64_t slot = 0; slot < count; ++slot)
            if (Engine::Component* component = record.Get(slot))
                m_DrawList.emplace_back(component->GetDepth(), component);
    }
    // std::sort is not stable, so components of equal depth may draw in any order from one frame
    // to the next.
    std::sort(m_DrawList.begin(), m_DrawList.end(),
              [](const auto& a, const auto& b) { return DrawsBefore(a.first, b.first); });
    for (const auto& entry : m_DrawList)
        entry.second->HandleEvent(event);

    if (gpuEvents)
        Graphics::GetRenderer().EndGPUEvent();
    return 1;
}
