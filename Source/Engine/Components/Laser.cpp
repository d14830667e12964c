#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Laser.h"

namespace Engine
{
    Laser::Laser(glm::vec2 startPos, glm::vec2 endPos, float speed, float damage, float lifeTime, glm::vec2 knockback)
        : StartPos(startPos), TipPos(startPos), EndPos(endPos), Speed(speed), Damage(damage), LifeTime(lifeTime),
          Knockback(knockback)
    {
        AddEventHandler(Events::LogicUpdate, [](Laser& laser, const Event& event) { laser.OnLogicUpdate(event); });
        AddEventHandler(Events::DebugDraw, [](Laser& laser, const Event& event) { laser.OnDebugDraw(event); });
    }

    void Laser::OnLogicUpdate(const Event& /*event*/)
    {
        // Each frame of a switched-on beam (shoot out, hold, reel in, damage) arrives here.
    }

    void Laser::OnDebugDraw(const Event& /*event*/)
    {
        // The beam from base to tip is drawn here.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Laser>;
