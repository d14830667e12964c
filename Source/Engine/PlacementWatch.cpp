/*
 * Holds the process-wide state behind the placement watch: a scope depth, a generation counter, a
 * watched flag per type id and a log of moved object ids. Opening scopes, closing the outermost
 * one, structure changes and watched-component changes bump the generation and empty the log.
 * NoteMoved appends only while a scope is open.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/PlacementWatch.h"

#include <vector>

namespace Engine::PlacementWatch
{
    namespace
    {
        // Past this many noted moves the log starts a new generation instead of growing.
        constexpr std::size_t MaxMoved = 1 << 16;

        // Count of open Scope objects; watching while above 0.
        int s_Depth = 0;
        std::uint64_t s_Generation = 1;
        std::vector<bool> s_Watched;
        std::vector<std::uint64_t> s_Moved;

        void NewGeneration()
        {
            ++s_Generation;
            s_Moved.clear();
        }
    } // namespace

    Scope::Scope()
    {
        ++s_Depth;
        // Every opening, nested or not, starts a new generation.
        NewGeneration();
    }

    Scope::~Scope()
    {
        // Only closing the outermost scope starts a new generation; closing an inner one leaves
        // the log as it is.
        if (--s_Depth == 0)
            NewGeneration();
    }

    bool Watching() { return s_Depth > 0; }
    std::uint64_t Generation() { return s_Generation; }

    void WatchType(std::uint64_t typeId)
    {
        // Grown on demand and indexed by type id; ids never watched read as false.
        if (s_Watched.size() <= typeId)
            s_Watched.resize(typeId + 1, false);
        s_Watched[typeId] = true;
    }

    void NoteComponentChange(std::uint64_t typeId)
    {
        // Ids beyond the vector were never watched, so they change nothing.
        if (typeId < s_Watched.size() && s_Watched[typeId])
            NewGeneration();
    }

    void NoteStructureChange() { NewGeneration(); }

    void NoteMoved(std::uint64_t object)
    {
        if (s_Depth == 0)
            return;
        // At the limit the move is not logged: the new generation empties the log and forces a
        // rebuild, which covers this move too.
        if (s_Moved.size() >= MaxMoved)
            NewGeneration();
        else
            s_Moved.push_back(object);
    }

    std::span<const std::uint64_t> Moved() { return s_Moved; }
    void ClearMoved() { s_Moved.clear(); }
} // namespace Engine::PlacementWatch
