/*
 * Each logic update moves a Transform modifier keyed by AudioBump's type toward targets scaled by
 * a mixer bus's volume, and the component's six members are reflected for generic editing and
 * reading. Update computes f, the named easing applied to EasingAmount, then moves each active
 * channel a fraction f of the way from its current modifier value to its target. The modifier
 * persists between frames, so this is a per-frame blend rather than a jump.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/Audio/AudioBump.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Utility/Easing.h"
#include "Utility/ReflectBuilders.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <typeindex>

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

    void AudioBump::Update(AudioBump& bump, const Event& event)
    {
        // A zero event value leaves the modifier untouched.
        if (event.Value == 0.0f)
            return;
        Transform* transform = GetGameObject(bump.GetOwner()).GetComponent<Transform>();
        if (!transform)
            return;
        const float v = AudioEngine::GetBusVolume(bump.AudioBus);
        const float a = std::fabs(v);
        const float f = Utility::GetEasingByName(bump.Easing)(bump.EasingAmount);
        const bool moves = glm::length(bump.SoundPosScalar) != 0.0f;
        const bool scales = glm::length(bump.SoundSclScalar) != 0.0f;
        const bool turns = bump.SoundRotScalar != 0.0f;
        // With all scalars zero, returning here means no modifier is ever added for this object.
        if (!moves && !scales && !turns)
            return;
        Transform::Modifier& m = transform->GetOrAddModifier(std::type_index(typeid(AudioBump))).first;
        if (moves)
        {
            // With f = 0.5, Position (0,0,0) and target (4,0,0), this gives (2,0,0), then (3,0,0)
            // on the next frame.
            m.Position += (bump.SoundPosScalar * a - m.Position) * f;
            m.PositionMode = Transform::CombineMode::Add;
        }
        if (scales)
        {
            m.Scale += (bump.SoundSclScalar * a - m.Scale) * f;
            m.ScaleMode = Transform::CombineMode::Add;
        }
        if (turns)
        {
            // Rotation uses the signed volume, unlike position and scale, which use its magnitude.
            m.Rotation += (v * bump.SoundRotScalar - m.Rotation) * f;
            m.RotationMode = Transform::CombineMode::Add;
        }
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::AudioBump>;
