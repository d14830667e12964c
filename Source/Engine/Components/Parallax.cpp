#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Parallax.h"

#include "Engine/EngineEvents.h"
#include "Utility/Random.h"

namespace Engine
{
    Parallax::Parallax()
    {
        MovementTimeOffset.y = Utility::RandomFloat(0.0f, 3.1415927f);
        MovementTimeOffset.x = Utility::RandomFloat(0.0f, 3.1415927f);
        AddEventHandler(Events::PostLogicUpdate,
                        [](Parallax& parallax, const Event&) { parallax.OnPostLogicUpdate(); });
    }

    void Parallax::OnPostLogicUpdate()
    {
        // The Transform modifier keyed by this type: camera share times parallax_scale plus the
        // eighth-power sine bounce, once the renderer's camera exists.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Parallax>;
