#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/Casts.h"

#include "Engine/GameObjectStore.h"
#include "Engine/PlacementWatch.h"
#include "Engine/Transform.h"
#include "Physics/BroadPhase.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Utility/Assert.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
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
            const T* collider = Engine::FindComponentOrReport<T>(object, function);
            return collider && (collider->ColliderGroup & mask) != 0 ? collider : nullptr;
        }

        // Step 3: the candidate's combined position; false after reporting a missing Transform.
        // `known` is where the cast index last placed the object (null when it does not know),
        // which is where the object is: the index catches up with every move before a cast.
        bool FindPosition(const Engine::GameObject& object, std::string_view function, const glm::vec2* known,
                          glm::vec2& position)
        {
            if (known)
            {
                position = *known;
                return true;
            }
            const Engine::Transform* transform = Engine::FindComponentOrReport<Engine::Transform>(object, function);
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
                              const Engine::GameObject& object, std::uint64_t id, HitList* hits, const glm::vec2* known)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::CircleCastVsCircle", known, p))
                return false;
            if (!CircleVsCircle(centre, radius, p + circle.Offset, circle.Radius))
                return false;
            return Hit(id, hits);
        }

        bool CircleVsPolygonOn(glm::vec2 centre, float radius, const ColliderPolygon& polygon,
                               const Engine::GameObject& object, std::uint64_t id, HitList* hits,
                               const glm::vec2* known)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::CircleCastVsPolygon", known, p))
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
            if (!FindPosition(object, "Physics::CircleCastVsLine", nullptr, p))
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
                               const Engine::GameObject& object, std::uint64_t id, HitList* hits,
                               const glm::vec2* known)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::PolygonCastVsCircle", known, p))
                return false;
            if (!PolygonVsCircle(position, normals, points, p + circle.Offset, circle.Radius))
                return false;
            return Hit(id, hits);
        }

        bool PolygonVsPolygonOn(glm::vec2 position, PointSpan normals, PointSpan points, const ColliderPolygon& polygon,
                                const Engine::GameObject& object, std::uint64_t id, HitList* hits,
                                const glm::vec2* known)
        {
            glm::vec2 p;
            if (!FindPosition(object, "Physics::PolygonCastVsPolygon", known, p))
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
            if (!FindPosition(object, "Physics::PolygonCastVsLine", nullptr, p))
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
        // world coordinates. Returns how its axes treat boxes apart.
        PolygonAxes PrepareCastPolygon(glm::vec2 position, std::vector<glm::vec2>& points)
        {
            ColliderPolygon::ComputeEdgeNormals(points, s_Scratch.CastNormals);
            const PolygonAxes axes = ClassifyPolygon(points, s_Scratch.CastNormals);
            for (glm::vec2& point : points)
                point += position;
            return axes;
        }

        float Magnitude(glm::vec2 v) { return std::max(glm::abs(v.x), glm::abs(v.y)); }

        // The index of the casts, used inside a placement watch scope (Engine/PlacementWatch.h):
        // the circles and polygons the store's objects hold, in store order, each with its box
        // where its object is; the boxes of the objects moved since the last cast are brought up
        // to date first. A cast visits the colliders whose boxes meet its own, and those the
        // boxes cannot speak for: no Transform (the test reports it), a box that is not finite, a
        // polygon whose axes need more than boxes apart. Every other one would be no hit and
        // would report nothing. Lines are few: every cast visits them all.
        template <class T> struct Kind
        {
            std::vector<Scratch::Candidate<T>> Entries; // store order
            std::vector<std::uint64_t> Slots;           // each one's pool slot
            std::vector<Box> Boxes;
            // Each one's object's combined position where its box was placed; not a number for
            // those it never placed (the casts then read the Transform).
            std::vector<glm::vec2> Positions;
            std::vector<PolygonAxes> Axes;     // polygons
            std::vector<std::uint32_t> Always; // ascending
            std::vector<std::uint32_t> Unsure; // ascending: polygons not both regular and symmetric
            BroadPhase Grid;

            void Clear()
            {
                Entries.clear();
                Slots.clear();
                Boxes.clear();
                Positions.clear();
                Axes.clear();
                Always.clear();
                Unsure.clear();
            }
        };

        struct Index
        {
            std::uint64_t Generation = 0;
            float Largest = 0.0f; // the largest coordinate of a box, for the rounding margin
            Kind<ColliderCircle> Circles;
            Kind<ColliderPolygon> Polygons;
            std::vector<Scratch::Candidate<ColliderLine>> Lines; // store order
            std::vector<std::uint64_t> LineSlots;
            // Per object: its circle's and its polygon's entry, -1 for none.
            struct Entries
            {
                std::uint64_t Object = 0;
                std::int64_t Circle = -1;
                std::int64_t Polygon = -1;
            };
            // Listed in store order by Rebuild; sorted by object only once a move must be
            // followed, as most indexes are rebuilt before anything moves.
            std::vector<Entries> ByObject;
            bool ByObjectSorted = false;
            std::vector<std::uint32_t> Visit;
        };
        Index s_Index;

        // The collider of type T the object holds, with its slot; null for none.
        template <class T> const T* Held(const Engine::GameObject& object, std::uint64_t& slot)
        {
            const std::int64_t index = object.GetComponentIndex(Engine::ComponentPool<T>::TypeId());
            if (index < 0)
                return nullptr;
            slot = static_cast<std::uint64_t>(index);
            return Engine::ComponentPool<T>::GetTyped(slot);
        }

        // The collider's box with its object at p, as the tests place it; false for a box that is
        // not finite. A polygon without points hits nothing.
        bool BoxOf(const ColliderCircle& circle, glm::vec2 p, Box& box)
        {
            const glm::vec2 centre = p + circle.Offset;
            const float r = glm::abs(circle.Radius);
            box = {centre - r, centre + r};
            return box.IsFinite();
        }
        bool BoxOf(const ColliderPolygon& polygon, glm::vec2 p, Box& box)
        {
            box = Box::Empty();
            if (polygon.PointOffsets.empty())
                return true;
            box = {polygon.PointOffsets.front() + p, polygon.PointOffsets.front() + p};
            for (const glm::vec2 offset : polygon.PointOffsets)
            {
                box.Min = glm::min(box.Min, offset + p);
                box.Max = glm::max(box.Max, offset + p);
            }
            return box.IsFinite();
        }

        // Keeps the box of entry i where its object is now, and that position (false: without a
        // Transform or a finite box it must be visited always).
        template <class T> bool Place(Kind<T>& kind, std::size_t i)
        {
            const Engine::GameObject& object = *kind.Entries[i].Object;
            const Engine::Transform* transform = object.GetComponent<Engine::Transform>();
            if (!transform)
                return false;
            const glm::vec2 position(transform->GetCombinedValues().Position);
            Box box;
            if (!BoxOf(*kind.Entries[i].Collider, position, box))
                return false;
            kind.Boxes[i] = box;
            kind.Positions[i] = position;
            if (box.IsFinite())
                s_Index.Largest = std::max({s_Index.Largest, Magnitude(box.Min), Magnitude(box.Max)});
            return true;
        }

        template <class T>
        std::int64_t Add(Kind<T>& kind, std::uint64_t id, const Engine::GameObject& object, const T& collider,
                         std::uint64_t slot)
        {
            const auto i = static_cast<std::uint32_t>(kind.Entries.size());
            kind.Entries.push_back({id, &object, &collider});
            kind.Slots.push_back(slot);
            kind.Boxes.push_back(Box::Empty());
            kind.Positions.push_back(glm::vec2(std::numeric_limits<float>::quiet_NaN()));
            if (!Place(kind, i))
            {
                kind.Boxes[i] = Box::Empty();
                kind.Always.push_back(i);
            }
            if constexpr (std::is_same_v<T, ColliderPolygon>)
            {
                kind.Axes.push_back(ClassifyPolygon(collider.PointOffsets, collider.GetNormals()));
                if (!kind.Axes.back().Regular || !kind.Axes.back().Symmetric)
                    kind.Unsure.push_back(i);
            }
            return i;
        }

        void Rebuild()
        {
            using namespace Engine;
            Index& index = s_Index;
            index.Largest = 0.0f;
            index.Circles.Clear();
            index.Polygons.Clear();
            index.Lines.clear();
            index.LineSlots.clear();
            index.ByObject.clear();
            index.ByObjectSorted = false;
            for (const std::uint64_t type :
                 {ComponentPool<Transform>::TypeId(), ComponentPool<ColliderCircle>::TypeId(),
                  ComponentPool<ColliderPolygon>::TypeId(), ComponentPool<ColliderLine>::TypeId()})
                PlacementWatch::WatchType(type);
            for (const auto& [id, object] : GetGameObjectStore())
            {
                Index::Entries entries{id};
                std::uint64_t slot = 0;
                if (const auto* circle = Held<ColliderCircle>(object, slot))
                    entries.Circle = Add(index.Circles, id, object, *circle, slot);
                if (const auto* polygon = Held<ColliderPolygon>(object, slot))
                    entries.Polygon = Add(index.Polygons, id, object, *polygon, slot);
                if (const auto* line = Held<ColliderLine>(object, slot))
                {
                    index.Lines.push_back({id, &object, line});
                    index.LineSlots.push_back(slot);
                }
                if (entries.Circle >= 0 || entries.Polygon >= 0)
                    index.ByObject.push_back(entries);
            }
            index.Circles.Grid.Build(index.Circles.Boxes);
            index.Polygons.Grid.Build(index.Polygons.Boxes);
            index.Generation = PlacementWatch::Generation();
            PlacementWatch::ClearMoved();
        }

        // Brings the moved objects' boxes up to date; false when one must be visited always from
        // now on (the index starts over).
        template <class T> bool Follow(Kind<T>& kind, std::int64_t entry)
        {
            if (entry < 0)
                return true;
            const auto i = static_cast<std::uint32_t>(entry);
            if (std::binary_search(kind.Always.begin(), kind.Always.end(), i))
                return true;
            if (!Place(kind, i))
                return false;
            kind.Grid.Insert(i, kind.Boxes[i]);
            return true;
        }
        bool CatchUp()
        {
            Index& index = s_Index;
            const auto byObject = [](const Index::Entries& a, const Index::Entries& b) { return a.Object < b.Object; };
            if (!Engine::PlacementWatch::Moved().empty() && !index.ByObjectSorted)
            {
                std::sort(index.ByObject.begin(), index.ByObject.end(), byObject);
                index.ByObjectSorted = true;
            }
            for (const std::uint64_t id : Engine::PlacementWatch::Moved())
            {
                const auto it =
                    std::lower_bound(index.ByObject.begin(), index.ByObject.end(), Index::Entries{id}, byObject);
                if (it != index.ByObject.end() && it->Object == id &&
                    (!Follow(index.Circles, it->Circle) || !Follow(index.Polygons, it->Polygon)))
                    return false;
            }
            Engine::PlacementWatch::ClearMoved();
            return true;
        }

        // The shape of a cast as far as the index is concerned.
        struct CastShape
        {
            Box Bounds;
            bool Circle;
            PolygonAxes Axes; // a polygon's
        };

        // Whether the index may answer the cast (brought up to date when it may).
        bool UseIndex(const CastShape& shape)
        {
            if (!Engine::PlacementWatch::Watching() || !shape.Bounds.IsFinite() ||
                !(shape.Circle || shape.Axes.Regular || shape.Axes.Symmetric))
                return false;
            if (s_Index.Generation != Engine::PlacementWatch::Generation() || !CatchUp())
                Rebuild();
            return true;
        }

        // Replaces out with the entries of the kind that the cast visits, ascending; every entry
        // when the boxes say nothing for this cast, else those whose boxes meet the query, those
        // always visited, and the unsure polygons whose axes do not suit the cast's.
        template <class T>
        void Candidates(Kind<T>& kind, const Box& query, bool boxesDecide, const CastShape& shape,
                        std::vector<std::uint32_t>& out)
        {
            if (!boxesDecide)
            {
                out.resize(kind.Entries.size());
                for (std::uint32_t i = 0; i < out.size(); ++i)
                    out[i] = i;
                return;
            }
            kind.Grid.Query(query, kind.Boxes, out);
            out.insert(out.end(), kind.Always.begin(), kind.Always.end());
            if constexpr (std::is_same_v<T, ColliderPolygon>)
                for (const std::uint32_t i : kind.Unsure)
                {
                    const PolygonAxes& axes = kind.Axes[i];
                    const bool suits =
                        shape.Circle ? axes.Regular
                                     : (shape.Axes.Regular && axes.Regular) || (shape.Axes.Symmetric && axes.Symmetric);
                    if (!suits)
                        out.push_back(i);
                }
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }

        // Visits the kind's candidates: with a list all of them in store order, without one in
        // pool order until the first hit (true). The tests take each candidate's position from
        // positions where it is a number (lines have none).
        template <class T, class Test>
        bool Visit(const std::vector<Scratch::Candidate<T>>& entries, const std::vector<std::uint64_t>& slots,
                   const std::vector<glm::vec2>* positions, std::vector<std::uint32_t>& candidates, HitList* hits,
                   int mask, Test test)
        {
            if (!hits)
                std::sort(candidates.begin(), candidates.end(),
                          [&slots](std::uint32_t a, std::uint32_t b) { return slots[a] < slots[b]; });
            for (const std::uint32_t i : candidates)
            {
                const auto& [id, object, collider] = entries[i];
                if ((collider->ColliderGroup & mask) == 0)
                    continue;
                const glm::vec2* known = positions && !std::isnan((*positions)[i].x) ? &(*positions)[i] : nullptr;
                if (test(*collider, *object, id, hits, known) && !hits)
                    return true;
            }
            return false;
        }

        // A cast through the index when it may answer, else over every collider: the circles,
        // then the polygons, then the lines (see the header for the order of the hits).
        template <class CircleTest, class PolygonTest, class LineTest>
        bool Cast(const CastShape& shape, HitList* hits, int mask, CircleTest circleTest, PolygonTest polygonTest,
                  LineTest lineTest)
        {
            if (hits)
                hits->clear();
            if (UseIndex(shape))
            {
                Index& index = s_Index;
                const float margin =
                    0.01f + 1e-5f * std::max({index.Largest, Magnitude(shape.Bounds.Min), Magnitude(shape.Bounds.Max)});
                const Box query = shape.Bounds.Grown(margin);
                std::vector<std::uint32_t>& visit = index.Visit;
                Candidates(index.Circles, query, shape.Circle || shape.Axes.Regular, shape, visit);
                if (Visit(index.Circles.Entries, index.Circles.Slots, &index.Circles.Positions, visit, hits, mask,
                          circleTest))
                    return true;
                Candidates(index.Polygons, query, true, shape, visit);
                if (Visit(index.Polygons.Entries, index.Polygons.Slots, &index.Polygons.Positions, visit, hits, mask,
                          polygonTest))
                    return true;
                visit.clear();
                for (std::uint32_t i = 0; i < index.Lines.size(); ++i)
                    visit.push_back(i);
                if (Visit(index.Lines, index.LineSlots, nullptr, visit, hits, mask, lineTest))
                    return true;
                return hits && !hits->empty();
            }
            if (!hits)
                return WalkPool<ColliderCircle>(
                           mask, [&](const ColliderCircle& collider, const Engine::GameObject& object, std::uint64_t id)
                           { return circleTest(collider, object, id, nullptr, nullptr); }) ||
                       WalkPool<ColliderPolygon>(mask, [&](const ColliderPolygon& collider,
                                                           const Engine::GameObject& object, std::uint64_t id)
                                                 { return polygonTest(collider, object, id, nullptr, nullptr); }) ||
                       WalkPool<ColliderLine>(
                           mask, [&](const ColliderLine& collider, const Engine::GameObject& object, std::uint64_t id)
                           { return lineTest(collider, object, id, nullptr, nullptr); });
            CollectCandidates(mask);
            for (const auto& [id, object, collider] : s_Scratch.Circles)
                circleTest(*collider, *object, id, hits, nullptr);
            for (const auto& [id, object, collider] : s_Scratch.Polygons)
                polygonTest(*collider, *object, id, hits, nullptr);
            for (const auto& [id, object, collider] : s_Scratch.Lines)
                lineTest(*collider, *object, id, hits, nullptr);
            return !hits->empty();
        }
    } // namespace

    bool CircleCastVsCircle(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderCircle>(found, mask, "Physics::CircleCastVsCircle");
        return collider && CircleVsCircleOn(centre, radius, *collider, found, object, hits, nullptr);
    }

    bool CircleCastVsPolygon(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderPolygon>(found, mask, "Physics::CircleCastVsPolygon");
        return collider && CircleVsPolygonOn(centre, radius, *collider, found, object, hits, nullptr);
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
        return collider && PolygonVsCircleOn(position, normals, points, *collider, found, object, hits, nullptr);
    }

    bool PolygonCastVsPolygon(glm::vec2 position, PointSpan normals, PointSpan points, std::uint64_t object,
                              HitList* hits, int mask)
    {
        const Engine::GameObject& found = Engine::GetGameObject(object);
        const auto* collider = FindCollider<ColliderPolygon>(found, mask, "Physics::PolygonCastVsPolygon");
        return collider && PolygonVsPolygonOn(position, normals, points, *collider, found, object, hits, nullptr);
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
        const float r = glm::abs(radius);
        return Cast(
            CastShape{{centre - r, centre + r}, true, {}}, hits, mask,
            [&](const ColliderCircle& collider, const Engine::GameObject& object, std::uint64_t id, HitList* list,
                const glm::vec2* known) { return CircleVsCircleOn(centre, radius, collider, object, id, list, known); },
            [&](const ColliderPolygon& collider, const Engine::GameObject& object, std::uint64_t id, HitList* list,
                const glm::vec2* known)
            { return CircleVsPolygonOn(centre, radius, collider, object, id, list, known); },
            [&](const ColliderLine& collider, const Engine::GameObject& object, std::uint64_t id, HitList* list,
                const glm::vec2*) { return CircleVsLineOn(centre, radius, collider, object, id, list); });
    }

    bool PolygonCast(glm::vec2 position, std::vector<glm::vec2> points, HitList* hits, int mask)
    {
        const ScratchUse use;
        CastShape shape{Box::Empty(), false, PrepareCastPolygon(position, points)};
        for (const glm::vec2 point : points)
            shape.Bounds = {glm::min(shape.Bounds.Min, point), glm::max(shape.Bounds.Max, point)};
        const PointSpan normals = s_Scratch.CastNormals;
        return Cast(
            shape, hits, mask,
            [&](const ColliderCircle& collider, const Engine::GameObject& object, std::uint64_t id, HitList* list,
                const glm::vec2* known)
            { return PolygonVsCircleOn(position, normals, points, collider, object, id, list, known); },
            [&](const ColliderPolygon& collider, const Engine::GameObject& object, std::uint64_t id, HitList* list,
                const glm::vec2* known)
            { return PolygonVsPolygonOn(position, normals, points, collider, object, id, list, known); },
            [&](const ColliderLine& collider, const Engine::GameObject& object, std::uint64_t id, HitList* list,
                const glm::vec2*) { return PolygonVsLineOn(points, collider, object, id, list); });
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
