#pragma once
// The engine's event names, interned once. Pooled strings compare by identity, so every
// comparison against these constants is a pointer comparison.
#include "Utility/PooledString.h"

namespace Engine::Events
{
    inline const Utility::PooledString PreLogicUpdate{"PreLogicUpdate"};
    inline const Utility::PooledString LogicUpdate{"LogicUpdate"};
    inline const Utility::PooledString LoadingScreenUpdate{"LoadingScreenUpdate"};
    inline const Utility::PooledString PlatformMoved{"PlatformMoved"};
    inline const Utility::PooledString LoadingScreenDraw{"LoadingScreenDraw"};
    inline const Utility::PooledString PostLogicUpdate{"PostLogicUpdate"};
    inline const Utility::PooledString CheckDestroy{"CheckDestroy"};
    inline const Utility::PooledString Init{"Init"};
    inline const Utility::PooledString DebugDraw{"DebugDraw"};
    inline const Utility::PooledString Draw{"Draw"};
    inline const Utility::PooledString UIDraw{"UIDraw"};
    inline const Utility::PooledString LightShadowsDraw{"Light/ShadowsDraw"};
    inline const Utility::PooledString BloomDraw{"BloomDraw"};
    inline const Utility::PooledString RevalidateParents{"RevalidateParents"};
    inline const Utility::PooledString ReserveCapacity{"ReserveCapacity"};
    inline const Utility::PooledString EndFrame{"EndFrame"};
    inline const Utility::PooledString BusVolumeChanged{"BusVolumeChanged"};
    inline const Utility::PooledString ConsoleCommand{"ConsoleCommand"};
} // namespace Engine::Events
