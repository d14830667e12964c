#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/SplashScreenAnimator.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::SplashScreenAnimator, "SplashScreenAnimator", "class Engine::SplashScreenAnimator")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    UTILITY_REFLECT_MEMBER("FrametimesFile", FrametimesFile).Flags(Attributes::ImageBrowse);
    UTILITY_REFLECT_MEMBER("SpeedScalar", SpeedScalar).Min(0.0001);
    UTILITY_REFLECT_MEMBER("InitSound", InitSound);
}

namespace Engine
{
    SplashScreenAnimator::SplashScreenAnimator()
    {
        AddEventHandler(Events::Init, [](SplashScreenAnimator& splash, const Event&) { splash.OnInit(); });
        AddEventHandler(Events::LogicUpdate,
                        [](SplashScreenAnimator& splash, const Event& event) { splash.OnLogicUpdate(event.Value); });
    }

    SplashScreenAnimator::~SplashScreenAnimator()
    {
        // AudioEngine::StopEvent of InitSound, at once, goes here with the audio engine.
    }

    void SplashScreenAnimator::OnInit()
    {
        // The frame-time file is read and the Renderable's Frame parameter set to the first frame.
    }

    void SplashScreenAnimator::OnLogicUpdate(float)
    {
        // InitSound started on the first non-zero frame, then the frame position advanced.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::SplashScreenAnimator>;
