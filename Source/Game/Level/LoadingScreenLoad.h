#pragma once
// A full level switch behind the loading screen: the loading-screen level is added to the running
// level, the new level waits until the screen covers the view, is applied once, and the switch
// ends (loading sound out, new music in) when no resource load is pending any more.
//
//   if (!DeferredLoad::StartLoadingScreen(document, settings, resetCamera)) { apply now }
//   // each frame, at the engine's pending-level step:
//   if (DeferredLoad::UpdateLoadingScreen() == DeferredLoad::FrameStep::SkipToDraw) { skip logic }
//
// A loading-screen level that is missing, or whose first object has no LoadingScreen, is reported
// and the level is applied at once; so is a waiting level whose loading-screen object went away.
// Main thread only.
#include "Game/Level/LevelSettings.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Serialization::DeferredLoad
{
    inline constexpr const char* LoadingScreenLevel = "levels/Level_LoadingScreen_v1.json";

    struct State
    {
        bool Active = false;
        std::uint64_t LoadingScreenObject = 0;
        std::unique_ptr<rapidjson::Document> Document;
        LevelSettings Settings;
        bool ResetCamera = false;
        bool Applied = false;
        LevelSettings PreviousSettings;
        std::string LevelPath; // told to the systems when the level is applied
    };
    const State& GetState();
    bool IsActive();

    // True when the loading screen takes the switch over (the document is moved in); false when
    // the caller applies the level at once (document untouched).
    bool StartLoadingScreen(std::unique_ptr<rapidjson::Document>& document, const LevelSettings& settings,
                            bool resetCamera, const std::string& levelPath);

    enum class FrameStep
    {
        Continue,   // the frame runs as usual
        SkipToDraw, // no pause handling, logic or collisions this frame
    };
    // The per-frame completion step while a loading-screen load is active.
    FrameStep UpdateLoadingScreen();

    // Applies the waiting level now instead of once the screen covers the view (for a save,
    // which must write the level asked for); the switch then ends as usual. Nothing when no
    // level waits.
    void ApplyNow();
    // Applies the waiting level if needed and ends the switch at once (loading sound out, music
    // in); the screen then fades out on its own.
    void FinishNow();

    // Whether the object was made from the loading-screen level by a switch. It covers the view
    // during the switch and removes itself afterwards; it belongs to no level, so saves and
    // snapshots leave it out.
    bool IsLoadingScreenObject(std::uint64_t id);

    // Ends a loading-screen load and frees what it holds (nothing when inactive).
    void Clear();
} // namespace Serialization::DeferredLoad
