#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Renderable.h"

#include "Engine/EngineEvents.h"

namespace Engine
{
    Renderable::Renderable()
    {
        AddEventHandler(Events::Draw, [](Renderable& renderable, const Event&) { renderable.OnDraw(); });
        AddEventHandler(Events::LogicUpdate,
                        [](Renderable& renderable, const Event& event) { renderable.OnLogicUpdate(event.Value); });
    }

    void Renderable::OnLogicUpdate(float)
    {
        // The Frame parameter advance, held during hit-stop, arrives here with the materials.
    }

    void Renderable::OnDraw()
    {
        // The full-frame copy, the full-screen draw or the mesh draw arrive here with the renderer.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Renderable>;
