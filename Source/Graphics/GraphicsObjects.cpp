#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/GraphicsObjects.h"

namespace Graphics
{
    void CreateGraphicsObjects() {}
    void DestroyGraphicsObjects() {}
} // namespace Graphics
