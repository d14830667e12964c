#pragma once
// Casts: does a circle or polygon placed here overlap any collider of the given groups, and
// whose? Static overlap tests on the current positions: no group-pair table, trigger flags,
// rigid bodies or previous positions; lines are solid from both sides; nothing moves.
//
// A collider is a candidate when its group shares a bit with the mask (-1: every group). With a
// hit list the cast empties it, visits every candidate and appends each object it hits (circles,
// then polygons, then lines, each in store order); without one it stops at the first hit.
// Cast polygons are counter-clockwise points relative to the cast position.
#include "Physics/PairTests.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace Physics
{
    class Collider;

    using HitList = std::vector<std::uint64_t>;

    // True on a hit (without a list) or when the list is not empty.
    bool CircleCast(glm::vec2 centre, float radius, HitList* hits, int mask);
    bool PolygonCast(glm::vec2 position, std::vector<glm::vec2> points, HitList* hits, int mask);
    // Tests only that collider (whatever its group).
    bool PolygonCastVsCollider(glm::vec2 position, std::vector<glm::vec2> points, const Collider& collider);

    // One object each. A missing collider of the test's type or Transform is reported and is no
    // hit. On an overlap: true without a list; with one the id is appended and false returned so
    // that the caller goes on.
    bool CircleCastVsCircle(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask);
    bool CircleCastVsPolygon(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask);
    bool CircleCastVsLine(glm::vec2 centre, float radius, std::uint64_t object, HitList* hits, int mask);
    // The cast polygon in world coordinates with its edge normals.
    bool PolygonCastVsCircle(glm::vec2 position, PointSpan normals, PointSpan points, std::uint64_t object,
                             HitList* hits, int mask);
    bool PolygonCastVsPolygon(glm::vec2 position, PointSpan normals, PointSpan points, std::uint64_t object,
                              HitList* hits, int mask);
    bool PolygonCastVsLine(PointSpan points, std::uint64_t object, HitList* hits, int mask);
} // namespace Physics
