#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/CameraTarget.h"

template class Engine::ComponentPool<Engine::CameraTarget>;
