#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/Casts.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/ComponentLookup.h"
#include "Utility/Assert.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace Physics
{
    namespace
    {
        // Steps 1 and 2 of every per-object test: the object's collider of type T when it is in
        // the mask; null when it is not a candidate (a missing collider is reported).
        template <class T> const T* FindCollider(const Engine::GameObject& object, int mask, std::string_view function)
        {
            const T* collider = FindComponent<T>(object, function);
            return collider && (collider->ColliderGroup & mask) != 0 ? collider : nullptr;
        }

        // Step 3: the candidate's combined position; false after reporting a missing Transform.
        bool FindPosition(const Engine::GameObject& object, std::string_view function, glm::vec2& position)
        {
            const Engine::Transform* transform = FindComponent<Engine::Transform>(object, function);
            if (!transform)
                return false;
            position = glm::vec2(transform->GetCombinedValues().Position);
            return true;
        }

        // The polygon's points placed at the position, into the scratch list (sized once).
        PointSpan WorldPoints(const ColliderPolygon& polygon, glm::vec2 position, std::vector<glm::vec2>& out)
        {
            const std::size_t count = polygon.PointOffsets.size();
            if (out.size() < count)
                out.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                out[i] = polygon.PointOffsets[i] + position;
            return PointSpan(out.data(), count);
        }

        // Step 5: true ends the caller's walk; a listed hit lets it go on.
        bool Hit(std::uint64_t id, HitList* hits)
        {
            if (!hits)
                return true;
            hits->push_back(id);
            return false;
        }

        // Scratch space of the casts, reused so that a cast allocates nothing once warm (main
        // thread only; a cast never starts another).
        struct Scratch
        {
            std::vector<glm::vec2> OwnerPoints; // the candidate polygon in world coordinates
            std::vector<glm::vec2> CastNormals;
            // Per collider type, in store order: the objects whose collider is in the mask.
            template <class T> struct Candidate
            {
                std::uint64_t Id;
                const Engine::GameObject* Object;
                const T* Collider;
            };
            std::vector<Candidate<ColliderCircle>> Circles;
            std::vector<Candidate<ColliderPolygon>> Polygons;
            std::vector<Candidate<ColliderLine>> Lines;
            bool InUse = false;
        };
        Scratch s_Scratch;

        // Marks the scratch space taken for the length of one cast.
        class ScratchUse
        {
        public:
            ScratchUse()
            {
                RC_ASSERT(!s_Scratch.InUse, "a cast must not start another cast (the scratch space is shared)");
                s_Scratch.InUse = true;
            }
            ~ScratchUse() { s_Scratch.InUse = false; }
            ScratchUse(const ScratchUse&) = delete;
            ScratchUse& operator=(const ScratchUse&) = delete;
        };

        // The object-level tests behind the public per-object ones, for an object already found.
        bool CircleVsCircleOn(glm::vec2 centre, float radius, const ColliderCircle& circle,
                              const Engine::GameObject& object, std::uint64_t id, HitList* hits)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::CircleCastVsCircle", p))
                return false;
            if (!CircleVsCircle(centre, radius, p + circle.Offset, circle.Radius))
                return false;
            return Hit(id, hits);
        }

        bool CircleVsPolygonOn(glm::vec2 centre, float radius, const ColliderPolygon& polygon,
                               const Engine::GameObject& object, std::uint64_t id, HitList* hits)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::CircleCastVsPolygon", p))
                return false;
            if (!PolygonVsCircle(p, polygon.GetNormals(), WorldPoints(polygon, p, s_Scratch.OwnerPoints), centre,
                                 radius))
                return false;
            return Hit(id, hits);
        }

        bool CircleVsLineOn(glm::vec2 centre, float radius, const ColliderLine& line, const Engine::GameObject& object,
                            std::uint64_t id, HitList* hits)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::CircleCastVsLine", p))
                return false;
            const glm::vec2 left = line.LeftPoint + p;
            const glm::vec2 right = line.RightPoint + p;
            const glm::vec2 n = line.GetNormal();
            // Beyond an end of the segment.
            if (glm::dot(centre - left, right - left) < 0.0f || glm::dot(centre - right, left - right) < 0.0f)
                return false;
            // The line within the radius of the centre, on either side.
            const float h = glm::dot(n, left);
            if (!(glm::dot(n, centre + radius * n) >= h && h >= glm::dot(n, centre - radius * n)))
                return false;
            return Hit(id, hits);
        }

        bool PolygonVsCircleOn(glm::vec2 position, PointSpan normals, PointSpan points, const ColliderCircle& circle,
                               const Engine::GameObject& object, std::uint64_t id, HitList* hits)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::PolygonCastVsCircle", p))
                return false;
            if (!PolygonVsCircle(position, normals, points, p + circle.Offset, circle.Radius))
                return false;
            return Hit(id, hits);
        }

        bool PolygonVsPolygonOn(glm::vec2 position, PointSpan normals, PointSpan points, const ColliderPolygon& polygon,
                                const Engine::GameObject& object, std::uint64_t id, HitList* hits)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::PolygonCastVsPolygon", p))
                return false;
            if (!PolygonVsPolygon(position, normals, points, p, polygon.GetNormals(),
                                  WorldPoints(polygon, p, s_Scratch.OwnerPoints)))
                return false;
            return Hit(id, hits);
        }

        bool PolygonVsLineOn(PointSpan points, const ColliderLine& line, const Engine::GameObject& object,
                             std::uint64_t id, HitList* hits)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::PolygonCastVsLine", p))
                return false;
            if (points.empty())
                return false;
            const glm::vec2 left = line.LeftPoint + p;
            const glm::vec2 right = line.RightPoint + p;
            const glm::vec2 n = line.GetNormal();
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
            return Hit(id, hits);
        }

        // With a hit list every candidate is visited in store order, circles first, then
        // polygons, then lines: one pass over the store sorts the objects whose collider is in
        // the mask into the three lists (a collider outside the mask is passed over before its
        // object is looked up).
        void CollectCandidates(int mask)
        {
            s_Scratch.Circles.clear();
            s_Scratch.Polygons.clear();
            s_Scratch.Lines.clear();
            const auto collect = [mask](std::uint64_t id, const Engine::GameObject& object, auto& list)
            {
                using T = std::remove_pointer_t<decltype(list.front().Collider)>;
                using Pool = Engine::ComponentPool<std::remove_const_t<T>>;
                const std::int64_t index = object.GetComponentIndex(Pool::TypeId());
                if (index < 0)
                    return;
                const T* collider = Pool::GetTyped(static_cast<std::uint64_t>(index));
                if (collider && (collider->ColliderGroup & mask) != 0)
                    list.push_back({id, &object, collider});
            };
            for (const auto& [id, object] : Engine::GetGameObjectStore())
            {
                collect(id, object, s_Scratch.Circles);
                collect(id, object, s_Scratch.Polygons);
                collect(id, object, s_Scratch.Lines);
            }
        }

        // Without a hit list only whether anything is hit matters, so the walk goes over the pool
        // of colliders itself, which skips the objects without a T at no cost, until a test
        // returns true.
        template <class T, class Test> bool WalkPool(int mask, Test test)
        {
            using Pool = Engine::ComponentPool<T>;
            const std::uint64_t typeId = Pool::TypeId();
            const Engine::GameObjectStore& store = Engine::GetGameObjectStore();
            for (std::uint64_t i = 0, n = Pool::Count(); i < n; ++i)
            {
                const T* collider = Pool::GetTyped(i);
                if (!collider || (collider->ColliderGroup & mask) == 0)
                    continue;
                // Only a collider its object holds (not a copy waiting to be attached).
                const auto owner = store.find(collider->GetOwner());
                if (owner != store.end() && owner->second.GetComponentIndex(typeId) == static_cast<std::int64_t>(i) &&
                    test(*collider, owner->second, owner->first))
                    return true;
            }
            return false;
        }

        // Makes the cast polygon: its edge normals into the scratch space, its points moved to
        // world coordinates.
        void PrepareCastPolygon(glm::vec2 position, std::vector<glm::vec2>& points)
        {
            ColliderPolygon::ComputeEdgeNormals(points, s_Scratch.CastNormals);
            for (glm::vec2& point : points)
                point += position;
        }
    } // namespace

    bool CircleCastVsCircle(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderCircle>(found, mask, "Physics::CircleCastVsCircle");
        return collider && CircleVsCircleOn(centre, radius, *collider, found, object, hits);
    }

    bool CircleCastVsPolygon(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderPolygon>(found, mask, "Physics::CircleCastVsPolygon");
        return collider && CircleVsPolygonOn(centre, radius, *collider, found, object, hits);
    }

    bool CircleCastVsLine(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderLine>(found, mask, "Physics::CircleCastVsLine");
        return collider && CircleVsLineOn(centre, radius, *collider, found, object, hits);
    }

    bool PolygonCastVsCircle(glm::vec2 position, PointSpan normals, PointSpan points, std::uint64_t object,
                             HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderCircle>(found, mask, "Physics::PolygonCastVsCircle");
        return collider && PolygonVsCircleOn(position, normals, points, *collider, found, object, hits);
    }

    bool PolygonCastVsPolygon(glm::vec2 position, PointSpan normals, PointSpan points, std::uint64_t object,
                              HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderPolygon>(found, mask, "Physics::PolygonCastVsPolygon");
        return collider && PolygonVsPolygonOn(position, normals, points, *collider, found, object, hits);
    }

    bool PolygonCastVsLine(PointSpan points, std::uint64_t object, HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderLine>(found, mask, "Physics::PolygonCastVsLine");
        return collider && PolygonVsLineOn(points, *collider, found, object, hits);
    }

    bool CircleCast(glm::vec2 centre, float radius, HitList* hits, int mask)
    {
        const ScratchUse use;
        if (!hits)
            return WalkPool<ColliderCircle>(
                       mask, [&](const ColliderCircle& collider, const Engine::GameObject& object, std::uint64_t id)
                       { return CircleVsCircleOn(centre, radius, collider, object, id, nullptr); }) ||
                   WalkPool<ColliderPolygon>(
                       mask, [&](const ColliderPolygon& collider, const Engine::GameObject& object, std::uint64_t id)
                       { return CircleVsPolygonOn(centre, radius, collider, object, id, nullptr); }) ||
                   WalkPool<ColliderLine>(
                       mask, [&](const ColliderLine& collider, const Engine::GameObject& object, std::uint64_t id)
                       { return CircleVsLineOn(centre, radius, collider, object, id, nullptr); });
        hits->clear();
        CollectCandidates(mask);
        for (const auto& [id, object, collider] : s_Scratch.Circles)
            CircleVsCircleOn(centre, radius, *collider, *object, id, hits);
        for (const auto& [id, object, collider] : s_Scratch.Polygons)
            CircleVsPolygonOn(centre, radius, *collider, *object, id, hits);
        for (const auto& [id, object, collider] : s_Scratch.Lines)
            CircleVsLineOn(centre, radius, *collider, *object, id, hits);
        return !hits->empty();
    }

    bool PolygonCast(glm::vec2 position, std::vector<glm::vec2> points, HitList* hits, int mask)
    {
        const ScratchUse use;
        PrepareCastPolygon(position, points);
        const PointSpan normals = s_Scratch.CastNormals;
        if (!hits)
            return WalkPool<ColliderCircle>(
                       mask, [&](const ColliderCircle& collider, const Engine::GameObject& object, std::uint64_t id)
                       { return PolygonVsCircleOn(position, normals, points, collider, object, id, nullptr); }) ||
                   WalkPool<ColliderPolygon>(
                       mask, [&](const ColliderPolygon& collider, const Engine::GameObject& object, std::uint64_t id)
                       { return PolygonVsPolygonOn(position, normals, points, collider, object, id, nullptr); }) ||
                   WalkPool<ColliderLine>(
                       mask, [&](const ColliderLine& collider, const Engine::GameObject& object, std::uint64_t id)
                       { return PolygonVsLineOn(points, collider, object, id, nullptr); });
        hits->clear();
        CollectCandidates(mask);
        for (const auto& [id, object, collider] : s_Scratch.Circles)
            PolygonVsCircleOn(position, normals, points, *collider, *object, id, hits);
        for (const auto& [id, object, collider] : s_Scratch.Polygons)
            PolygonVsPolygonOn(position, normals, points, *collider, *object, id, hits);
        for (const auto& [id, object, collider] : s_Scratch.Lines)
            PolygonVsLineOn(points, *collider, *object, id, hits);
        return !hits->empty();
    }

    bool PolygonCastVsCollider(glm::vec2 position, std::vector<glm::vec2> points, const Collider& collider)
    {
        const ScratchUse use;
        PrepareCastPolygon(position, points);
        const PointSpan normals = s_Scratch.CastNormals;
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
