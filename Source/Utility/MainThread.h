#pragma once
namespace Utility
{
    // True on the thread that ran the program's static initialisation (the engine's thread).
    bool IsMainThread();
} // namespace Utility
