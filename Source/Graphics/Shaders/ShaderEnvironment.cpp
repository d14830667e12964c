/*
 * Returns the one environment, made on first call and shared by every caller.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Shaders/ShaderEnvironment.h"

namespace Graphics
{
    ShaderEnvironment& GetShaderEnvironment()
    {
        static ShaderEnvironment environment;
        return environment;
    }
} // namespace Graphics
