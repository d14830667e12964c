/*
 * Exact pair tests for circles, polygons and line sweeps, on points already placed in one shared
 * space. The polygon tests run the separating-axis test through Separated, which projects both
 * point sets onto an axis and keeps the smallest overlap and its axis in the info. Depth starts at
 * -1 so that the first axis tried always writes it. Any axis with no overlap ends a test as no
 * hit. The line sweeps test a moving point, or a polygon's lowest points, against a segment with a
 * tolerance.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/PairTests.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace Physics
{
    namespace
    {
        // The body of SeparatedOnAxis, inlined into the polygon tests that run it per edge.
        inline __attribute__((always_inline)) bool Separated(glm::vec2 axis, PointSpan a, PointSpan b, bool negate,
                                                             CollisionInfo* info)
        {
            // Negating only flips the axis, and so the normal written to the info.
            if (negate)
                axis = -axis;
            const auto project = [axis](PointSpan points, float& minimum, float& maximum)
            {
                minimum = maximum = glm::dot(points.front(), axis);
                for (std::size_t i = 1; i < points.size(); ++i)
                {
                    const float v = glm::dot(points[i], axis);
                    minimum = std::min(minimum, v);
                    maximum = std::max(maximum, v);
                }
            };
            float minA, maxA, minB, maxB;
            project(a, minA, maxA);
            project(b, minB, maxB);
            // Intervals that are apart or only touch give 0; otherwise the overlap is the smaller
            // of the two pushes that would part them. Example: A spans 0..3 and B spans 2..5, so
            // the overlap is min(5-0, 3-2) = 1.
            const float overlap = (minB > maxA || minA > maxB) ? 0.0f : std::min(maxB - minA, maxA - minB);
            // A depth of -1 marks an info that no axis has written yet; after that only a smaller
            // overlap replaces it, so the info ends with the least-overlap axis.
            if (info && (overlap < info->Depth || info->Depth == -1.0f))
            {
                info->Depth = overlap;
                info->Normal = axis;
            }
            return overlap == 0.0f;
        }
    } // namespace

    bool CircleVsCircle(glm::vec2 centreA, float radiusA, glm::vec2 centreB, float radiusB, CollisionInfo* info)
    {
        const glm::vec2 d = centreB - centreA;
        const float r = radiusA + radiusB;
        const float distanceSquared = glm::dot(d, d);
        // Squared lengths are compared, so a miss needs no square root; circles that only touch
        // are no hit.
        if (distanceSquared >= r * r)
            return false;
        if (info)
        {
            const float distance = std::sqrt(distanceSquared);
            info->Depth = r - distance;
            // Coincident centres have no direction between them, so +x is used. Example: centres
            // (0,0) and (3,0) with radii 2 and 2 give depth 4-3 = 1 and normal (1,0).
            info->Normal = distance > 0.0f ? d / distance : glm::vec2(1.0f, 0.0f);
        }
        return true;
    }

    PolygonAxes ClassifyPolygon(PointSpan points, PointSpan normals)
    {
        // A normal count that differs from the point count gives the default-constructed result.
        if (normals.size() != points.size())
            return {};
        float scale = 0.0f;
        for (const glm::vec2 point : points)
            scale = std::max({scale, std::abs(point.x), std::abs(point.y)});
        // The tolerance grows with the largest coordinate (coordinates up to 100 give 0.001), so
        // rounding on a large polygon is not taken for a bent edge.
        const float tolerance = 1e-5f * scale;
        PolygonAxes axes{true, true};
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const glm::vec2 n = normals[i];
            // Zero normals are skipped, so they neither fail the checks nor clear either flag.
            if (n == glm::vec2(0.0f))
                continue;
            const glm::vec2 edge = points[(i + 1) % points.size()] - points[i];
            // Each normal must be perpendicular to its edge from point i to the next (wrapping),
            // and no point may lie more than the tolerance on its outer side.
            if (std::abs(glm::dot(n, edge)) > tolerance)
                return {};
            for (const glm::vec2 point : points)
                if (glm::dot(n, point - points[i]) > tolerance)
                    return {};
            // Regular is cleared when the origin, the owner's position, lies outside this edge.
            if (glm::dot(n, -points[i]) > tolerance)
                axes.Regular = false;
            // Symmetric holds only if every nonzero normal has its exact negation among the
            // normals, as a rectangle's do.
            if (std::find(normals.begin(), normals.end(), -n) == normals.end())
                axes.Symmetric = false;
        }
        return axes;
    }

    bool SeparatedOnAxis(glm::vec2 axis, PointSpan a, PointSpan b, bool negate, CollisionInfo* info)
    {
        return Separated(axis, a, b, negate, info);
    }

    bool PolygonVsPolygon(glm::vec2 positionA, PointSpan normalsA, PointSpan pointsA, glm::vec2 positionB,
                          PointSpan normalsB, PointSpan pointsB, CollisionInfo* info)
    {
        // A polygon without points never hits.
        if (pointsA.empty() || pointsB.empty())
            return false;
        if (info)
            info->Depth = -1.0f;
        for (const glm::vec2 n : normalsA)
        {
            // Normals of A that face away from B's position are skipped, so only A's edges on the
            // side towards B are tried.
            if (glm::dot(positionB - positionA, n) < 0.0f)
                continue;
            if (Separated(n, pointsA, pointsB, false, info))
                return false;
        }
        for (const glm::vec2 m : normalsB)
        {
            if (glm::dot(positionA - positionB, m) < 0.0f)
                continue;
            // B's normals are negated, so a normal written from either polygon points from A
            // towards B.
            if (Separated(m, pointsA, pointsB, true, info))
                return false;
        }
        return true;
    }

    bool PolygonVsCircle(glm::vec2 position, PointSpan normals, PointSpan points, glm::vec2 centre, float radius,
                         CollisionInfo* info)
    {
        if (points.empty())
            return false;
        if (info)
            info->Depth = -1.0f;

        for (const glm::vec2 n : normals)
        {
            if (glm::dot(centre - position, n) < 0.0f)
                continue;
            // For a unit normal, the circle's two extreme points along it project onto exactly the
            // circle's interval on that axis.
            const std::array<glm::vec2, 2> circle = {centre + radius * n, centre - radius * n};
            if (Separated(n, points, circle, false, info))
                return false;
        }

        // Only needed once no edge normal has separated the two.
        const glm::vec2* nearest = &points.front();
        float nearestSquared = glm::dot(*nearest - centre, *nearest - centre);
        for (const glm::vec2& v : points)
        {
            const float squared = glm::dot(v - centre, v - centre);
            if (squared < nearestSquared)
            {
                nearest = &v;
                nearestSquared = squared;
            }
        }

        // The axis from the nearest vertex towards the centre; a centre on the vertex has none.
        if (nearestSquared > 0.0f)
        {
            const glm::vec2 a = (*nearest - centre) * (1.0f / std::sqrt(nearestSquared));
            // This axis is tried only when the polygon's position lies on the vertex's side of the
            // centre; negating it makes the written normal point from the polygon towards the
            // circle.
            if (glm::dot(position - centre, a) > 0.0f)
            {
                const std::array<glm::vec2, 2> circle = {centre + radius * a, centre - radius * a};
                if (Separated(a, points, circle, true, info))
                    return false;
            }
        }
        return true;
    }

    void SweepPointVsLine(glm::vec2 current, glm::vec2 previous, glm::vec2 left, glm::vec2 right, glm::vec2 normal,
                          CollisionInfo& info)
    {
        // f, h and l are the heights, along the normal, of the point's end, of the line and of the
        // point's start.
        const float f = glm::dot(normal, current);
        const float h = glm::dot(normal, left);
        const float l = glm::dot(normal, previous);
        // With tolerance T, a point that ends at height h+T or more is ignored, as is one that
        // started below h-T.
        if (f - LineTolerance >= h)
            return; // ends at least the tolerance in front
        if (h > l + LineTolerance)
            return; // started behind the line
        // Where the point crosses the line. A point moving parallel to the line (l = f) has no
        // crossing; the plain division then decides through the end checks below.
        const float s = (l - h) / (l - f);
        const glm::vec2 crossing = previous + s * (current - previous);
        // Projected onto the segment's direction, the crossing may not fall before left or past
        // right.
        if (glm::dot(crossing - left, right - left) < 0.0f || glm::dot(crossing - right, left - right) < 0.0f)
            return;
        // h - f is positive only when the point ends below the line; an end within the tolerance
        // above it gives zero or a negative depth.
        info.Depth = h - f;
        info.Normal = normal;
    }

    void SweepPointsVsLine(glm::vec2 current, glm::vec2 previous, PointSpan offsets, glm::vec2 left, glm::vec2 right,
                           glm::vec2 normal, CollisionInfo& info)
    {
        const float h = glm::dot(normal, left);
        // Heights above the line at the previous frame; only the lowest points are swept.
        float lowest = 0.0f;
        std::size_t keptCount = 0;
        for (std::size_t i = 0; i < offsets.size(); ++i)
        {
            // e is a point's previous height above the line plus the tolerance; a point that
            // started more than the tolerance below returns with the info untouched.
            const float e = glm::dot(normal, previous + offsets[i]) + LineTolerance - h;
            if (e < 0.0f)
                return;
            // Keeps the least e and the count of points that share it exactly.
            if (keptCount == 0 || e < lowest)
            {
                lowest = e;
                keptCount = 1;
            }
            else if (e == lowest)
                ++keptCount;
        }
        for (std::size_t i = 0; i < offsets.size() && keptCount > 0; ++i)
        {
            // e is recomputed the same way, so the equality matches the first loop; the loop stops
            // once every lowest point has been swept.
            if (glm::dot(normal, previous + offsets[i]) + LineTolerance - h != lowest)
                continue;
            --keptCount;
            // Each sweep starts from a copy with zero depth, and only a deeper result than the
            // info holds is kept. Example: lowest corners with depths 0.1 and 0.3 leave 0.3.
            CollisionInfo sweep = info;
            sweep.Depth = 0.0f;
            SweepPointVsLine(current + offsets[i], previous + offsets[i], left, right, normal, sweep);
            if (sweep.Depth > info.Depth)
            {
                info.Depth = sweep.Depth;
                info.Normal = sweep.Normal;
            }
        }
    }
} // namespace Physics
