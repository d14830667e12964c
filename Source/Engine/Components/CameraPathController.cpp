#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/CameraPathController.h"

#include "Engine/EngineEvents.h"

namespace Engine
{
    CameraPathController::CameraPathController()
    {
        AddEventHandler(Events::LogicUpdate,
                        [](CameraPathController& path, const Event& event) { path.OnLogicUpdate(event.Value); });
    }

    void CameraPathController::OnLogicUpdate(float)
    {
        // cam_force_center and cam_force_zoom written from the current node, the dwell counted
        // down near the node, the advance, and at the end the release and the destroy flag.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::CameraPathController>;
