#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/ISystem.h"

#include <algorithm>

namespace Engine
{
    std::vector<ISystem*>& GetSystems()
    {
        // Created on first use: systems are static objects of any unit.
        static std::vector<ISystem*> systems;
        return systems;
    }

    ISystem::ISystem() { GetSystems().push_back(this); }

    ISystem::~ISystem()
    {
        auto& systems = GetSystems();
        systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
    }
} // namespace Engine
