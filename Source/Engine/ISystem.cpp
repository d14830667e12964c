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

    ISystem::ISystem(SystemOrder order) : m_Order(order)
    {
        auto& systems = GetSystems();
        // After every system of the same or an earlier place, before the later ones.
        const auto at = std::upper_bound(systems.begin(), systems.end(), order,
                                         [](SystemOrder o, const ISystem* system) { return o < system->m_Order; });
        systems.insert(at, this);
    }

    ISystem::~ISystem()
    {
        auto& systems = GetSystems();
        systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
    }
} // namespace Engine
