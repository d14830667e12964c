/*
 * Draws a soft circular shadow for its object onto the highest platform below it, during the
 * lighting pass. Each frame it casts a tall box straight down from the bottom of the object's
 * collider against platform colliders, keeps the hit with the greatest transform Y, and takes that
 * platform's collider top as the surface. The height above that surface sets a strength that both
 * shrinks the sprite and lowers its alpha. The drawing waits until the lazily loaded texture has
 * its config and data and a renderer exists.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/ShadowCaster.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Physics/Casts.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Utility/ConVar.h"

#include <algorithm>
#include <memory>

namespace Engine
{
    namespace
    {
        // Only the y component is read here; it is added to every platform's surface height.
        Utility::ConVar shadow_offset("shadow_offset", "0 0");

        // Every caster shares the one lazily loaded, expirable texture of that file.
        Graphics::Texture ShadowCircleTexture()
        {
            // Without a texture manager the caster holds an empty handle, and OnLightDraw then
            // finds no config or data.
            if (!Graphics::HasTextureManager())
                return {};
            auto config = std::make_shared<Graphics::TextureConfigFile>("shadow_circle.png");
            config->AllowExpiration = true;
            config->LazyLoad = true;
            config->NoMips = false;
            config->MultiplyAlpha = true;
            return Graphics::Texture(std::move(config), Graphics::ResourceCreateMode::GetOrCreate);
        }
    } // namespace

    // The handler is registered per instance, so each caster draws itself when the
    // LightShadowsDraw event is sent.
    ShadowCaster::ShadowCaster() : ShadowTexture(ShadowCircleTexture())
    {
        AddEventHandler(Events::LightShadowsDraw, [](ShadowCaster& caster, const Event&) { caster.OnLightDraw(); });
    }

    float ShadowCaster::ShadowStrength(float height, float surface)
    {
        // Linear fade over 450 units after the first 50: a height of surface+275 gives 1 − 225/450
        // = 0.5. Heights below surface+50 clamp to 1.
        return std::clamp(1.0f - (height - surface - 50.0f) / 450.0f, 0.0f, 1.0f);
    }

    void ShadowCaster::OnLightDraw()
    {
        static constexpr std::string_view function = "Engine::ShadowCaster::OnLightDraw";
        // The lazy load may not have finished yet; until the snapshot has both config and data,
        // nothing is drawn.
        const Graphics::Texture::Snapshot texture = ShadowTexture.GetTypedSnapshot();
        if (!texture.Config || !texture.Data || !Graphics::HasRenderer())
            return;

        const GameObject& owner = GetGameObject(GetOwner());
        const Transform* transform = Engine::FindComponentOrReport<Transform>(owner, function);
        if (!transform)
            return;
        const glm::vec3 position = transform->GetCombinedValues().Position;

        // The probe starts at the collider's lowest point. For example, position y 100 with a
        // circle whose min Y is 60 gives bottom −40, so the cast starts at y 60. Without a circle
        // or polygon collider, bottom stays 0.
        float bottom = 0.0f;
        if (const auto* circle = owner.GetComponent<Physics::ColliderCircle>())
            bottom = circle->GetMinY() - position.y;
        else if (const auto* polygon = owner.GetComponent<Physics::ColliderPolygon>())
            bottom = polygon->GetMinY() - position.y;

        const float h = ShadowWidth * 0.5f;
        Physics::HitList hits;
        // The box spans ±h around the start and runs from 20 units above it to 10000 below, so a
        // platform whose top is slightly above the feet still counts.
        Physics::PolygonCast(glm::vec2(position.x, position.y + bottom),
                             {{h, 20.0f}, {-h, 20.0f}, {-h, -10000.0f}, {h, -10000.0f}}, &hits,
                             Physics::ColliderGroup::PLATFORM | Physics::ColliderGroup::MOVING_PLATFORM);
        if (hits.empty())
            return;

        // The highest platform wins; on equal heights the earlier one stays.
        const GameObject* platform = nullptr;
        float platformY = 0.0f;
        for (std::uint64_t id : hits)
        {
            const GameObject& hit = GetGameObject(id);
            const Transform* hitTransform = Engine::FindComponentOrReport<Transform>(hit, function);
            if (!hitTransform)
                continue;
            // Platforms are ranked by their transform Y, not by their collider tops.
            const float y = hitTransform->GetCombinedValues().Position.y;
            if (!platform || y > platformY)
            {
                platform = &hit;
                platformY = y;
            }
        }
        if (!platform)
            return;

        const auto greater = [](float a, float b) { return a > b; };
        // This Transform cannot be null: the loop only keeps hits whose Transform was found.
        float surface = platform->GetComponent<Transform>()->GetCombinedValues().Position.y;
        if (const auto* circle = platform->GetComponent<Physics::ColliderCircle>())
            surface = circle->GetMaxY();
        else if (const auto* polygon = platform->GetComponent<Physics::ColliderPolygon>())
            surface = polygon->GetCompValue(false, greater);
        else if (const auto* line = platform->GetComponent<Physics::ColliderLine>())
            surface = line->GetCompValue(false, greater);
        surface += shadow_offset.GetValues().y;

        // The strength is measured from the object's position, not from its collider bottom.
        const float c = ShadowStrength(position.y, surface);
        // A texture without a width (never from a loaded file) would make the height not a number.
        const glm::uvec3 size = texture.Data->m_Resolution;
        // For example, a 64×32 texture gives an aspect of 0.5. With width 200 and c 0.5, the
        // sprite is 100 by 50 units.
        const float aspect = size.x > 0 ? float(size.y) / float(size.x) : 1.0f;

        TransformValues shadow;
        // The sprite is centred on the surface line at the object's x.
        shadow.Position = glm::vec3(position.x, surface, 0.0f);
        shadow.Scale = glm::vec2(ShadowWidth * c, aspect * ShadowWidth * c);

        Graphics::Material material;
        material.SetBaseTexture(ShadowTexture);
        material.SetBlendMode(Graphics::BlendMode::AddAlpha);
        // c also scales alpha, so a high object casts a shadow that is both smaller and fainter.
        material.SetColorScalar(glm::vec4(1.0f, 1.0f, 1.0f, c));
        Graphics::GetRenderer().Draw(shadow.GetMatrix(), Graphics::GetOptimizedMeshManager().GetUnitMesh(), material);
    }
} // namespace Engine

// Explicit instantiation that pairs with the extern template declaration in the header.
template class Engine::ComponentPool<Engine::ShadowCaster>;
