#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/ColliderPolygon.h"

#include "Engine/EngineEvents.h"
#include "Engine/Transform.h"
#include "Physics/OwnerTransform.h"
#include "Utility/Log.h"

#include <glm/geometric.hpp>

namespace Physics
{
    namespace
    {
        void OnDebugDraw(ColliderPolygon& polygon, const Engine::Event&)
        {
            if (!FindOwnerTransform(polygon, "Physics::ColliderPolygon::OnDebugDraw"))
                return;
            // With the debug-draw system: one green (0, 1, 0, 1) list of segments for one frame
            // (duration -1, offset (0, 0)): every edge in world coordinates and, per edge normal,
            // a segment from the owner's position p to p + 50 * normal.
        }
    } // namespace

    ColliderPolygon::ColliderPolygon(const glm::vec2* points, std::size_t count, bool isTriggerOnly, int colliderGroup)
        : Collider(isTriggerOnly, colliderGroup), PointOffsets(points, points + count)
    {
        UpdateNormals();
        AddEventHandler(Engine::Events::DebugDraw, &OnDebugDraw);
    }

    ColliderPolygon::ColliderPolygon(const std::vector<glm::vec2>& points)
        : ColliderPolygon(points.data(), points.size(), false, ColliderGroup::DEFAULT_GROUP)
    {
    }

    void ColliderPolygon::UpdateNormals()
    {
        const std::size_t count = PointOffsets.size();
        m_Normals.assign(count, glm::vec2(0.0f));
        for (std::size_t i = 0; i < count; ++i)
        {
            const glm::vec2 e = PointOffsets[(i + 1) % count] - PointOffsets[i];
            const float length = glm::length(e);
            if (length == 0.0f)
            {
                Utility::LogWarn() << "Physics::ColliderPolygon::UpdateNormals(): Points " << i << " and "
                                   << (i + 1) % count << " coincide; that edge has no normal" << std::endl;
                continue;
            }
            m_Normals[i] = glm::vec2(e.y, -e.x) / length;
        }
    }

    float ColliderPolygon::GetCompValue(bool xAxis, bool (*compare)(float, float)) const
    {
        const Engine::Transform* transform = FindOwnerTransform(*this, "Physics::ColliderPolygon::GetCompValue");
        if (!transform || PointOffsets.empty())
            return -1.0f;
        const int axis = xAxis ? 0 : 1;
        const float p = transform->GetCombinedValues().Position[axis];
        float kept = PointOffsets.front()[axis] + p;
        for (const glm::vec2& point : PointOffsets)
        {
            const float v = point[axis] + p;
            if (compare(v, kept))
                kept = v;
        }
        return kept;
    }

    float ColliderPolygon::GetMinX() const { return GetCompValue(true, &Less); }
    float ColliderPolygon::GetMaxX() const { return GetCompValue(true, &Greater); }
    float ColliderPolygon::GetMinY() const { return GetCompValue(false, &Less); }
    float ColliderPolygon::GetMaxY() const { return GetCompValue(false, &Greater); }
} // namespace Physics

template class Engine::ComponentPool<Physics::ColliderPolygon>;
