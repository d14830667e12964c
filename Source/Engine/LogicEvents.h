#pragma once
// The logic step of a frame as one call: "PreLogicUpdate", "LogicUpdate" and "PostLogicUpdate"
// broadcast in that order with the step in seconds as their value. Used by the engine loop and by
// everything that steps the level outside it (the editor's single step, a level added in the
// editor). Main thread only.
namespace Engine
{
    // `afterLogicUpdate`, when given, runs between "LogicUpdate" and "PostLogicUpdate" (the loop
    // moves the camera there).
    void BroadcastLogicEvents(float seconds, void (*afterLogicUpdate)() = nullptr);
} // namespace Engine
