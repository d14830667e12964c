#pragma once
// What a spatial index of the objects (the physics casts keep one) needs to stay exact between
// its queries: which objects were moved, and when it must start over.
//
// Inside a watch scope (the engine opens one around each dispatch of an event to the component
// types) objects move only through Transform::SetPosition and Transform modifiers, or code that
// writes a Transform's Position directly notes the move with NoteMoved. Outside every scope
// nothing is tracked and an index must not be used. Main thread only; one index reads the log.
#include <cstdint>
#include <span>

namespace Engine::PlacementWatch
{
    // Opens a watch scope for its lifetime; scopes nest.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // True inside a watch scope.
    bool Watching();
    // Changes whenever an index must be rebuilt: a scope opened, the outermost scope closed, an
    // object was created or destroyed, a component of a watched type was attached, replaced or
    // removed, or the log of moves overflowed.
    std::uint64_t Generation();

    // Attaching, replacing and removing components of this type starts a new generation.
    void WatchType(std::uint64_t typeId);
    void NoteComponentChange(std::uint64_t typeId);
    // Starts a new generation (objects created or destroyed).
    void NoteStructureChange();

    // The object's Transform moved (its position, modifiers or anything else it combines).
    void NoteMoved(std::uint64_t object);
    // The objects noted as moved since the log was last cleared (an object may appear more than
    // once, and may no longer exist).
    std::span<const std::uint64_t> Moved();
    void ClearMoved();
} // namespace Engine::PlacementWatch
