/*
 * Logs one information line: the program name, the fixed word RELEASE and the build timestamp.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/Version.h"

#include "Utility/Log.h"

namespace Utility
{
    void PrintVersion()
    {
        LogInfo() << "Glimmerforge "
                  << "RELEASE"
                  << " build, " << ExecutableTimestamp::GetBuildTimestamp() << std::endl;
    }
} // namespace Utility
