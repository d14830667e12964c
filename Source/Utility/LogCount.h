#pragma once
// How many messages the calling thread has flushed to its log streams so far, at every level
// (Log.h): a reader can tell whether one step of its own reported anything.
#include <cstdint>

namespace Utility
{
    std::uint64_t ThreadLogMessageCount();
} // namespace Utility
