#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/PlayControls.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/FrameClock.h"
#include "Game/Level/LevelSettings.h"
#include "Physics/CollisionPass.h"
#include "Utility/CommandLine.h"

#include <string>

namespace Editor
{
    std::int32_t PlayState = Stopped;
    bool Visible = true;

    bool IsEditorMode() { return Utility::CommandLine::HasSwitch("-editor"); }

    void Play()
    {
        if (PlayState == Stopped)
            PlayState = Playing;
        else if (PlayState == PausedWhileStopped)
            PlayState = PausedWhilePlaying;
        else
            return;
        AudioEngine::PlayEvent(std::string(Serialization::CurrentLevelSettings().Get("Music")), false);
    }

    void Stop()
    {
        if (PlayState < PausedWhileStopped)
            AudioEngine::StopAllBusEvents("bus:/", false);
        PlayState = Stopped;
    }

    void TogglePause()
    {
        AudioEngine::ToggleBusPaused("bus:/");
        switch (PlayState)
        {
        case Playing:
            PlayState = PausedWhilePlaying;
            break;
        case PausedWhilePlaying:
            PlayState = Playing;
            break;
        case PausedWhileStopped:
            PlayState = Stopped;
            break;
        default:
            PlayState = PausedWhileStopped;
            break;
        }
    }

    void StepOneFrame()
    {
        if (PlayState > PausedWhilePlaying)
            Play();
        PlayState = PausedWhilePlaying;
        const float seconds = static_cast<float>(Engine::FrameTime) / 1'000'000'000.0f;
        Engine::BroadcastEventWithValue(Engine::Events::PreLogicUpdate, seconds);
        Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, seconds);
        Engine::BroadcastEventWithValue(Engine::Events::PostLogicUpdate, seconds);
        Engine::UpdateCollisions();
    }

    void TogglePlay()
    {
        if (PlayState < PausedWhileStopped)
            Stop();
        else
            Play();
    }

    void Update() {}
} // namespace Editor
