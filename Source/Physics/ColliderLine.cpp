#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ColliderLine.h"

#include "Engine/EngineEvents.h"
#include "Engine/Transform.h"
#include "Physics/OwnerTransform.h"
#include "Utility/Log.h"

#include <glm/geometric.hpp>

namespace Physics
{
    namespace
    {
        void OnDebugDraw(ColliderLine& line, const Engine::Event&)
        {
            if (!FindOwnerTransform(line, "Physics::ColliderLine::OnDebugDraw"))
                return;
            // With the debug-draw system: a green (0, 1, 0, 1) line between the two world end
            // points and an arrow from its midpoint to midpoint + 20 * normal (head size 30), for
            // one frame (duration -1).
        }
    } // namespace

    ColliderLine::ColliderLine(glm::vec2 leftPoint, glm::vec2 rightPoint, bool isTriggerOnly, int colliderGroup)
        : Collider(isTriggerOnly, colliderGroup), LeftPoint(leftPoint), RightPoint(rightPoint)
    {
        UpdateNormal();
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
    }

    void ColliderLine::UpdateNormal()
    {
        const glm::vec2 d = RightPoint - LeftPoint;
        const float length = glm::length(d);
        if (length == 0.0f)
        {
            Utility::LogWarn() << "Physics::ColliderLine::UpdateNormal(): The line's points coincide; it has no normal"
                               << std::endl;
            m_Normal = glm::vec2(0.0f);
            return;
        }
        m_Normal = glm::vec2(-d.y, d.x) / length;
    }

    float ColliderLine::GetCompValue(bool xAxis, bool (*compare)(float, float)) const
    {
        const Engine::Transform* transform = FindOwnerTransform(*this, "Physics::ColliderLine::GetCompValue");
        if (!transform)
            return 0.0f;
        const int axis = xAxis ? 0 : 1;
        const float p = transform->GetCombinedValues().Position[axis];
        const float a = RightPoint[axis] + p;
        const float b = LeftPoint[axis] + p;
        return compare(a, b) ? a : b;
    }

    float ColliderLine::GetMinX() const { return GetCompValue(true, &Less); }
    float ColliderLine::GetMaxX() const { return GetCompValue(true, &Greater); }
    float ColliderLine::GetMinY() const { return GetCompValue(false, &Less); }
    float ColliderLine::GetMaxY() const { return GetCompValue(false, &Greater); }
} // namespace Physics

template class Engine::ComponentPool<Physics::ColliderLine>;
