#pragma once
// The frame's collision pass: every detection and response, once per frame after the logic
// events. Nothing is kept between calls.
#include "Physics/Collider.h"

#include <functional>

namespace Engine
{
    // Tests every object with a circle or polygon collider (its circle when it has both) against
    // every later such object in store order, then every line collider against all of them (the
    // lines of moving platforms first), and resolves each hit at once, so later tests see the
    // moved positions. Lines are never tested against lines.
    //
    // A broad phase skips the pairs that cannot hit: shapes whose boxes are apart, and for a line
    // the shapes that neither crossed it nor rest near it. A skipped pair would have been no hit
    // and would have reported nothing, so the hits, their order and the responses are those of
    // testing every pair. Objects the tests would report (a missing Transform or RigidBody),
    // values that are not finite and polygons that are not convex counter-clockwise around their
    // owner's position are tested against every other object, as before.
    void UpdateCollisions();

    // Which pairs the pass hands to the exact tests: those the broad phase keeps (the game's
    // pass), or every pair (the reference the broad phase is held against).
    enum class CollisionPairs
    {
        BroadPhase,
        All,
    };
    // The pass with a choice of pairs; onHit, when set, sees every hit right before its response.
    void UpdateCollisions(CollisionPairs pairs, const std::function<void(const Physics::CollisionInfo&)>& onHit);
} // namespace Engine
