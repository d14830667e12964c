#pragma once
// Stack walks with symbol names, through the DbgHelp layer. Every call into that layer is
// made while holding GetDbgHelpMutex(). Lock order: this mutex first, then the log mutex.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace Utility
{
    // The process-wide mutex around every debugging-library call (made on first use).
    std::recursive_mutex& GetDbgHelpMutex();

    // Which stack to walk: frames captured earlier on some thread (innermost first, e.g. by a
    // crash handler), or, with no frames, the calling thread's stack at the call.
    struct StackWalker
    {
        const void* const* frames = nullptr;
        std::size_t frameCount = 0;
    };

    // Per frame: symbol (null when none was found), module (null when none), line (never
    // known here), source file (null), the frame's address (only when a symbol was found) and
    // the caller's data. Returns whether the walk goes on.
    using FrameCallback = bool (*)(const char* symbol, const char* module, std::optional<int> line, const char* file,
                                   std::optional<std::uintptr_t> address, void* data);

    // Walking the calling thread starts at the caller of WalkStack. Symbol names are demangled
    // and cut to 512 characters.
    void WalkStack(const StackWalker& walker, FrameCallback callback, void* data);

    // Sets up symbol look-up for the process (idempotent); reports a failure on the error
    // stream as "Call to SymInitialize() failed: " and the system's text.
    void InitializeSymbols();
} // namespace Utility
