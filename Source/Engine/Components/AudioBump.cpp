#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/AudioBump.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::AudioBump, "Engine::AudioBump", "class Engine::AudioBump")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    UTILITY_REFLECT_MEMBER("Audio Bus", AudioBus).Flags(Attributes::CommitOnEnter);
    UTILITY_REFLECT_MEMBER("Sound Pos Scalar", SoundPosScalar);
    UTILITY_REFLECT_MEMBER("Sound Scl Scalar", SoundSclScalar);
    UTILITY_REFLECT_MEMBER("Sound Rot Scalar", SoundRotScalar);
    UTILITY_REFLECT_MEMBER("Easing ", Easing).Flags(Attributes::EasingList);
    UTILITY_REFLECT_MEMBER("Easing Amount", EasingAmount).Range(0, 1).Speed(0.0010000000474974513);
}

namespace Engine
{
    AudioBump::AudioBump() { AddEventHandler(Events::LogicUpdate, &Update); }

    void AudioBump::Update(AudioBump&, const Event&)
    {
        // With the audio engine: the bus level (AudioEngine::GetBusVolume of AudioBus) eased by
        // Easing/EasingAmount pushes this type's modifier of the owner's Transform toward
        // level * SoundPosScalar, SoundSclScalar and SoundRotScalar (each part only when its
        // scalar is not zero; nothing at a frame time of 0 or without a Transform).
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::AudioBump>;
