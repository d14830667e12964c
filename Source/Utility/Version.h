#pragma once
namespace Utility
{
    // "Glimmerforge RELEASE build, " and the build timestamp, on the information stream.
    void PrintVersion();
} // namespace Utility
