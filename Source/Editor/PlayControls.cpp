#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/PlayControls.h"

#include "Audio/AudioEngine.h"
#include "Editor/History.h"
#include "Editor/JsonLoader.h"
#include "Editor/Selection.h"
#include "Editor/ToolWindows.h"
#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/FrameClock.h"
#include "Engine/LogicEvents.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelSettings.h"
#include "Physics/CollisionPass.h"

#include <string>
#include <utility>

namespace Editor
{
    std::string PlaySnapshot;
    std::string PlayLevelPath;

    void Play()
    {
        if (PlayState < PausedWhileStopped)
            return;
        PlayLevelPath = Serialization::CurrentLevelPath().string();
        PlaySnapshot = WriteLevelSnapshot();
        // The level as play found it is the newest undo entry: Stop brings back exactly that.
        ForgetHistoryOnPathChange();
        RecordSnapshot(PlaySnapshot);
        AudioEngine::PlayEvent(std::string(Serialization::CurrentLevelSettings().Get("Music")), false);
        if (PlayState == Stopped)
        {
            PlayState = Playing;
            Inspector::CombatEditorOpen = false;
        }
        else
            PlayState = PausedWhilePlaying;
    }

    void Stop()
    {
        if (PlayState == Stopped)
            return;
        if (!PlaySnapshot.empty())
        {
            const std::string restored = std::move(PlaySnapshot);
            // A switch the game asked for during play ends with it; otherwise the level played
            // would wait behind it, and a loading screen does not run while editing.
            Serialization::CancelPendingSwitches();
            PlaySnapshot.clear();
            LoadFromJSONString(restored, true);
            AudioEngine::StopAllBusEvents("bus:/", false);
            ClearSelection();
            Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, 0.0f);
            // The game may have switched levels meanwhile: the level played is the one edited.
            Serialization::CurrentLevelPath() = PlayLevelPath;
            AdoptLoadedText(restored);
        }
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
        Engine::BroadcastLogicEvents(Engine::FrameSecondsFloat());
        Engine::UpdateCollisions();
    }

    void TogglePlay()
    {
        if (PlayState < PausedWhileStopped)
            Stop();
        else
            Play();
    }
} // namespace Editor
