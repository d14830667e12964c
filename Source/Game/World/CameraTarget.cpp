/*
 * Compiles the CameraTarget component pool.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/CameraTarget.h"

template class Engine::ComponentPool<Engine::CameraTarget>;
