/*
 * Plays a flip-book splash animation. At "Init" the frame durations are read from a text file and
 * frame 0 is written. Each "LogicUpdate" starts the sound event on the first pass that carries
 * time, adds the pass's time to TimeInFrame, and lets UpdateRenderableFrame write FrameIndex plus
 * the fraction of the current frame already shown into the Renderable's material. Once FrameIndex
 * passes the last frame nothing more is written, and the value last written stays.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/SplashScreenAnimator.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Game/World/Renderable.h"
#include "Utility/Assert.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Text.h"

#include <fstream>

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
        // The event is stopped whether or not SoundStarted was ever set.
        if (!InitSound.empty())
            AudioEngine::StopEvent(InitSound);
    }

    namespace
    {
        Renderable* FindRenderable(const SplashScreenAnimator& splash, std::string_view function)
        {
            // An owner that no longer exists gives null here without a report. A missing
            // Renderable is left to FindComponentOrReport, which receives the caller's name.
            if (!GameObjectExists(splash.GetOwner()))
                return nullptr;
            const GameObject& owner = GetGameObject(splash.GetOwner());
            return FindComponentOrReport<Renderable>(owner, function);
        }
    } // namespace

    void SplashScreenAnimator::LoadFrameDurations()
    {
        // Clearing first means a failed open leaves an empty list, and UpdateRenderableFrame's
        // loop then writes nothing.
        FrameTimes.clear();
        // The name comes from level data: it is read only from inside the data root.
        const Utility::DataPath resolved = Utility::ResolveDataPath(FrametimesFile);
        std::ifstream file;
        // A refused path leaves the stream closed, so it takes the same failure branch, with the
        // refusal reason appended to the message.
        if (!resolved.Refused())
            file.open(resolved.path);
        RC_FAIL_COND_MSG(!file,
                         "Engine::SplashScreenAnimator::LoadFrameDurations(): Failed to load frametimes file from "
                             << Utility::Quoted(FrametimesFile)
                             << (resolved.Refused() ? " (" + resolved.error + ")" : std::string()));
        // A stream that failed to open reads nothing here, so the list stays empty either way.
        float seconds = 0.0f;
        // Reading stops at the first token that is not a number; the values before it are kept, so
        // "0.1 0.1 x 0.2" gives two frames.
        while (file >> seconds)
            FrameTimes.push_back(seconds);
    }

    void SplashScreenAnimator::OnInit()
    {
        LoadFrameDurations();
        // Without a Renderable the frame counters keep their old values, but the durations have
        // already been reloaded.
        if (!FindRenderable(*this, "Engine::SplashScreenAnimator::OnInit"))
            return;
        TimeInFrame = 0.0f;
        FrameIndex = 0;
        UpdateRenderableFrame();
    }

    void SplashScreenAnimator::OnLogicUpdate(float frameSeconds)
    {
        // A pass of zero time, such as the editor's, does not start the sound; SoundStarted keeps
        // it to the first timed pass.
        if (frameSeconds != 0.0f && !SoundStarted)
        {
            SoundStarted = true;
            AudioEngine::PlayEvent(InitSound, false);
        }
        TimeInFrame += frameSeconds;
        UpdateRenderableFrame();
    }

    void SplashScreenAnimator::UpdateRenderableFrame()
    {
        // With a zero scalar nothing is written and the division below is never reached.
        if (SpeedScalar == 0.0f)
            return;
        Renderable* renderable = FindRenderable(*this, "Engine::SplashScreenAnimator::UpdateRenderableFrame");
        if (!renderable)
            return;
        const Graphics::MaterialParam<float>& frame = Graphics::MaterialParams::BaseTexture.m_Frame;
        // One long pass can step through several frames and carry the leftover time. With times
        // {0.1, 0.2}, speed 1 and TimeInFrame 0.15 at frame 0, it writes 1.5, moves to frame 1
        // with 0.05 left, writes 1.25 and returns.
        while (FrameIndex < FrameTimes.size())
        {
            const float duration = FrameTimes[FrameIndex] / SpeedScalar;
            // A frame of no time shows its start rather than a division by zero; the next
            // frame's position replaces it in the same loop unless it was the last.
            const float into = duration > 0.0f ? TimeInFrame / duration : 0.0f;
            renderable->Material.SetParam(frame, static_cast<float>(FrameIndex) + into);
            // Time exactly equal to the duration already counts as the next frame.
            if (duration > TimeInFrame)
                return;
            ++FrameIndex;
            TimeInFrame -= duration;
        }
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::SplashScreenAnimator>;
