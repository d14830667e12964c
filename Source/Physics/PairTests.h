#pragma once
// The shape algorithms behind the colliders' pair tests and the casts, on world coordinates.
// They know nothing of groups, components or objects. Where a result record is given it
// receives the depth and the unit normal from the first shape towards the second.
#include "Physics/Collider.h"

#include <glm/vec2.hpp>

#include <span>

namespace Physics
{
    using PointSpan = std::span<const glm::vec2>;

    // How far a point may sit behind a line and still be held by it, and how close in front of
    // it a point counts as resting on it.
    inline constexpr float LineTolerance = 0.1f;

    // Overlap when the centres are closer than the sum of the radii (touching is no overlap).
    // Hit: depth = sum - distance, normal towards B, (1, 0) for equal centres.
    bool CircleVsCircle(glm::vec2 centreA, float radiusA, glm::vec2 centreB, float radiusB,
                        CollisionInfo* info = nullptr);

    // Projects both point sets on the axis (negated first when negate is set); true when they do
    // not overlap along it (exactly touching counts as separated). The record keeps the smallest
    // overlap met and its axis (a depth of -1 means none yet; equal overlaps keep the earlier).
    bool SeparatedOnAxis(glm::vec2 axis, PointSpan a, PointSpan b, bool negate, CollisionInfo* info = nullptr);

    // Separating axes over the edge normals of A facing B and of B facing A, judged from the two
    // positions. A polygon without points overlaps nothing.
    bool PolygonVsPolygon(glm::vec2 positionA, PointSpan normalsA, PointSpan pointsA, glm::vec2 positionB,
                          PointSpan normalsB, PointSpan pointsB, CollisionInfo* info = nullptr);

    // Separating axes over the polygon's edge normals facing the circle and the axis from its
    // nearest vertex to the centre. The normal points from the polygon towards the circle.
    bool PolygonVsCircle(glm::vec2 position, PointSpan normals, PointSpan points, glm::vec2 centre, float radius,
                         CollisionInfo* info = nullptr);

    // When boxes apart mean that the tests above find no overlap for a polygon: both polygons
    // regular, or both symmetric, or a regular polygon against a circle (two circles always).
    struct PolygonAxes
    {
        // Convex, counter-clockwise with the normals of its edges, its position inside it.
        bool Regular = false;
        // Convex, counter-clockwise with the normals of its edges, and the opposite of each
        // normal among them, so that the tests try every axis whatever the positions.
        bool Symmetric = false;
    };
    // The points are offsets from the polygon's position. An edge without a normal makes the
    // tests report no overlap at all, so it is passed over.
    PolygonAxes ClassifyPolygon(PointSpan points, PointSpan normals);

    // Sweeps a point from previous to current against the segment left-right with its unit
    // normal. A hit (recorded: depth = the point's distance behind the line, normal = the line's)
    // needs the point to end less than 0.1 in front of the line after starting no more than 0.1
    // behind it, and to cross within the segment. The depth is negative for a point resting
    // within that tolerance in front.
    void SweepPointVsLine(glm::vec2 current, glm::vec2 previous, glm::vec2 left, glm::vec2 right, glm::vec2 normal,
                          CollisionInfo& info);

    // A polygon's points (offsets from its position) against a line: no hit at all when any point
    // started more than 0.1 behind the line; else the points that started lowest are swept from
    // previous + offset to current + offset and the deepest positive depth counts (the first of
    // equal depths).
    void SweepPointsVsLine(glm::vec2 current, glm::vec2 previous, PointSpan offsets, glm::vec2 left, glm::vec2 right,
                           glm::vec2 normal, CollisionInfo& info);
} // namespace Physics
