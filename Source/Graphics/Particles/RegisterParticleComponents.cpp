#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The particle component types, registered in one place so that their order, and with it every
// type index, never depends on the order in which units are initialised. The stable sort by
// update order then moves ParticleFloor (order 1) to the end.
#include "Graphics/Particles/ColorKeyframes.h"
#include "Graphics/Particles/ColorOverLifetime.h"
#include "Graphics/Particles/EllipseSpawner.h"
#include "Graphics/Particles/Movement.h"
#include "Graphics/Particles/ParticleFloor.h"
#include "Graphics/Particles/RectangleSpawner.h"
#include "Graphics/Particles/RotationByVelocity.h"
#include "Graphics/Particles/ScaleFromDepth.h"
#include "Graphics/Particles/SineMovement.h"
#include "Graphics/Particles/SizeOverLifetime.h"
#include "Graphics/Particles/TextureAnimation.h"

namespace Graphics::ParticleComponents
{
    namespace
    {
        [[maybe_unused]] const bool s_Registered = []
        {
            ColorKeyframes::Register();
            EllipseSpawner::Register();
            Movement::Register();
            ParticleFloor::Register();
            RectangleSpawner::Register();
            RotationByVelocity::Register();
            ScaleFromDepth::Register();
            SineMovement::Register();
            SizeOverLifetime::Register();
            TextureAnimation::Register();
            ColorOverLifetime::Register();
            return true;
        }();
    } // namespace
} // namespace Graphics::ParticleComponents
