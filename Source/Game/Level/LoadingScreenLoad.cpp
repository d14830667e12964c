/*
 * Runs a level switch behind a loading screen as a small state machine over one static State.
 * StartLoadingScreen adds the loading-screen level to the running one, stores the pending document
 * and settings, and fades out the old level's sounds. UpdateLoadingScreen, called each frame,
 * waits for the screen's fade-in, applies the pending level once, waits until no resource is
 * loading, then calls Finish. Finish starts the music, clears the state and runs queued loads.
 * s_ScreenObjects remembers screen objects across switches so IsLoadingScreenObject can tell them
 * apart.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/LoadingScreenLoad.h"

#include "Engine/GameObjectStore.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelMusic.h"
#include "Game/World/LoadingScreen.h"
#include "Graphics/Resources/BaseResourceManager.h"
#include "Utility/CommandLine.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <vector>

namespace Serialization::DeferredLoad
{
    namespace
    {
        // Defaults to 0; under the "-editor" switch, a value of 0 turns loading screens off.
        Utility::ConVar editor_loading_screens("editor_loading_screens", 0,
                                               "Should loading screens show up in the editor?");

        State s_State;
        // Every object a switch made from the loading-screen level and that may still exist
        // (screens fade out after their switch ended); pruned when a switch starts.
        std::vector<std::uint64_t> s_ScreenObjects;

        Engine::LoadingScreen* FindLoadingScreen()
        {
            // The object is looked up by id each time rather than cached, because component
            // storage can move when a level is applied.
            if (!Engine::GameObjectExists(s_State.LoadingScreenObject))
                return nullptr;
            return Engine::GetGameObject(s_State.LoadingScreenObject).GetComponent<Engine::LoadingScreen>();
        }

        void ApplyPending()
        {
            LoadLevelImpl(*s_State.Document, true, s_State.ResetCamera, s_State.Settings, nullptr, s_State.LevelPath);
            // Set right after applying, so a later ApplyNow or UpdateLoadingScreen call never
            // applies the same document twice.
            s_State.Applied = true;
            // The level's objects may have replaced the pool storage: find the component again.
            if (Engine::LoadingScreen* applied = FindLoadingScreen())
                applied->LevelApplied = true;
        }

        void Finish()
        {
            GetLevelAudio().FadeEvent("Load", false, 1.0f, true);
            // PreviousSettings is read here, before Clear resets it.
            StartLevelMusic(s_State.PreviousSettings, CurrentLevelSettings());
            Clear();
            // Runs after Clear, so the state is already inactive when queued loads start.
            RunQueuedLoads();
        }
    } // namespace

    const State& GetState() { return s_State; }
    bool IsActive() { return s_State.Active; }

    bool StartLoadingScreen(std::unique_ptr<rapidjson::Document>& document, const LevelSettings& settings,
                            bool resetCamera, const std::string& levelPath)
    {
        // IsTrue needs the exact text "true"; the built-in default is "true".
        if (!settings.IsTrue("LoadingScreenEnabled"))
            return false;
        if (Utility::CommandLine::HasSwitch("-editor") && editor_loading_screens.GetInt() == 0)
            return false;

        if (s_State.Active)
        {
            // The loader queues switches while one runs; this only happens when called directly.
            s_State.Document = std::move(document);
            s_State.LevelPath = levelPath;
        }
        else
        {
            // Clear does nothing while inactive, so each field is also reset explicitly here.
            Clear();
            s_State.LoadingScreenObject = 0;
            s_State.Document.reset();
            s_State.Settings = LevelSettings();
            s_State.Applied = false;
            // The settings of the level being left, kept for the music decisions here and in
            // Finish.
            s_State.PreviousSettings = CurrentLevelSettings();

            std::vector<std::uint64_t> created;
            // created receives the ids the load made; the first one must carry the LoadingScreen.
            LoadLevelFromFile(LoadingScreenLevel, false, false, &created);
            // Ids of objects that no longer exist are pruned before appending, so the list does
            // not grow across switches.
            std::erase_if(s_ScreenObjects, [](std::uint64_t id) { return !Engine::GameObjectExists(id); });
            s_ScreenObjects.insert(s_ScreenObjects.end(), created.begin(), created.end());
            Engine::LoadingScreen* screen = nullptr;
            if (!created.empty())
            {
                s_State.LoadingScreenObject = created.front();
                screen = FindLoadingScreen();
            }
            if (!screen)
            {
                Utility::LogError() << "Serialization::DeferredLoad::StartLoadingScreen"
                                    << "(): \"" << LoadingScreenLevel
                                    << "\" did not make a first object with a LoadingScreen; the level is loaded "
                                       "without a loading screen"
                                    << std::endl;
                // Objects made from a screen level that failed the check are flagged for
                // destruction; their ids stay listed until a later prune.
                for (std::uint64_t id : created)
                    if (Engine::GameObjectExists(id))
                        Engine::GetGameObject(id).SetDestroyFlag(true);
                s_State.LoadingScreenObject = 0;
                return false;
            }
            s_State.Active = true;
            s_State.Document = std::move(document);
            s_State.LevelPath = levelPath;
        }
        s_State.ResetCamera = resetCamera;

        if (!ShouldPersistOldMusic(s_State.PreviousSettings, settings, false))
        {
            LevelAudio& audio = GetLevelAudio();
            audio.SetBusPaused("bus:/Unpaused", false);
            audio.StopAllBusEvents("bus:/Unpaused/SFX", false);
            audio.SetBusPaused("bus:/Death", false);
            audio.SetBusPaused("bus:/Paused", false);
            audio.StopEvent("Pause");
            for (const char* name : {"Crowd_Victory", "Crowd_Failure", "Failure", "Victory"})
                audio.FadeEvent(name, false, 1.0f, true);
            // The music of the level being left, named by the settings still current before the
            // new level applies.
            audio.FadeEvent(CurrentLevelSettings().Get("Music"), false, 1.0f, true);
        }
        s_State.Settings = settings;
        // The loading sound fades in here and fades out in Finish.
        GetLevelAudio().FadeEvent("Load", true, 1.0f, true);
        return true;
    }

    FrameStep UpdateLoadingScreen()
    {
        if (!s_State.Active)
            return FrameStep::Continue;
        Engine::LoadingScreen* screen = FindLoadingScreen();
        if (!screen)
        {
            // Nothing will ever cover the view: finish the switch now rather than wait forever.
            Utility::LogWarn() << "Serialization::DeferredLoad::UpdateLoadingScreen"
                               << "(): The loading-screen object or its LoadingScreen is gone; the level is "
                                  "applied at once"
                               << std::endl;
            if (!s_State.Applied)
                ApplyPending();
            Finish();
            return FrameStep::Continue;
        }
        // Logic is skipped until the screen covers the view, so the swap of levels is not seen.
        if (!screen->IsFadeInComplete())
            return FrameStep::SkipToDraw;
        if (!s_State.Applied)
            ApplyPending();
        // The switch ends only once every resource load has completed.
        if (Graphics::BaseResourceManager::GetLoadingCount() != 0)
            return FrameStep::SkipToDraw;
        Finish();
        return FrameStep::Continue;
    }

    void ApplyNow()
    {
        if (s_State.Active && !s_State.Applied)
            ApplyPending();
    }

    void FinishNow()
    {
        if (!s_State.Active)
            return;
        // ApplyNow has its own guard, so an already applied level is not applied again.
        ApplyNow();
        Finish();
    }

    bool IsLoadingScreenObject(std::uint64_t id)
    {
        return std::find(s_ScreenObjects.begin(), s_ScreenObjects.end(), id) != s_ScreenObjects.end();
    }

    void Clear()
    {
        if (!s_State.Active)
            return;
        // LoadingScreenObject is left as it is; IsLoadingScreenObject relies on s_ScreenObjects
        // instead.
        s_State.Document.reset();
        s_State.Settings = LevelSettings();
        s_State.PreviousSettings = LevelSettings();
        s_State.Active = false;
    }
} // namespace Serialization::DeferredLoad
