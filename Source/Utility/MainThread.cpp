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

    bool IsMainThread() { return std::this_thread::get_id() == s_MainThread; }
} // namespace Utility
