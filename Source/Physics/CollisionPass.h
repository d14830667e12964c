#pragma once
// The frame's collision pass: every detection and response, once per frame after the logic
// events. Nothing is kept between calls.
namespace Engine
{
    // Tests every object with a circle or polygon collider (its circle when it has both) against
    // every later such object in store order, then every line collider against all of them (the
    // lines of moving platforms first), and resolves each hit at once, so later tests see the
    // moved positions. Lines are never tested against lines.
    void UpdateCollisions();
} // namespace Engine
