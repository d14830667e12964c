#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/TypeIndex.h"

#include <atomic>

namespace Utility::TypeIndexDetail
{
    namespace
    {
        // Constant-initialised, so it holds 1 before any dynamic initialiser asks for a number.
        // Atomic only so that a type first numbered off the main thread cannot share a number.
        std::atomic<std::uint64_t> s_NextTypeIndex{1};
    } // namespace

    std::uint64_t TakeNextTypeIndex() { return s_NextTypeIndex++; }
} // namespace Utility::TypeIndexDetail
