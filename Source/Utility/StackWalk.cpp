/*
 * Resolves stack frames to symbol, module and line data through the DbgHelp layer, with every call
 * serialised by one process-wide recursive mutex. WalkStack takes that mutex and makes sure
 * symbols are set up. It then either captures the calling thread's frames or uses the frames it
 * was given, and passes each one to the caller's callback.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/StackWalk.h"

#include "Platform/DbgHelp/DbgHelp.h"
#include "Utility/Log.h"
#include "Utility/Text.h"

#include <cerrno>

namespace Utility
{
    std::recursive_mutex& GetDbgHelpMutex()
    {
        // Recursive because WalkStack holds it while calling InitializeSymbols, which locks it
        // again.
        static std::recursive_mutex mutex;
        return mutex;
    }

    void InitializeSymbols()
    {
        std::lock_guard lock(GetDbgHelpMutex());
        // The lambda runs once. It returns true even when SymInitialize fails, so a failed set-up
        // is reported once and never retried.
        static const bool done = []
        {
            DbgHelp::SymSetOptions(DbgHelp::SymGetOptions() | DbgHelp::SYMOPT_LOAD_LINES);
            // errno is cleared first so that a value left over from earlier code is not reported.
            errno = 0;
            if (!DbgHelp::SymInitialize())
                LogError() << "Call to SymInitialize() failed: " << GetWin32ErrorText(unsigned(errno)) << std::endl;
            return true;
        }();
        (void)done;
    }

    void WalkStack(const StackWalker& walker, FrameCallback callback, void* data)
    {
        std::lock_guard lock(GetDbgHelpMutex());
        InitializeSymbols();
        constexpr int MaxFrames = 128;
        void* captured[MaxFrames];
        const void* const* frames = walker.frames;
        std::size_t count = walker.frameCount;
        if (!frames)
        {
            // Leaves out this function's own frame.
            const int n = DbgHelp::CaptureStackBackTrace(1, MaxFrames, captured);
            // Captured frames are capped at MaxFrames, but frames supplied by the caller are
            // walked in full.
            frames = captured;
            count = std::size_t(n);
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
            // 512 characters plus the terminator, matching the cut-off for symbol names.
            char symbol[513];
            char module[260];
            const bool hasSymbol = DbgHelp::SymFromAddr(address, symbol, sizeof(symbol), nullptr);
            const bool hasModule = DbgHelp::SymGetModuleBaseName(address, module, sizeof(module));
            const char* file = nullptr;
            int line = 0;
            const bool hasLine = DbgHelp::SymGetLineFromAddr(address, &file, &line);
            // A false return from the callback ends the walk early.
            if (!callback(hasSymbol ? symbol : nullptr, hasModule ? module : nullptr,
                          hasLine ? std::optional<int>(line) : std::nullopt, hasLine ? file : nullptr,
                          hasSymbol ? std::optional<std::uintptr_t>(address) : std::nullopt, data))
                break;
        }
    }
} // namespace Utility
