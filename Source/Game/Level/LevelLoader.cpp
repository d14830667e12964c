/*
 * Parses level files and applies them, either as a full level switch or as an addition of objects
 * to the running level. LoadLevel and LoadLevelFromFile parse through OpenLevelFile.
 * LoadLevelDocument then applies the document now, hands it to the loading screen, or queues it,
 * and LoadLevelImpl does the actual application. File-scope state is shared across calls: the
 * queue of waiting full switches, a count of applications in progress, a guard against re-entering
 * the queue run, and the path last announced to the systems. Systems hear OnLevelUnload with the
 * previously announced path and OnLevelLoad with the new one.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Level/LevelLoader.h"

#include "Engine/EngineEvents.h"
#include "Engine/EventDispatch.h"
#include "Engine/GameObjectStore.h"
#include "Engine/GameState.h"
#include "Engine/ISystem.h"
#include "Game/Level/GameObjectJson.h"
#include "Game/Level/JsonIn.h"
#include "Game/Level/LevelMusic.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LevelTextures.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/World/Camera.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Textures/TextureManager.h"
#include "Input/Controllers.h"
#include "Serialization/OpenJSON.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"

#include <rapidjson/document.h>

#include <deque>

namespace Serialization
{
    namespace
    {
        // Owns its document until its turn comes; the level path is fixed when the switch is
        // queued.
        struct QueuedLoad
        {
            std::unique_ptr<rapidjson::Document> Document;
            bool ResetCamera = false;
            std::string LevelPath;
        };

        // Full switches waiting, run in the order they were asked for.
        std::deque<QueuedLoad> s_Queue;
        std::string s_AnnouncedPath;
        // Number of LoadLevelImpl calls in progress; while it is above zero, a full switch is
        // queued instead of applied.
        int s_Applying = 0;
        // Set while RunQueuedLoads drains the queue, so a nested call returns at once.
        bool s_RunningQueue = false;

        void SetConVar(std::string_view name, std::string_view text)
        {
            // A variable name that is not registered is skipped silently.
            if (Utility::ConVar* variable = Utility::FindConVar(name))
                variable->Set(text);
        }

        void TellSystemsUnload(const std::string& path)
        {
            auto& systems = Engine::GetSystems();
            // Each system hears the end of the level that was last announced as loaded.
            for (std::size_t i = 0; i < systems.size(); ++i)
                systems[i]->OnLevelUnload(path);
        }

        // Steps of a full switch before the objects are made.
        void SwitchLevel(const rapidjson::Value& document, bool resetCamera, const LevelSettings& settings)
        {
            LevelSettings& current = CurrentLevelSettings();
            // The old settings are copied before being overwritten because StartLevelMusic
            // compares the old and new settings.
            const LevelSettings oldSettings = current;
            current = settings;
            Graphics::GetShaderEnvironment().AmbientLightColor = current.Get("AmbientLightColor");

            DeferredLoad::DeserializeTextureImports(document, "Serialization::LoadLevelImpl", GetLevelTextureImports());

            // Systems hear the old level's end before its objects are flagged for destruction.
            if (Engine::IsLevelLoaded())
                NotifyLevelUnload();

            SetConVar("cam_force_center", "");
            SetConVar("cam_force_zoom", "");
            SetConVar("timescale", "1");
            SetConVar("lut_game", "0");
            // Overtime's one-hit kills end with the level that started them.
            SetConVar("one_hit_kill", "0");

            GetLevelAudio().SetBusPitch("bus:/", 1.0f);

            Input::StopAllRumble();
            ::Camera::GetState().Shakes.clear();

            // The loading screen's own object survives a switch made behind it; when no
            // loading-screen load is active, keep is 0. Every other object is flagged, and the
            // CheckDestroy broadcast then acts on the flags.
            const std::uint64_t keep =
                DeferredLoad::IsActive() ? DeferredLoad::GetState().LoadingScreenObject : std::uint64_t(0);
            for (auto& [id, object] : Engine::GetGameObjectStore())
                if (id != keep)
                    object.SetDestroyFlag(true);
            Engine::BroadcastEvent(Engine::Events::CheckDestroy);

            if (resetCamera && Graphics::HasRenderer())
            {
                Graphics::GetRenderer().SetCameraPosition({0.0f, 0.0f});
                Graphics::GetRenderer().SetZoom(1.0f);
            }

            Engine::SetPaused(false);

            {
                // The handles keep the preloaded textures for this block; the wait happens only
                // when the level sets WaitForTextureLoad_Local and a texture manager exists.
                DeferredLoad::LevelTextures textures =
                    DeferredLoad::PreloadTextures(document, "Serialization::LoadLevelImpl");
                Utility::ScopeTimer wait("Serialization::LoadLevelImpl(): WaitForTextureLoad_Local");
                wait.threshold = 16'666'700;
                if (current.IsTrue("WaitForTextureLoad_Local") && Graphics::HasTextureManager())
                    for (const Graphics::Texture& texture : textures.Handles)
                        Graphics::GetTextureManager().WaitForLoad(texture.GetSharedData());
            }

            // Behind a loading screen this step is skipped here.
            if (!DeferredLoad::IsActive())
                StartLevelMusic(oldSettings, current);

            Engine::SetPausable(current.IsTrue("Pausable"));
        }
    } // namespace

    std::filesystem::path& CurrentLevelPath()
    {
        // A function-local static, so it is created on first use.
        static std::filesystem::path path;
        return path;
    }

    const std::string& GetAnnouncedLevelPath() { return s_AnnouncedPath; }

    bool OpenLevelFile(const std::string& path, rapidjson::Document& document)
    {
        const Utility::DataPath resolved = Utility::ResolveDataPath(path);
        // A refused path logs the resolver's error and returns false without opening anything.
        RC_FAIL_COND_V_MSG(resolved.Refused(), false, resolved.error);
        return OpenJSON(resolved.path.string(), document);
    }

    bool LoadLevelFromFile(const std::string& path, bool fullSwitch, bool resetCamera,
                           std::vector<std::uint64_t>* created)
    {
        auto document = std::make_unique<rapidjson::Document>();
        if (!OpenLevelFile(path, *document))
            return false;
        LoadLevelDocument(std::move(document), fullSwitch, resetCamera, created);
        return true;
    }

    void LoadLevelDocument(std::unique_ptr<rapidjson::Document> document, bool fullSwitch, bool resetCamera,
                           std::vector<std::uint64_t>* created)
    {
        RC_FAIL_COND_MSG(!document || !document->IsObject(),
                         "A level document must be a JSON object; nothing was loaded");
        // Added objects join the level that runs; a full switch brings the current level file.
        const std::string levelPath =
            !fullSwitch && !s_AnnouncedPath.empty() ? s_AnnouncedPath : CurrentLevelPath().string();
        // For example, when a system calls LoadLevel from OnLevelLoad, s_Applying is 1, so the
        // document is queued; the outer LoadLevelDocument applies it through RunQueuedLoads once
        // the count is back to 0.
        if (fullSwitch && (s_Applying > 0 || DeferredLoad::IsActive()))
        {
            // Its settings are read when its turn comes, as for any load.
            s_Queue.push_back({std::move(document), resetCamera, levelPath});
            return;
        }

        LevelSettings settings;
        // Settings are read before the loading-screen decision because StartLoadingScreen takes
        // them; when it accepts the document, this call returns and the loading screen applies it
        // later.
        DeserializeLevelSettings(*document, settings);
        if (fullSwitch && DeferredLoad::StartLoadingScreen(document, settings, resetCamera, levelPath))
            return;
        LoadLevelImpl(*document, fullSwitch, resetCamera, settings, created, levelPath);
        // After an immediate application, any switches queued during it get their turn.
        RunQueuedLoads();
    }

    void LoadLevelImpl(const rapidjson::Value& document, bool fullSwitch, bool resetCamera,
                       const LevelSettings& settings, std::vector<std::uint64_t>* created, const std::string& levelPath)
    {
        Utility::ScopeTimer timer("Serialization::LoadLevelImpl");
        timer.threshold = 16'666'700;
        ++s_Applying;
        // Whatever leaves this call, the queue may run again afterwards.
        struct Applying
        {
            // The destructor lowers the count even when the application leaves by an exception.
            ~Applying() { --s_Applying; }
        } applying;
        if (fullSwitch)
            SwitchLevel(document, resetCamera, settings);

        // Repeated here because LoadLevelImpl can be called directly with any value.
        if (document.IsObject())
        {
            const auto objects = document.FindMember("GameObjects");
            // A non-array GameObjects is reported; an absent one creates no objects and reports
            // nothing.
            if (objects != document.MemberEnd() && !objects->value.IsArray())
                Utility::LogError() << "Serialization::LoadLevelImpl"
                                    << "(): GameObjects is not an array; no object was created" << std::endl;
            else if (objects != document.MemberEnd())
            {
                // The scope covers only the object reads, so identical materials are shared within
                // this one level document.
                const MaterialShareScope sharing;
                DeserializeGameObjects(objects->value, created);
            }
        }

        Engine::SetLevelLoaded(true);
        // Additions keep the announced path, which was the path they were given in
        // LoadLevelDocument.
        if (fullSwitch)
            s_AnnouncedPath = levelPath;
        auto& systems = Engine::GetSystems();
        for (std::size_t i = 0; i < systems.size(); ++i)
            systems[i]->OnLevelLoad(levelPath);
    }

    bool LoadLevel(const std::filesystem::path& path)
    {
        auto document = std::make_unique<rapidjson::Document>();
        if (!OpenLevelFile(path.string(), *document))
            return false;
        RC_FAIL_COND_V_MSG(!document->IsObject(), false,
                           "\"" << path.string() << "\" is not a level (its root is not an object)");
        CurrentLevelPath() = path;
        LoadLevelDocument(std::move(document), true, true, nullptr);
        return true;
    }

    void NotifyLevelUnload()
    {
        Engine::SetLevelLoaded(false);
        TellSystemsUnload(s_AnnouncedPath);
    }

    bool IsLevelSwitchPending()
    {
        // Pending means a loading-screen load that has not applied its level yet, or a queued
        // switch.
        return (DeferredLoad::IsActive() && !DeferredLoad::GetState().Applied) || !s_Queue.empty();
    }

    bool FinishPendingSwitches()
    {
        // Inside an application or a queue run nothing is done; the result only tells whether
        // nothing is pending.
        if (s_Applying > 0 || s_RunningQueue)
            return !IsLevelSwitchPending();
        while (IsLevelSwitchPending())
        {
            if (!DeferredLoad::IsActive())
                RunQueuedLoads();
            else if (s_Queue.empty())
                DeferredLoad::ApplyNow(); // the last one still fades in and waits for its loads
            else
                DeferredLoad::FinishNow(); // ends it and starts the next one
        }
        return true;
    }

    void CancelPendingSwitches()
    {
        s_Queue.clear();
        DeferredLoad::Clear();
    }

    std::size_t GetQueuedLoadCount() { return s_Queue.size(); }
    void ClearQueuedLoads() { s_Queue.clear(); }

    void RunQueuedLoads()
    {
        // LoadLevelImpl can reach LoadLevelDocument again through the systems, and that call ends
        // in RunQueuedLoads; this guard keeps such a call from draining the queue inside the outer
        // loop.
        if (s_RunningQueue)
            return;
        s_RunningQueue = true;
        // Stops as soon as something is being applied or a loading-screen load is active.
        while (!s_Queue.empty() && s_Applying == 0 && !DeferredLoad::IsActive())
        {
            QueuedLoad next = std::move(s_Queue.front());
            s_Queue.pop_front();
            LevelSettings settings;
            DeserializeLevelSettings(*next.Document, settings);
            // The loading screen now owns this switch; the rest of the queue waits until a later
            // RunQueuedLoads.
            if (DeferredLoad::StartLoadingScreen(next.Document, settings, next.ResetCamera, next.LevelPath))
                break;
            LoadLevelImpl(*next.Document, true, next.ResetCamera, settings, nullptr, next.LevelPath);
        }
        s_RunningQueue = false;
    }
} // namespace Serialization
