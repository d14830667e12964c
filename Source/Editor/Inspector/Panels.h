#pragma once
// The Inspector's component panels: one collapsible panel per component of an object, in the panel
// order of Game/ComponentTypeList.h, each drawing the component's fields in place. Hand-written panels
// line their fields up in a label column; reflected components without one go through the field
// editor over their class description (Inspect_Generic).
//
// A panel's header has a context menu whose "Remove Component" removes the component at once,
// in the middle of the frame (the owner handles "CheckDestroy"); later panels of the same frame
// see the object without it. Like the field editors, the panels store a value only in the frame
// in which the user changed it. Main thread only, inside the ImGui frame.
#include "Utility/ReflectTypeInfo.h"

#include <cstdint>

class CharacterMovementController;

namespace Engine
{
    class AudioBump;
    class CameraPathController;
    class CameraTarget;
    class CharacterInput;
    class Component;
    class GameObject;
    class Laser;
    class Listener;
    class MonkeyAI;
    class MotionBlurEffect;
    class Overtime;
    class Parallax;
    class Renderable;
    class ShadowCaster;
    class Speaker;
    class Transform;
    class VFXEmitter;
    namespace UI
    {
        class UIComponent;
    }
} // namespace Engine

namespace Physics
{
    class ColliderCircle;
    class ColliderLine;
    class ColliderPolygon;
    class RigidBody;
} // namespace Physics

namespace Inspector
{
    // Every panel of the object's components in the panel order. False when the object has a
    // component without a panel: then "ERROR: GameObject Failed to Inspect" and the object's
    // description went to the error log, and the caller drops the object from the selection.
    bool InspectComponents(Engine::GameObject& object);

    // The panel of any reflected component: header = the class's reflected name.
    void Inspect_Generic(Engine::Component& component, void* object, const Utility::ReflectTypeInfo::ClassData& data);

    void Inspect_Transform(Engine::Transform& transform);
    void Inspect_CameraPathController(Engine::CameraPathController& controller);
    void Inspect_RigidBody(Physics::RigidBody& body);
    void Inspect_ColliderCircle(Physics::ColliderCircle& collider);
    void Inspect_ColliderPolygon(Physics::ColliderPolygon& collider);
    void Inspect_ColliderLine(Physics::ColliderLine& collider);
    void Inspect_Speaker(Engine::Speaker& speaker);
    void Inspect_CharacterMovementController(CharacterMovementController& controller);
    void Inspect_Parallax(Engine::Parallax& parallax);
    void Inspect_Laser(Engine::Laser& laser);
    void Inspect_VFXEmitter(Engine::VFXEmitter& emitter);
    void Inspect_CameraTarget(Engine::CameraTarget& target);
    void Inspect_Renderable(Engine::Renderable& renderable);
    void Inspect_MotionBlurEffect(Engine::MotionBlurEffect& effect);
    void Inspect_Listener(Engine::Listener& listener);
    void Inspect_CharacterInput(Engine::CharacterInput& input);
    void Inspect_UIComponent(Engine::UI::UIComponent& component);
    void Inspect_ShadowCaster(Engine::ShadowCaster& caster);
    void Inspect_MonkeyAI(Engine::MonkeyAI& ai);
    void Inspect_AudioBump(Engine::AudioBump& bump);
    void Inspect_Overtime(Engine::Overtime& overtime);
} // namespace Inspector
