/*
 * Decides a loading screen's lifetime from three events. "LogicUpdate" stamps the frame.
 * "LoadingScreenUpdate" forwards logic to the owner when the engine skipped it. Once the level is
 * applied, the wipe covers the view and no resources are loading, it swaps the MotionBlurEffect
 * palette to transparent black and records the fade-out start. When that colour reaches the oldest
 * column of every row, the object is flagged for destruction. A process-wide hold query can freeze
 * the update of every screen.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/LoadingScreen.h"

#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Game/World/MotionBlurEffect.h"
#include "Graphics/Resources/BaseResourceManager.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

#include <cstring>

UTILITY_REFLECT_CLASS(Engine::LoadingScreen, "LoadingScreen", "class Engine::LoadingScreen") {}

namespace Engine
{
    LoadingScreen::LoadingScreen()
    {
        AddEventHandler(Events::LogicUpdate, [](LoadingScreen& screen, const Event&) { screen.OnLogicUpdate(); });
        AddEventHandler(Events::LoadingScreenUpdate,
                        [](LoadingScreen& screen, const Event& event) { screen.OnLoadingUpdate(event.Value); });
        AddEventHandler(Events::LoadingScreenDraw,
                        [](LoadingScreen& screen, const Event&) { screen.OnLoadingScreenDraw(); });
    }

    namespace
    {
        // Shared by all loading screens. While it is set and returns true, OnLoadingUpdate does
        // nothing that frame.
        LoadingScreen::HoldQuery s_HoldQuery = nullptr;
        // Returns null when the owner is gone. The missing component is logged only when a
        // function name is given, and OnLoadingUpdate passes none because it writes its own
        // warning.
        MotionBlurEffect* FindEffect(const LoadingScreen& screen, std::string_view function)
        {
            if (!GameObjectExists(screen.GetOwner()))
                return nullptr;
            const GameObject& owner = GetGameObject(screen.GetOwner());
            MotionBlurEffect* effect = owner.GetComponent<MotionBlurEffect>();
            if (!effect && !function.empty())
                LogMissingComponent(function, "MotionBlurEffect", owner);
            return effect;
        }

        // Column 0 of each row: the oldest pixel, four floats.
        template <class Test> bool EveryRowStart(MotionBlurEffect& effect, Test test)
        {
            // With no pixel storage every test passes, so fade-in counts as complete, and fade-out
            // does too once started.
            if (!effect.PixelBuffer.HasStorage())
                return true;
            const Graphics::TextureLevelView level = effect.PixelBuffer.GetLevel(0, 0);
            for (std::uint32_t row = 0; row < level.Resolution.y; ++row)
            {
                glm::vec4 pixel;
                // RowPitch is in bytes, so the row start is reached through the byte pointer and
                // copied out rather than cast.
                std::memcpy(&pixel, level.Data + row * level.RowPitch, sizeof(pixel));
                if (!test(pixel))
                    return false;
            }
            return true;
        }
    } // namespace

    bool LoadingScreen::IsFadeInComplete()
    {
        MotionBlurEffect* effect = FindEffect(*this, "Engine::LoadingScreen::IsFadeInComplete");
        if (!effect)
            return true;
        const glm::vec4 clear = effect->ClearColor;
        return EveryRowStart(*effect, [&](const glm::vec4& pixel) { return pixel != clear; });
    }

    bool LoadingScreen::IsFadeOutComplete()
    {
        // Before the fade-out starts this is always false, even if the pixels happen to match.
        if (FadeOutStartFrame == -1)
            return false;
        MotionBlurEffect* effect = FindEffect(*this, "Engine::LoadingScreen::IsFadeOutComplete");
        if (!effect)
            return false;
        // OnLoadingUpdate makes the palette a single transparent-black entry, so the fade colour
        // is normally vec4(0); an empty palette also falls back to it.
        const glm::vec4 fade = effect->ColorPalette.empty() ? glm::vec4(0.0f) : effect->ColorPalette.front().Color;
        // Whole-colour equality: the fade-out lasts until the fade colour crossed every row.
        return EveryRowStart(*effect, [&](const glm::vec4& pixel) { return pixel == fade; });
    }

    void LoadingScreen::OnLogicUpdate() { LastLogicFrame = FrameCount; }

    void LoadingScreen::SetHoldQuery(HoldQuery query) { s_HoldQuery = query; }

    void LoadingScreen::OnLoadingUpdate(float frameSeconds)
    {
        // Holding or a vanished owner skips everything, including the forwarded logic update and
        // the destroy check.
        if ((s_HoldQuery && s_HoldQuery()) || !GameObjectExists(GetOwner()))
            return;
        const std::uint64_t owner = GetOwner();
        // Equal frames mean "LogicUpdate" already ran this frame. Otherwise the event is sent to
        // the whole owner with frameSeconds as its value, so the effect keeps scrolling.
        if (LastLogicFrame < FrameCount)
        {
            // The frame skips logic during a level switch or the pause: keep the wipe moving.
            GetGameObject(owner).HandleEvent(ValueEvent(Events::LogicUpdate, frameSeconds), true);
            LastLogicFrame = FrameCount;
        }
        // A forwarded handler may have destroyed the owner.
        if (!GameObjectExists(owner))
            return;
        // Handlers may have grown this pool: reach this component through its object again.
        LoadingScreen* self = GetGameObject(owner).GetComponent<LoadingScreen>();
        if (!self)
            return;
        // The fade-out starts only once: FadeOutStartFrame stays -1 until this block sets it.
        if (self->LevelApplied && self->FadeOutStartFrame == -1 && self->IsFadeInComplete() &&
            Graphics::BaseResourceManager::GetLoadingCount() == 0)
        {
            if (MotionBlurEffect* effect = FindEffect(*self, {}))
            {
                // With one weight-1 entry, every palette pick yields transparent black, and these
                // columns then scroll toward column 0.
                effect->ColorPalette = {MotionBlurEffect::WheelColor{glm::vec4(0.0f), 1}};
                self->FadeOutStartFrame = FrameCount;
            }
            else
            {
                // Nothing to fade out: the screen goes as soon as the switch is done.
                Utility::LogWarn() << "Engine::LoadingScreen::OnLoadingUpdate"
                                   << "(): No MotionBlurEffect component; the loading screen is removed" << std::endl;
                // Destroying here and returning skips the fade-out check, which would fail without
                // the effect anyway.
                GetGameObject(owner).SetDestroyFlag(true);
                return;
            }
        }
        // Checked on every update, but false until a fade-out frame has been recorded.
        if (self->IsFadeOutComplete())
            GetGameObject(owner).SetDestroyFlag(true);
    }

    void LoadingScreen::OnLoadingScreenDraw()
    {
        if (GameObjectExists(GetOwner()))
            GetGameObject(GetOwner()).SendEvent(Events::Draw, true);
    }
} // namespace Engine

// Explicit instantiation of this component's pool, matching the extern template in the header.
template class Engine::ComponentPool<Engine::LoadingScreen>;
