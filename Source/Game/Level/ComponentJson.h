#pragma once
// The JSON forms of the component types: one writer and one reader per type with a hand-written
// form, the generic forms of the reflected types, and the creation guard the readers share.
//
// A writer appends the component's key and value inside the game object's JSON object. A reader
// takes the member's value, creates the component in its pool, fills it and returns the slot
// index (-1 when a generic read failed). Readers raise JsonReadError (JsonIn.h) for text they
// cannot take; the component created so far is then destroyed, so nothing half-read stays in a
// pool. Main thread only.
#include "Engine/ComponentPool.h"
#include "Game/Level/JsonIn.h"
#include "Game/Level/JsonOut.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace Engine
{
    class Transform;
    class CameraPathController;
    class Renderable;
    class Speaker;
    class Listener;
    class Health;
    class SpineAnimator;
    class ParticleSystem;
    class Parallax;
    class AI;
    class Combat;
    class Spawner;
    class ShadowCaster;
    class MonkeyAI;
    class MotionBlurEffect;
    class MovementC;
    class Laser;
    class NodeMap;
    class VFXEmitter;
    namespace UI
    {
        class UIComponent;
        class UIElement;
    } // namespace UI
    namespace AltEffects
    {
        class AltEffectSettings;
    }
} // namespace Engine
namespace Physics
{
    class RigidBody;
    class ColliderCircle;
    class ColliderPolygon;
    class ColliderLine;
} // namespace Physics
class CharacterMovementController;

namespace Serialization
{
    // A component created in its pool for a reader: destroyed again unless Keep() is called, so a
    // reader that raises half-way leaves the pool as if nothing had been read.
    template <class T> class NewComponent
    {
    public:
        template <class... Args>
        explicit NewComponent(Args&&... args) : m_Index(Engine::ComponentPool<T>::Create(std::forward<Args>(args)...))
        {
        }
        NewComponent(const NewComponent&) = delete;
        NewComponent& operator=(const NewComponent&) = delete;
        ~NewComponent()
        {
            if (!m_Kept)
                Engine::ComponentPool<T>::Destroy(m_Index);
        }
        // Looked up afresh: the pool never moves a component, but this keeps no pointer anyway.
        T& operator*() const { return *Engine::ComponentPool<T>::GetTyped(m_Index); }
        T* operator->() const { return Engine::ComponentPool<T>::GetTyped(m_Index); }
        std::int64_t Keep()
        {
            m_Kept = true;
            return static_cast<std::int64_t>(m_Index);
        }

    private:
        std::uint64_t m_Index;
        bool m_Kept = false;
    };

    using JsonValue = rapidjson::Value;

    // Transform, physics and camera path.
    void SerializeTransform(const Engine::Transform& component, JsonOut& out);
    void SerializeRigidBody(const Physics::RigidBody& component, JsonOut& out);
    void SerializeColliderCircle(const Physics::ColliderCircle& component, JsonOut& out);
    void SerializeColliderPolygon(const Physics::ColliderPolygon& component, JsonOut& out);
    void SerializeColliderLine(const Physics::ColliderLine& component, JsonOut& out);
    void SerializeCameraPathController(const Engine::CameraPathController& component, JsonOut& out);
    std::int64_t DeserializeTransform(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeRigidBody(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeColliderCircle(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeColliderPolygon(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeColliderLine(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeCameraPathController(const JsonValue& value, const ReadContext& context);

    // Gameplay.
    void SerializeHealth(const Engine::Health& component, JsonOut& out);
    void SerializeAI(const Engine::AI& component, JsonOut& out);
    void SerializeMonkeyAI(const Engine::MonkeyAI& component, JsonOut& out);
    void SerializeNodeMap(const Engine::NodeMap& component, JsonOut& out);
    void SerializeSpawner(const Engine::Spawner& component, JsonOut& out);
    void SerializeCharacterMovementController(const CharacterMovementController& component, JsonOut& out);
    void SerializeLaser(const Engine::Laser& component, JsonOut& out);
    std::int64_t DeserializeHealth(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeAI(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeMonkeyAI(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeNodeMap(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeSpawner(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeCharacterMovementController(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeLaser(const JsonValue& value, const ReadContext& context);
    // The single-cycle form, or the reflected form of Engine::MovementC.
    std::int64_t DeserializeMovementC(const JsonValue& value, const ReadContext& context);
    // The reflected form of Engine::CharacterInput, whose lists in the file replace the defaults.
    std::int64_t DeserializeCharacterInput(const JsonValue& value, const ReadContext& context);

    // Combat, with the effect settings of its key frames.
    void SerializeCombat(const Engine::Combat& component, JsonOut& out);
    std::int64_t DeserializeCombat(const JsonValue& value, const ReadContext& context);
    // The "AltEffectSettings" object of a key frame: the settings' own kind picks the form; none,
    // or a kind without a form, is {"None": null}.
    void SerializeAltEffectSettings(const Engine::AltEffects::AltEffectSettings* settings, JsonOut& out);
    // The settings the effect name reads from the object; null for names that read none.
    std::unique_ptr<Engine::AltEffects::AltEffectSettings> DeserializeAltEffectSettings(std::string_view effect,
                                                                                        const JsonValue& object);

    // UI.
    void SerializeUIComponent(const Engine::UI::UIComponent& component, JsonOut& out);
    void SerializeUIElement(std::string_view name, const Engine::UI::UIElement& element, JsonOut& out);
    std::int64_t DeserializeUIComponent(const JsonValue& value, const ReadContext& context);
    std::unique_ptr<Engine::UI::UIElement> DeserializeUIElement(const JsonValue& value);

    // World and presentation, and the components the object form writes itself.
    void SerializeRenderable(const Engine::Renderable& component, JsonOut& out);
    void SerializeSpeaker(const Engine::Speaker& component, JsonOut& out);
    void SerializeListener(const Engine::Listener& component, JsonOut& out);
    void SerializeParticleSystem(const Engine::ParticleSystem& component, JsonOut& out);
    void SerializeShadowCaster(const Engine::ShadowCaster& component, JsonOut& out);
    void SerializeVFXEmitter(const Engine::VFXEmitter& component, JsonOut& out);
    void SerializeMotionBlurEffect(const Engine::MotionBlurEffect& component, JsonOut& out);
    void SerializeParallax(const Engine::Parallax& component, JsonOut& out);
    void SerializeSpineAnimator(const Engine::SpineAnimator& component, JsonOut& out);
    std::int64_t DeserializeRenderable(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeSpeaker(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeListener(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeParticleSystem(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeShadowCaster(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeVFXEmitter(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeMotionBlurEffect(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeParallax(const JsonValue& value, const ReadContext& context);
    std::int64_t DeserializeSpineAnimator(const JsonValue& value, const ReadContext& context);
} // namespace Serialization
