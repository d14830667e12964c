#pragma once
// Engine::LoadingScreen: covers a level switch. Together with the MotionBlurEffect of its object
// it decides when the screen is covered (fade-in complete, the engine then applies the waiting
// level) and when the streaks have scrolled away again (fade-out complete, the object then
// destroys itself). Without the effect it destroys itself once the switch is done. No reflected
// fields.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <cstdint>
#include <string_view>

namespace Engine
{
    class LoadingScreen : public BaseComponent<LoadingScreen>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::LoadingScreen";

        LoadingScreen();

        // "LoadingScreenUpdate": forwards "LogicUpdate" while the engine skips it, starts and
        // ends the fade-out.
        void OnLoadingUpdate(float frameSeconds);
        // The wipe covers the view: on every row of the owner's MotionBlurEffect the oldest pixel
        // differs from its clear colour. Without the effect (reported) the screen counts as
        // covering, so a level switch never waits on it forever.
        bool IsFadeInComplete();
        // The fade-out began and every row's oldest pixel matches the fade colour.
        bool IsFadeOutComplete();

        std::int32_t LastLogicFrame = 0;     // Engine::FrameCount at the last "LogicUpdate"
        std::int32_t FadeOutStartFrame = -1; // -1 until the fade-out begins
        bool LevelApplied = false;           // set by the engine frame after the level switch

    private:
        // "LogicUpdate": stamps the last logic frame.
        void OnLogicUpdate();
        // "LoadingScreenDraw": "Draw" sent to the owner's components once more, over the UI.
        void OnLoadingScreenDraw();
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::LoadingScreen)

extern template class Engine::ComponentPool<Engine::LoadingScreen>;
