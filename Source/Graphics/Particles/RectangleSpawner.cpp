/*
 * Spawns particles at random points in a rectangle whose half-extents are drawn between
 * MinSettings.Size and MaxSettings.Size. It also lets the inspector draw both bounding rectangles
 * around the owner. The reflection blocks register the settings and hook up the inspector
 * callbacks.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/RectangleSpawner.h"

#include "Graphics/Particles/ParticleEnvironment.h"
#include "Utility/Random.h"

namespace Graphics::ParticleComponents
{
    void RectangleSpawner::OnParticleSpawn(const ParticleSpawnContext& context)
    {
        // Each particle first draws its own half-extents, then a point inside them; e.g. sizes 50
        // and 100 on x may give hx = 80 and then any x in -80..80.
        const float hx = Utility::RandomFloat(MinSettings.Size.x, MaxSettings.Size.x);
        const float hy = Utility::RandomFloat(MinSettings.Size.y, MaxSettings.Size.y);
        const float x = Utility::RandomFloat(-hx, hx);
        const float y = Utility::RandomFloat(-hy, hy);
        const float depth = Utility::RandomFloat(MinSettings.Depth, MaxSettings.Depth);
        // The position is written whole, replacing any earlier value, with z set to the drawn
        // depth.
        context.Particle->Position = {x, y, depth};
    }

    void RectangleSpawner::EditorFns::OnInspect(void* object, bool hovered) const
    {
        const auto& spawner = *static_cast<const RectangleSpawner*>(object);
        // Only the owner's x and y are used as the box centre.
        const glm::vec2 origin(ParticleEnvironment::OwnerPosition(spawner.OwnerId));
        const float alpha = hovered ? 1.0f : 0.5f;
        // Size holds half-extents, hence the factor 2 for the box's full width and height.
        ParticleEnvironment::DrawDebugBox(origin, 2.0f * spawner.MinSettings.Size, {1.0f, 0.5f, 0.5f, alpha}, -1.0f);
        ParticleEnvironment::DrawDebugBox(origin, 2.0f * spawner.MaxSettings.Size, {0.5f, 1.0f, 0.5f, alpha}, -1.0f);
    }
} // namespace Graphics::ParticleComponents

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::RectangleSpawner::Settings, "RectangleSpawner::Settings",
                      "struct Graphics::ParticleComponents::RectangleSpawner::Settings")
{
    UTILITY_REFLECT_MEMBER("Size", Size).Tooltip("Size of the rectangle");
    UTILITY_REFLECT_MEMBER("Depth", Depth).Tooltip("Depth to spawn particles at.");
}

UTILITY_REFLECT_CLASS(Graphics::ParticleComponents::RectangleSpawner, "RectangleSpawner",
                      "class Graphics::ParticleComponents::RectangleSpawner")
{
    // The callbacks object is static, so a single instance lives for the whole program.
    static const Graphics::ParticleComponents::RectangleSpawner::EditorFns editorFns;
    builder.SetReflectionCallbacks(editorFns);
    UTILITY_REFLECT_MEMBER("MinSettings", MinSettings).Tooltip(Graphics::ParticleComponents::MinSettingsTooltip);
    UTILITY_REFLECT_MEMBER("MaxSettings", MaxSettings).Tooltip(Graphics::ParticleComponents::MaxSettingsTooltip);
}
