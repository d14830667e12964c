#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/CrashHandler.h"

#include "Platform/DbgHelp/DbgHelp.h"
#include "Platform/Win32/Win32Faults.h"
#include "Platform/Win32/Win32Files.h"
#include "Utility/StackWalk.h"
#include "Utility/ThreadedFileLogger.h"
#include "Utility/UserFolders.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

namespace Utility
{
    namespace
    {
        constexpr int MaxFrames = 64;
        // How long a faulting thread waits for the dump, and the dump thread for each lock.
        constexpr int DumpTimeoutSeconds = 10;
        constexpr auto LockTimeout = std::chrono::seconds(2);

        // What the faulting thread hands to the dump thread (written before the request is
        // posted, read after it was taken: the semaphore orders the accesses).
        struct Request
        {
            int signal = 0;
            const char* signalName = "TERMINATE";
            int code = 0;
            std::uintptr_t faultAddress = 0;
            std::uintptr_t instruction = 0;
            long threadId = 0;
            bool terminate = false;
            void* frames[MaxFrames] = {};
            int frameCount = 0;
        };

        Request s_Request;
        Win32::SignalSafeSemaphore s_RequestPosted;
        Win32::SignalSafeSemaphore s_DumpDone;
        std::atomic<bool> s_Installed{false};
        std::atomic<long> s_Owner{0};        // thread id of the thread whose fault is dumped
        std::atomic<bool> s_Finished{false}; // the dump was written (or given up)
        std::atomic<long> s_DumpThreadId{0};
        char s_DumpFolder[4096] = "";
        std::terminate_handler s_PreviousTerminate = nullptr;

        long ThreadId() { return Win32::GetCurrentThreadId(); }

        template <typename Lock> bool TryLockFor(Lock& lock)
        {
            const auto deadline = std::chrono::steady_clock::now() + LockTimeout;
            while (!lock.try_lock())
            {
                if (std::chrono::steady_clock::now() >= deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        }

        // Runs on the dump thread, outside any signal handler.
        void WriteDump(const Request& request)
        {
            std::recursive_mutex& dbgHelp = GetDbgHelpMutex();
            const bool dbgHelpLocked = TryLockFor(dbgHelp);

            // The faulting frame: the one at the instruction pointer. A terminate has none and
            // starts at its own frames. Frames before it belong to the handler.
            int first = request.terminate ? 0 : -1;
            for (int i = 0; i < request.frameCount && first < 0; ++i)
                if (reinterpret_cast<std::uintptr_t>(request.frames[i]) == request.instruction)
                    first = i;

            static DbgHelp::MiniDumpFrame frames[MaxFrames];
            static char symbols[MaxFrames][513];
            static char modules[MaxFrames][260];
            std::size_t frameCount = 0;
            char moduleName[260] = "UNKNOWN_MODULE";
            bool moduleFound = false;
            for (int i = first < 0 ? 0 : first; i < request.frameCount; ++i, ++frameCount)
            {
                DbgHelp::MiniDumpFrame& frame = frames[frameCount];
                frame.address = reinterpret_cast<std::uintptr_t>(request.frames[i]);
                frame.displacement = 0;
                const bool hasSymbol =
                    DbgHelp::SymFromAddr(frame.address, symbols[frameCount], sizeof(symbols[0]), &frame.displacement);
                const bool hasModule =
                    DbgHelp::SymGetModuleBaseName(frame.address, modules[frameCount], sizeof(modules[0]));
                frame.symbol = hasSymbol ? symbols[frameCount] : nullptr;
                frame.module = hasModule ? modules[frameCount] : nullptr;
                // The module search starts only at the faulting frame and needs a symbol there.
                if (first >= 0 && hasSymbol && hasModule && !moduleFound)
                {
                    std::memcpy(moduleName, modules[frameCount], sizeof(moduleName));
                    moduleName[sizeof(moduleName) - 1] = '\0';
                    moduleFound = true;
                }
            }

            char time[64] = "";
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            Win32::GetLocalTime(now, local);
            std::strftime(time, sizeof(time), "%F-%H-%M-%S", &local);

            char path[4096 + 320];
            int file = -1;
            const Win32::DWORD folderCode = s_DumpFolder[0] ? Win32::CreatePrivateDirectory(s_DumpFolder) : 0;
            if (s_DumpFolder[0] && (folderCode == 0 || folderCode == EEXIST))
            {
                const int length = std::snprintf(path, sizeof(path), "%s/%s-%s.mdmp", s_DumpFolder, moduleName, time);
                if (length > 0 && std::size_t(length) < sizeof(path))
                    file = Win32::CreatePrivateFile(path);
            }
            if (file >= 0)
            {
                // Let the logger write what other threads queued before the crash, then hold
                // the log still while it is copied. A log lock that stays taken leaves the log
                // out rather than reading it while it changes.
                std::string_view comment = "(log unavailable: no logger was running)";
                ThreadedFileLogger* logger = ThreadedFileLogger::ProcessLoggerIfAlive();
                bool logLocked = false;
                if (logger)
                {
                    logger->WaitUntilWrittenFor(std::chrono::milliseconds(500));
                    logLocked = TryLockFor(logger->LogMutex());
                    comment = logLocked ? std::string_view(logger->LogTextUnlocked())
                                        : std::string_view("(log unavailable: the log was locked at the crash)");
                }
                DbgHelp::MiniDumpExceptionInformation info{};
                info.signal = request.signal;
                info.signalName = request.signalName;
                info.code = request.code;
                info.faultAddress = request.faultAddress;
                info.instruction = request.instruction;
                info.module = moduleName;
                info.threadId = request.threadId;
                info.processId = Win32::GetCurrentProcessId();
                info.time = time;
                info.frames = frames;
                info.frameCount = frameCount;
                DbgHelp::MiniDumpWriteDump(file, info, comment);
                Win32::CloseFile(file);
                if (logLocked)
                    logger->LogMutex().unlock();
            }
            if (dbgHelpLocked)
                dbgHelp.unlock();
        }

        void DumpThreadMain()
        {
            s_DumpThreadId.store(ThreadId());
            for (;;)
            {
                s_RequestPosted.Wait();
                WriteDump(s_Request);
                s_DumpDone.Post();
            }
        }

        // Waits (async-signal-safe) until the dump was written or the time is up.
        void AwaitDump()
        {
            s_DumpDone.WaitFor(DumpTimeoutSeconds);
            s_Finished.store(true);
        }

        void WaitForOtherDump()
        {
            for (int i = 0; i < DumpTimeoutSeconds * 100 && !s_Finished.load(); ++i)
                Win32::Sleep(10);
        }

        // Claims the one dump of the process for this thread. False when another thread (or an
        // earlier fault of this one) has it; the caller then waits for it and goes on ending.
        bool ClaimDump(long self)
        {
            long expected = 0;
            if (s_Owner.compare_exchange_strong(expected, self))
                return true;
            if (expected != self)
                WaitForOtherDump();
            return false;
        }

        // Runs inside the signal handler of the platform layer, which afterwards hands the
        // signal on to the handling installed before ours (the default ends the process).
        void FaultFilter(const Win32::FaultRecord& fault)
        {
            const long self = ThreadId();
            if (self != s_DumpThreadId.load() && ClaimDump(self))
            {
                s_Request.signal = fault.signal;
                s_Request.signalName = fault.signalName;
                s_Request.code = fault.code;
                s_Request.faultAddress = fault.faultAddress;
                s_Request.instruction = fault.instruction;
                s_Request.threadId = self;
                s_Request.terminate = false;
                s_Request.frameCount = DbgHelp::CaptureStackBackTrace(0, MaxFrames, s_Request.frames);
                s_RequestPosted.Post();
                AwaitDump();
            }
        }

        void TerminateHandler()
        {
            const long self = ThreadId();
            if (self != s_DumpThreadId.load() && ClaimDump(self))
            {
                s_Request = Request{};
                s_Request.threadId = self;
                s_Request.terminate = true;
                s_Request.frameCount = DbgHelp::CaptureStackBackTrace(0, MaxFrames, s_Request.frames);
                s_RequestPosted.Post();
                AwaitDump();
            }
            // The previous handler reports the exception and aborts; SIGABRT then finds the
            // dump already written.
            if (s_PreviousTerminate)
                s_PreviousTerminate();
            std::abort();
        }

        void RestoreAtExit()
        {
            Win32::RestoreFaultHandling();
            std::set_terminate(s_PreviousTerminate);
        }
    } // namespace

    void InstallCrashHandler()
    {
        if (s_Installed.exchange(true))
            return;
        InitializeSymbols();
        try
        {
            const std::string folder = (UserTempFolder() / "dumps").string();
            if (folder.size() < sizeof(s_DumpFolder))
                std::memcpy(s_DumpFolder, folder.c_str(), folder.size() + 1);
        }
        catch (const std::exception&)
        {
            // No per-user folder: crashes end the process without a dump.
        }
        std::thread(DumpThreadMain).detach();
        while (s_DumpThreadId.load() == 0)
            std::this_thread::yield();

        // On an alternate stack for this (the main) thread, whose stack may be what overflowed.
        Win32::SetFaultFilter(FaultFilter);
        s_PreviousTerminate = std::set_terminate(TerminateHandler);
        std::atexit(RestoreAtExit);
    }
} // namespace Utility
