#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/MainThread.h"

#include <thread>

namespace Utility
{
    namespace
    {
        const std::thread::id s_MainThread = std::this_thread::get_id();
    }

    bool IsMainThread()
    {
        // Still unset means static initialisation has not reached this unit yet, and static
        // initialisation runs on the main thread.
        return s_MainThread == std::thread::id() || std::this_thread::get_id() == s_MainThread;
    }
} // namespace Utility
