#pragma once
// The one teardown of every test that makes game objects: the objects go, then every component
// still alive in any registered pool, so no test leaves anything to the next.
#include "Engine/ComponentRegistry.h"
#include "Engine/GameObjectStore.h"

#include <cstdint>

namespace TestSupport
{
    inline void DestroyEveryObject()
    {
        Engine::ClearGameObjects();
        for (const Engine::ComponentTypeRecord& record : Engine::GetComponentRegistry())
            for (std::uint64_t i = 0, n = record.Count(); i < n; ++i)
                record.Destroy(i);
    }
} // namespace TestSupport
