#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/Casts.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/ComponentLookup.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <string_view>

namespace Physics
{
    namespace
    {
        // Steps 1 to 3 of every per-object test: the object's collider of type T when it is in
        // the mask, with the object's position; null when it is not a candidate (a missing
        // collider or Transform is reported).
        template <class T>
        const T* FindCandidate(std::uint64_t id, int mask, std::string_view function, glm::vec2& position)
        {
            const Engine::GameObject& object = Engine::GetGameObject(id);
            const T* collider = FindComponent<T>(object, function);
            if (!collider || (collider->ColliderGroup & mask) == 0)
                return nullptr;
            const Engine::Transform* transform = FindComponent<Engine::Transform>(object, function);
            if (!transform)
                return nullptr;
            position = glm::vec2(transform->GetCombinedValues().Position);
            return collider;
        }

        // Step 5: true ends the caller's walk; a listed hit lets it go on.
        bool Hit(std::uint64_t id, HitList* hits)
        {
            if (!hits)
                return true;
            hits->push_back(id);
            return false;
        }

        // Runs the test on every object whose T is in the mask, until one returns true. A
        // collider outside the mask is passed over before its object is looked up. With a hit
        // list the objects go in store order, the list's order; without one only whether
        // anything is hit matters, so the walk goes over the pool of colliders itself, which
        // skips the objects without a T at no cost.
        template <class T, class Test> bool WalkObjects(int mask, const HitList* hits, Test test)
        {
            using Pool = Engine::ComponentPool<T>;
            const std::uint64_t typeId = Pool::TypeId();
            if (hits)
            {
                for (const auto& [id, object] : Engine::GetGameObjectStore())
                {
                    const std::int64_t index = object.GetComponentIndex(typeId);
                    if (index < 0)
                        continue;
                    const T* collider = Pool::GetTyped(static_cast<std::uint64_t>(index));
                    if (collider && (collider->ColliderGroup & mask) != 0 && test(id))
                        return true;
                }
                return false;
            }
            const Engine::GameObjectStore& store = Engine::GetGameObjectStore();
            for (std::uint64_t i = 0, n = Pool::Count(); i < n; ++i)
            {
                const T* collider = Pool::GetTyped(i);
                if (!collider || (collider->ColliderGroup & mask) == 0)
                    continue;
                // Only a collider its object holds (not a copy waiting to be attached).
                const auto owner = store.find(collider->GetOwner());
                if (owner != store.end() && owner->second.GetComponentIndex(typeId) == static_cast<std::int64_t>(i) &&
                    test(owner->first))
                    return true;
            }
            return false;
        }

        // The owner's world polygon (reused; main thread only).
        std::vector<glm::vec2> s_Points;
    } // namespace

    bool CircleCastVsCircle(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        glm::vec2 p;
        const auto* circle = FindCandidate<ColliderCircle>(object, mask, "Physics::CircleCastVsCircle", p);
        if (!circle || !CircleVsCircle(centre, radius, p + circle->Offset, circle->Radius))
            return false;
        return Hit(object, hits);
    }

    bool CircleCastVsPolygon(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        glm::vec2 p;
        const auto* polygon = FindCandidate<ColliderPolygon>(object, mask, "Physics::CircleCastVsPolygon", p);
        if (!polygon)
            return false;
        polygon->GetWorldPoints(p, s_Points);
        if (!PolygonVsCircle(p, polygon->GetNormals(), s_Points, centre, radius))
            return false;
        return Hit(object, hits);
    }

    bool CircleCastVsLine(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        glm::vec2 p;
        const auto* line = FindCandidate<ColliderLine>(object, mask, "Physics::CircleCastVsLine", p);
        if (!line)
            return false;
        const glm::vec2 left = line->LeftPoint + p;
        const glm::vec2 right = line->RightPoint + p;
        const glm::vec2 n = line->GetNormal();
        // Beyond an end of the segment.
        if (glm::dot(centre - left, right - left) < 0.0f || glm::dot(centre - right, left - right) < 0.0f)
            return false;
        // The line within the radius of the centre, on either side.
        const float h = glm::dot(n, left);
        if (!(glm::dot(n, centre + radius * n) >= h && h >= glm::dot(n, centre - radius * n)))
            return false;
        return Hit(object, hits);
    }

    bool PolygonCastVsCircle(glm::vec2 position, PointSpan normals, PointSpan points, std::uint64_t object,
                             HitList* hits, int mask)
    {
        glm::vec2 p;
        const auto* circle = FindCandidate<ColliderCircle>(object, mask, "Physics::PolygonCastVsCircle", p);
        if (!circle || !PolygonVsCircle(position, normals, points, p + circle->Offset, circle->Radius))
            return false;
        return Hit(object, hits);
    }

    bool PolygonCastVsPolygon(glm::vec2 position, PointSpan normals, PointSpan points, std::uint64_t object,
                              HitList* hits, int mask)
    {
        glm::vec2 p;
        const auto* polygon = FindCandidate<ColliderPolygon>(object, mask, "Physics::PolygonCastVsPolygon", p);
        if (!polygon)
            return false;
        polygon->GetWorldPoints(p, s_Points);
        if (!PolygonVsPolygon(position, normals, points, p, polygon->GetNormals(), s_Points))
            return false;
        return Hit(object, hits);
    }

    bool PolygonCastVsLine(PointSpan points, std::uint64_t object, HitList* hits, int mask)
    {
        glm::vec2 p;
        const auto* line = FindCandidate<ColliderLine>(object, mask, "Physics::PolygonCastVsLine", p);
        if (!line || points.empty())
            return false;
        const glm::vec2 left = line->LeftPoint + p;
        const glm::vec2 right = line->RightPoint + p;
        const glm::vec2 n = line->GetNormal();
        const glm::vec2 t(n.y, -n.x); // from the left end towards the right end
        float tMin = glm::dot(points.front(), t), tMax = tMin;
        float nMin = glm::dot(points.front(), n), nMax = nMin;
        for (const glm::vec2& point : points)
        {
            tMin = std::min(tMin, glm::dot(point, t));
            tMax = std::max(tMax, glm::dot(point, t));
            nMin = std::min(nMin, glm::dot(point, n));
            nMax = std::max(nMax, glm::dot(point, n));
        }
        const float h = glm::dot(n, left);
        if (tMax < glm::dot(t, left) || tMin > glm::dot(t, right) || h < nMin || h > nMax)
            return false;
        return Hit(object, hits);
    }

    bool CircleCast(glm::vec2 centre, float radius, HitList* hits, int mask)
    {
        if (hits)
            hits->clear();
        if (WalkObjects<ColliderCircle>(
                mask, hits, [&](std::uint64_t id) { return CircleCastVsCircle(centre, radius, id, hits, mask); }) ||
            WalkObjects<ColliderPolygon>(
                mask, hits, [&](std::uint64_t id) { return CircleCastVsPolygon(centre, radius, id, hits, mask); }) ||
            WalkObjects<ColliderLine>(
                mask, hits, [&](std::uint64_t id) { return CircleCastVsLine(centre, radius, id, hits, mask); }))
            return true;
        return hits && !hits->empty();
    }

    bool PolygonCast(glm::vec2 position, std::vector<glm::vec2> points, HitList* hits, int mask)
    {
        if (hits)
            hits->clear();
        std::vector<glm::vec2> normals;
        ColliderPolygon::ComputeEdgeNormals(points, normals);
        for (glm::vec2& point : points)
            point += position;
        if (WalkObjects<ColliderCircle>(mask, hits,
                                        [&](std::uint64_t id)
                                        { return PolygonCastVsCircle(position, normals, points, id, hits, mask); }) ||
            WalkObjects<ColliderPolygon>(mask, hits,
                                         [&](std::uint64_t id)
                                         { return PolygonCastVsPolygon(position, normals, points, id, hits, mask); }) ||
            WalkObjects<ColliderLine>(mask, hits,
                                      [&](std::uint64_t id) { return PolygonCastVsLine(points, id, hits, mask); }))
            return true;
        return hits && !hits->empty();
    }

    bool PolygonCastVsCollider(glm::vec2 position, std::vector<glm::vec2> points, const Collider& collider)
    {
        std::vector<glm::vec2> normals;
        ColliderPolygon::ComputeEdgeNormals(points, normals);
        for (glm::vec2& point : points)
            point += position;
        constexpr int AllGroups = -1;
        if (const auto* circle = dynamic_cast<const ColliderCircle*>(&collider))
            return PolygonCastVsCircle(position, normals, points, circle->GetOwner(), nullptr, AllGroups);
        if (const auto* polygon = dynamic_cast<const ColliderPolygon*>(&collider))
            return PolygonCastVsPolygon(position, normals, points, polygon->GetOwner(), nullptr, AllGroups);
        if (const auto* line = dynamic_cast<const ColliderLine*>(&collider))
            return PolygonCastVsLine(points, line->GetOwner(), nullptr, AllGroups);
        return false;
    }
} // namespace Physics
