#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Physics/CollisionPass.h"

#include "Engine/GameObjectStore.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"

#include <algorithm>
#include <vector>

namespace Engine
{
    namespace
    {
        // An object's one shape in the pass: its circle, else its polygon.
        struct Shape
        {
            const Physics::Collider* Collider;
            const Physics::ColliderCircle* Circle;
            const Physics::ColliderPolygon* Polygon;

            Physics::CollisionInfo TestedBy(const Physics::Collider& tester) const
            {
                return Circle ? tester.IsColliding(*Circle) : tester.IsColliding(*Polygon);
            }
        };

        // Reused from frame to frame (main thread only). Responses move objects but create and
        // destroy none, so the collected components stay valid for the whole pass.
        std::vector<Shape> s_Shapes;
        std::vector<const Physics::ColliderLine*> s_Lines;
    } // namespace

    void UpdateCollisions()
    {
        s_Shapes.clear();
        s_Lines.clear();
        for (const auto& [id, object] : GetGameObjectStore())
        {
            if (const auto* circle = object.GetComponent<Physics::ColliderCircle>())
                s_Shapes.push_back({circle, circle, nullptr});
            else if (const auto* polygon = object.GetComponent<Physics::ColliderPolygon>())
                s_Shapes.push_back({polygon, nullptr, polygon});
            if (const auto* line = object.GetComponent<Physics::ColliderLine>())
                s_Lines.push_back(line);
        }
        // Moving platforms carry what stands on them: their lines go first, each class in store
        // order.
        std::stable_partition(s_Lines.begin(), s_Lines.end(),
                              [](const Physics::ColliderLine* line)
                              { return line->ColliderGroup == Physics::ColliderGroup::MOVING_PLATFORM; });

        for (std::size_t a = 0; a < s_Shapes.size(); ++a)
        {
            const Physics::Collider& tester = *s_Shapes[a].Collider;
            for (std::size_t b = a + 1; b < s_Shapes.size(); ++b)
            {
                const Physics::CollisionInfo info = s_Shapes[b].TestedBy(tester);
                if (info.Depth != 0.0f)
                    tester.Resolve(info);
            }
        }

        for (const Physics::ColliderLine* line : s_Lines)
            for (const Shape& shape : s_Shapes)
            {
                const Physics::CollisionInfo info = shape.TestedBy(*line);
                if (info.Depth != 0.0f)
                    line->Resolve(info);
            }
    }
} // namespace Engine
