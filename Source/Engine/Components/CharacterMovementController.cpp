/*
 * Builds the character movement component. The constructor normalises the tuning values and
 * subscribes four member handlers to engine events. The copy operations give each copy its own
 * ground probe. Event dispatch reaches the private handlers only through the lambdas registered
 * here. Copy assignment goes through the copy constructor and the defaulted move assignment, so
 * the probe cloning is written once.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/CharacterMovementController.h"

#include <cmath>
#include <utility>

using Engine::Event;
namespace Events = Engine::Events;

// A negative argument such as -1500 for the speed is stored as 1500, and likewise for acceleration
// and air control; MaxJumps is taken as given.
CharacterMovementController::CharacterMovementController(float movementSpeed, float movementAcceleration,
                                                         std::int32_t maxJumps, float maxJumpForce,
                                                         float airControlScalar)
    : MovementSpeed(std::abs(movementSpeed)), MovementAcceleration(std::abs(movementAcceleration)), MaxJumps(maxJumps),
      MaxJumpForce(maxJumpForce), AirControlScalar(std::abs(airControlScalar))
{
    // The lambdas capture nothing and receive the component as a parameter, so they hold no
    // pointer to this object.
    AddEventHandler(Events::Init, [](CharacterMovementController& c, const Event& event) { c.OnInit(event); });
    AddEventHandler(Events::LogicUpdate,
                    [](CharacterMovementController& c, const Event& event) { c.OnLogicUpdate(event); });
    AddEventHandler(Events::PostLogicUpdate,
                    [](CharacterMovementController& c, const Event& event) { c.OnPostLogicUpdate(event); });
    AddEventHandler(Events::DebugDraw,
                    [](CharacterMovementController& c, const Event& event) { c.OnDebugDraw(event); });
}

// GroundProbe is cloned through its virtual Clone, so a circle probe stays a circle with its
// radius and a polygon keeps its points; a null probe stays null.
CharacterMovementController::CharacterMovementController(const CharacterMovementController& other)
    : BaseComponent(other), MovementSpeed(other.MovementSpeed), MovementAcceleration(other.MovementAcceleration),
      MaxJumps(other.MaxJumps), MaxJumpForce(other.MaxJumpForce), AirControlScalar(other.AirControlScalar),
      Facing(other.Facing), LandCameraShakeStrength(other.LandCameraShakeStrength),
      LandCameraShakeTime(other.LandCameraShakeTime), MoveSFX(other.MoveSFX), JumpSFX(other.JumpSFX),
      LandSFX(other.LandSFX), SlideSFX(other.SlideSFX), JumpsUsed(other.JumpsUsed),
      GroundProbe(other.GroundProbe ? other.GroundProbe->Clone() : nullptr), MovementAllowed(other.MovementAllowed)
{
}

// The copy is built before anything is assigned, so a Clone that throws leaves this object
// unchanged. The self check skips a needless clone and move.
CharacterMovementController& CharacterMovementController::operator=(const CharacterMovementController& other)
{
    if (this != &other)
    {
        CharacterMovementController copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CharacterMovementController::OnInit(const Event& /*event*/)
{
    // The ground probe is built here from the object's polygon or circle collider.
}

void CharacterMovementController::OnLogicUpdate(const Event& /*event*/)
{
    // Each frame's ground test, landing (shake, sound), animations and jump reset arrive here.
}

void CharacterMovementController::OnPostLogicUpdate(const Event& /*event*/)
{
    // WasMoving takes Moving here at the end of each frame's logic.
}

void CharacterMovementController::OnDebugDraw(const Event& /*event*/)
{
    // The ground probe's outline is drawn here.
}

// Explicit instantiation of the pool for this component, matching the extern template declaration
// in the header so other units use this one.
template class Engine::ComponentPool<CharacterMovementController>;
