#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/CollisionPass.h"

#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Physics/BroadPhase.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/PairTests.h"
#include "Physics/RigidBody.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Engine
{
    namespace
    {
        using Physics::Box;
        using Physics::Collider;
        using Physics::CollisionInfo;
        using HitObserver = std::function<void(const CollisionInfo&)>;

        // Where an object with a Transform and a RigidBody is now, as the pair tests see it.
        Collider::Placement PlacementOf(const Transform& transform, const Physics::RigidBody& body)
        {
            return {glm::vec2(transform.GetCombinedValues().Position), glm::vec2(body.PreviousPosition)};
        }

        // An object's one shape in the pass (its circle, else its polygon) and what the broad
        // phase knows of it.
        struct Shape
        {
            const Physics::Collider* Collider;
            const Physics::ColliderCircle* Circle;
            const Physics::ColliderPolygon* Polygon;
            const GameObject* Object;
            Transform* OwnerTransform = nullptr;
            Physics::RigidBody* Body = nullptr;
            Box Local{};              // around the owner's position: offset and radius, or the points
            Box Previous{};           // Local at the body's previous position
            bool InGroup = false;     // its group collides with some group
            bool PairsAlways = false; // tested against every later shape
            bool LinesAlways = false; // tested by every line
            bool NoPoints = false;    // a polygon without points hits nothing

            CollisionInfo TestedBy(const Physics::Collider& tester) const
            {
                return Circle ? tester.IsColliding(*Circle) : tester.IsColliding(*Polygon);
            }
            // Both objects' components were found when the pass began: the tests need no lookups.
            bool Placed() const { return OwnerTransform && Body; }
            Collider::Placement Placement() const { return PlacementOf(*OwnerTransform, *Body); }
        };

        // A line object in the pass and its placement as its sweeps see it: the segment at the
        // body's previous position, and the shift that carries the shapes' current positions
        // there.
        struct Line
        {
            const Physics::ColliderLine* Collider;
            const GameObject* Object;
            int Shape = -1; // the object's own shape, if it has one
            Transform* OwnerTransform = nullptr;
            Physics::RigidBody* Body = nullptr;
            glm::vec2 PreviousPosition{0.0f};
            bool Always = false; // tests every shape
            Box Segment{};
            float Height = 0.0f;
            glm::vec2 Shift{0.0f};
        };

        // Reused from frame to frame (main thread only). Responses move objects but create and
        // destroy none, so the collected components stay valid for the whole pass.
        std::vector<Shape> s_Shapes;
        std::vector<Line> s_Lines;
        std::vector<Box> s_Current; // per shape: its box where it is now, grown by half the margin
        // Per shape, packed for the line sweeps, which visit every shape for every line: whether
        // the boxes decide, and the box at the body's previous position.
        enum class SweepRole : std::uint8_t
        {
            Boxes,
            Always, // tested by every line
            Never,  // a polygon without points
        };
        std::vector<SweepRole> s_SweepRoles;
        std::vector<Box> s_Previous;
        std::vector<Box> s_Indexed;          // the same for the shapes in the grid, empty for the others
        std::vector<std::uint32_t> s_Always; // ascending: the shapes tested against every later shape
        std::vector<std::uint32_t> s_Candidates;
        Physics::BroadPhase s_Grid;
        // How far apart boxes must be before a pair is skipped: room for the rounding of the
        // exact tests, which work on the same floats in another order.
        float s_Margin = 0.0f;

        void Respond(const Physics::Collider& tester, const CollisionInfo& info, const HitObserver& onHit)
        {
            if (onHit)
                onHit(info);
            tester.Resolve(info);
        }

        // Shape b tested by shape a, and the response to a hit.
        CollisionInfo TestPair(const Shape& a, const Shape& b)
        {
            if (!a.Placed() || !b.Placed())
                return b.TestedBy(*a.Collider);
            const Collider::Placement pa = a.Placement();
            const Collider::Placement pb = b.Placement();
            if (a.Polygon)
                return b.Circle ? a.Polygon->CollidingAt(*b.Circle, pa, pb)
                                : a.Polygon->CollidingAt(*b.Polygon, pa, pb);
            return b.Circle ? a.Circle->CollidingAt(*b.Circle, pa, pb)
                            : Collider::Swapped(b.Polygon->CollidingAt(*a.Circle, pb, pa));
        }
        void RespondToPair(const Shape& a, const Shape& b, const CollisionInfo& info, const HitObserver& onHit)
        {
            if (!a.Placed() || !b.Placed())
                return Respond(*a.Collider, info, onHit);
            if (onHit)
                onHit(info);
            a.Collider->Resolve(info, *b.Collider, *a.Body, *b.Body, *a.OwnerTransform, *b.OwnerTransform);
        }

        // The shape tested by the line, and the response to a hit.
        CollisionInfo TestLine(const Line& line, const Shape& shape)
        {
            if (!line.Body || !shape.Placed())
                return shape.TestedBy(*line.Collider);
            const Collider::Placement pl = PlacementOf(*line.OwnerTransform, *line.Body);
            return shape.Circle ? line.Collider->CollidingAt(*shape.Circle, pl, shape.Placement())
                                : line.Collider->CollidingAt(*shape.Polygon, pl, shape.Placement());
        }
        void RespondToLine(const Line& line, const Shape& shape, const CollisionInfo& info, const HitObserver& onHit)
        {
            if (!line.Body || !shape.Placed())
                return Respond(*line.Collider, info, onHit);
            if (onHit)
                onHit(info);
            line.Collider->Resolve(info, *shape.Collider, *line.Body, *shape.Body, *line.OwnerTransform,
                                   *shape.OwnerTransform);
        }

        bool IsFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
        float Magnitude(glm::vec2 v) { return std::max(std::abs(v.x), std::abs(v.y)); }

        // Fills everything but the current box; returns the largest coordinate met.
        float Prepare(Shape& shape, const GameObject& object)
        {
            shape.InGroup =
                Physics::Collider::CanCollide(shape.Collider->ColliderGroup, Physics::ColliderGroup::DEFAULT_GROUP);
            shape.OwnerTransform = object.GetComponent<Transform>();
            shape.Body = object.GetComponent<Physics::RigidBody>();
            const Physics::RigidBody* body = shape.Body;
            if (shape.Circle)
            {
                const float r = std::abs(shape.Circle->Radius);
                shape.Local = {shape.Circle->Offset - r, shape.Circle->Offset + r};
            }
            else
            {
                shape.NoPoints = shape.Polygon->PointOffsets.empty();
                shape.Local = shape.NoPoints
                                  ? Box{glm::vec2(0.0f), glm::vec2(0.0f)}
                                  : Box{shape.Polygon->PointOffsets.front(), shape.Polygon->PointOffsets.front()};
                for (const glm::vec2 point : shape.Polygon->PointOffsets)
                {
                    shape.Local.Min = glm::min(shape.Local.Min, point);
                    shape.Local.Max = glm::max(shape.Local.Max, point);
                }
            }
            const glm::vec2 previous = body ? glm::vec2(body->PreviousPosition) : glm::vec2(0.0f);
            shape.Previous = shape.Local.Shifted(previous);
            const glm::vec2 position =
                shape.OwnerTransform ? glm::vec2(shape.OwnerTransform->GetCombinedValues().Position) : glm::vec2(0.0f);
            // The tests report a missing Transform or RigidBody for every pair, so such a shape
            // meets them all.
            const bool known = shape.OwnerTransform && body && shape.Local.IsFinite() && IsFinite(position);
            shape.PairsAlways =
                !known || (shape.Polygon &&
                           !Physics::ClassifyPolygon(shape.Polygon->PointOffsets, shape.Polygon->GetNormals()).Regular);
            shape.LinesAlways = !known || !shape.Previous.IsFinite();
            return std::max(
                {Magnitude(position), Magnitude(previous), Magnitude(shape.Local.Min), Magnitude(shape.Local.Max)});
        }

        Box CurrentBox(const Shape& shape)
        {
            const glm::vec2 position(shape.OwnerTransform->GetCombinedValues().Position);
            return shape.Local.Shifted(position).Grown(0.5f * s_Margin);
        }

        bool InGrid(const Shape& shape) { return shape.InGroup && !shape.PairsAlways && !shape.NoPoints; }

        // After a response moved the shape's object: its boxes follow, and a shape whose place is
        // no longer finite meets every other from now on. True when its box changed.
        bool Refresh(std::uint32_t index)
        {
            Shape& shape = s_Shapes[index];
            if (shape.LinesAlways && shape.PairsAlways)
                return false;
            const Box box = CurrentBox(shape);
            if (!box.IsFinite())
            {
                shape.LinesAlways = true;
                s_SweepRoles[index] = SweepRole::Always;
                if (!shape.PairsAlways)
                {
                    shape.PairsAlways = true;
                    s_Always.insert(std::lower_bound(s_Always.begin(), s_Always.end(), index), index);
                }
                s_Indexed[index] = Box::Empty();
                return true;
            }
            if (box.Min == s_Current[index].Min && box.Max == s_Current[index].Max)
                return false;
            s_Current[index] = box;
            if (InGrid(shape))
            {
                s_Indexed[index] = box;
                s_Grid.Insert(index, box);
            }
            return true;
        }

        // The shapes after `after` that shape a is tested against, in store order.
        void Candidates(std::uint32_t a, std::uint32_t after, std::vector<std::uint32_t>& out)
        {
            const int group = s_Shapes[a].Collider->ColliderGroup;
            if (s_Shapes[a].PairsAlways)
            {
                out.clear();
                for (std::uint32_t b = after + 1; b < s_Shapes.size(); ++b)
                    out.push_back(b);
            }
            else
            {
                s_Grid.Query(s_Indexed[a], s_Indexed, after, out);
                const std::size_t found = out.size();
                out.insert(out.end(), std::upper_bound(s_Always.begin(), s_Always.end(), after), s_Always.end());
                std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(found), out.end());
            }
            // A pair whose groups do not collide is no hit and reports nothing.
            std::erase_if(out, [group](std::uint32_t b)
                          { return !Physics::Collider::CanCollide(group, s_Shapes[b].Collider->ColliderGroup); });
        }

        void TestShapePairs(const HitObserver& onHit)
        {
            for (std::uint32_t a = 0; a < s_Shapes.size(); ++a)
            {
                if (!s_Shapes[a].InGroup)
                    continue;
                Candidates(a, a, s_Candidates);
                for (std::size_t k = 0; k < s_Candidates.size(); ++k)
                {
                    const std::uint32_t b = s_Candidates[k];
                    const CollisionInfo info = TestPair(s_Shapes[a], s_Shapes[b]);
                    if (info.Depth == 0.0f)
                        continue;
                    RespondToPair(s_Shapes[a], s_Shapes[b], info, onHit);
                    Refresh(b);
                    if (Refresh(a)) // A moved: the later shapes near it are others now
                    {
                        Candidates(a, b, s_Candidates);
                        k = static_cast<std::size_t>(-1);
                    }
                }
            }
        }

        float AlongMin(glm::vec2 n, const Box& box)
        {
            return n.x * (n.x >= 0.0f ? box.Min.x : box.Max.x) + n.y * (n.y >= 0.0f ? box.Min.y : box.Max.y);
        }
        float AlongMax(glm::vec2 n, const Box& box)
        {
            return n.x * (n.x >= 0.0f ? box.Max.x : box.Min.x) + n.y * (n.y >= 0.0f ? box.Max.y : box.Min.y);
        }

        // The line's placement for its sweeps, again after a response moved it; a placement that is
        // not finite makes it test every shape.
        void PlaceLine(Line& line)
        {
            if (line.Always)
                return;
            const glm::vec2 left = line.Collider->LeftPoint + line.PreviousPosition;
            const glm::vec2 right = line.Collider->RightPoint + line.PreviousPosition;
            line.Segment = Box{glm::min(left, right), glm::max(left, right)}.Grown(s_Margin);
            line.Height = glm::dot(line.Collider->GetNormal(), left);
            line.Shift = line.PreviousPosition - glm::vec2(line.OwnerTransform->GetCombinedValues().Position);
            line.Always = !line.Segment.IsFinite() || !std::isfinite(line.Height) || !IsFinite(line.Shift);
        }

        // Whether a shape with these boxes may be hit by the line's sweep. A swept point (the
        // circle's foremost point, a polygon's corner) is hit only when it ends less than the
        // tolerance in front of the line, started no more than the tolerance behind it, and the
        // line through its two places crosses the segment. When it ends behind the line and
        // started in front, that crossing lies on its way, so the way's box meets the segment's;
        // otherwise it rests near the line and the crossing may lie anywhere along it.
        bool MaySweep(const Line& line, const Box& current, const Box& previous)
        {
            const glm::vec2 n = line.Collider->GetNormal();
            const float h = line.Height;
            const Box now = current.Shifted(line.Shift);
            if (!(AlongMin(n, now) < h + Physics::LineTolerance + s_Margin &&
                  AlongMax(n, previous) >= h - Physics::LineTolerance - s_Margin))
                return false;
            if (AlongMax(n, now) >= h - s_Margin || AlongMin(n, previous) <= h + s_Margin)
                return true;
            const Box way{glm::min(now.Min, previous.Min), glm::max(now.Max, previous.Max)};
            return way.Overlaps(line.Segment);
        }

        void TestLines(const HitObserver& onHit)
        {
            for (Line& line : s_Lines)
            {
                const int group = line.Collider->ColliderGroup;
                if (!Physics::Collider::CanCollide(group, Physics::ColliderGroup::DEFAULT_GROUP))
                    continue; // no group to meet: no hit and nothing reported
                // A line without a normal hits nothing; with both components nothing is reported.
                if (!line.Always && line.Collider->GetNormal() == glm::vec2(0.0f))
                    continue;
                PlaceLine(line);
                for (std::uint32_t c = 0; c < s_Shapes.size(); ++c)
                {
                    const SweepRole role = s_SweepRoles[c];
                    if (!line.Always && role != SweepRole::Always &&
                        (role == SweepRole::Never || !MaySweep(line, s_Current[c], s_Previous[c])))
                        continue;
                    const Shape& shape = s_Shapes[c];
                    if (!Physics::Collider::CanCollide(group, shape.Collider->ColliderGroup))
                        continue;
                    const CollisionInfo info = TestLine(line, shape);
                    if (info.Depth == 0.0f)
                        continue;
                    RespondToLine(line, shape, info, onHit);
                    Refresh(c);
                    if (line.Shape >= 0)
                        Refresh(static_cast<std::uint32_t>(line.Shape));
                    PlaceLine(line);
                }
            }
        }

        void TestEveryPair(const HitObserver& onHit)
        {
            for (std::size_t a = 0; a < s_Shapes.size(); ++a)
            {
                const Physics::Collider& tester = *s_Shapes[a].Collider;
                for (std::size_t b = a + 1; b < s_Shapes.size(); ++b)
                {
                    const CollisionInfo info = s_Shapes[b].TestedBy(tester);
                    if (info.Depth != 0.0f)
                        Respond(tester, info, onHit);
                }
            }
            for (const Line& line : s_Lines)
                for (const Shape& shape : s_Shapes)
                {
                    const CollisionInfo info = shape.TestedBy(*line.Collider);
                    if (info.Depth != 0.0f)
                        Respond(*line.Collider, info, onHit);
                }
        }
    } // namespace

    void UpdateCollisions() { UpdateCollisions(CollisionPairs::BroadPhase, {}); }

    void UpdateCollisions(CollisionPairs pairs, const HitObserver& onHit)
    {
        s_Shapes.clear();
        s_Lines.clear();
        for (const auto& [id, object] : GetGameObjectStore())
        {
            const int shape = static_cast<int>(s_Shapes.size());
            if (const auto* circle = object.GetComponent<Physics::ColliderCircle>())
                s_Shapes.push_back({circle, circle, nullptr, &object});
            else if (const auto* polygon = object.GetComponent<Physics::ColliderPolygon>())
                s_Shapes.push_back({polygon, nullptr, polygon, &object});
            if (const auto* line = object.GetComponent<Physics::ColliderLine>())
                s_Lines.push_back({line, &object, static_cast<int>(s_Shapes.size()) > shape ? shape : -1});
        }
        // Moving platforms carry what stands on them: their lines go first, each class in store
        // order.
        std::stable_partition(s_Lines.begin(), s_Lines.end(),
                              [](const Line& line)
                              { return line.Collider->ColliderGroup == Physics::ColliderGroup::MOVING_PLATFORM; });
        if (pairs == CollisionPairs::All)
        {
            TestEveryPair(onHit);
            return;
        }

        float largest = 0.0f;
        for (Shape& shape : s_Shapes)
            largest = std::max(largest, Prepare(shape, *shape.Object));
        for (Line& line : s_Lines)
        {
            const GameObject& object = *line.Object;
            line.OwnerTransform = object.GetComponent<Transform>();
            line.Body = object.GetComponent<Physics::RigidBody>();
            line.Always = !line.OwnerTransform || !line.Body;
            if (line.Always)
            {
                line.Body = nullptr; // the tests look the components up (and report them)
                continue;
            }
            line.PreviousPosition = glm::vec2(line.Body->PreviousPosition);
            largest = std::max({largest, Magnitude(line.PreviousPosition),
                                Magnitude(glm::vec2(line.OwnerTransform->GetCombinedValues().Position)),
                                Magnitude(line.Collider->LeftPoint), Magnitude(line.Collider->RightPoint)});
        }
        s_Margin = 0.01f + 1e-5f * (std::isfinite(largest) ? largest : 0.0f);

        s_Current.assign(s_Shapes.size(), Box::Empty());
        s_Previous.clear();
        s_SweepRoles.clear();
        for (const Shape& shape : s_Shapes)
        {
            s_Previous.push_back(shape.Previous);
            s_SweepRoles.push_back(shape.LinesAlways ? SweepRole::Always
                                   : shape.NoPoints  ? SweepRole::Never
                                                     : SweepRole::Boxes);
        }
        s_Indexed.assign(s_Shapes.size(), Box::Empty());
        s_Always.clear();
        for (std::uint32_t i = 0; i < s_Shapes.size(); ++i)
        {
            const Shape& shape = s_Shapes[i];
            if (shape.PairsAlways && shape.InGroup)
                s_Always.push_back(i);
            if (shape.LinesAlways && shape.PairsAlways)
                continue;
            s_Current[i] = CurrentBox(shape);
            if (InGrid(shape))
                s_Indexed[i] = s_Current[i];
        }
        s_Grid.Build(s_Indexed);
        TestShapePairs(onHit);
        TestLines(onHit);
    }
} // namespace Engine
