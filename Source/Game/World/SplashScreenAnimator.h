#pragma once
// Engine::SplashScreenAnimator: plays the frames of its object's Renderable texture with a
// display time per frame read from a text file (decimal numbers separated by white space), and
// starts a sound event with the animation.
#include "Engine/BaseComponent.h"
#include "Utility/ReflectTypeInfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
    class SplashScreenAnimator : public BaseComponent<SplashScreenAnimator>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::SplashScreenAnimator";

        SplashScreenAnimator();
        SplashScreenAnimator(const SplashScreenAnimator&) = default;
        SplashScreenAnimator& operator=(const SplashScreenAnimator&) = default;
        // Stops the InitSound event at once (with the audio engine).
        ~SplashScreenAnimator() override;

        // "Init": the frame times loaded and the first frame shown.
        void OnInit();
        // Reads FrametimesFile into FrameTimes; a file that cannot be opened is reported and
        // leaves the list empty.
        void LoadFrameDurations();
        // Writes the current frame position into the Renderable material's Frame parameter,
        // passing every frame whose time is used up.
        void UpdateRenderableFrame();

        std::string FrametimesFile = "Assets/textures/UI/fwsplash/frametimes.txt";
        float SpeedScalar = 1.0f; // each frame time is divided by it
        std::string InitSound;    // audio event started with the animation

        std::vector<float> FrameTimes; // seconds per frame at speed 1
        std::uint64_t FrameIndex = 0;
        float TimeInFrame = 0.0f;
        bool SoundStarted = false;

    private:
        // "LogicUpdate": the sound started once, the time advanced and the frame written.
        void OnLogicUpdate(float frameSeconds);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::SplashScreenAnimator)

extern template class Engine::ComponentPool<Engine::SplashScreenAnimator>;
