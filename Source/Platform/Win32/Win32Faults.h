#pragma once
// Win32 fault handling used by the crash handler, implemented over POSIX/Linux signals.
//
// Covers:
//   SetFaultFilter/RestoreFaultHandling
//                          SetUnhandledExceptionFilter over sigaction for SIGSEGV, SIGBUS,
//                          SIGFPE, SIGILL and SIGABRT, on an alternate stack for the thread that
//                          installs it (so an overflow of that thread's stack is handled)
//   GetCurrentThreadId     gettid
//   GetCurrentProcessId    getpid
//   SignalSafeSemaphore    a counting semaphore (sem_t) whose Post may run inside a fault filter
#include <cstdint>

namespace Win32
{
    struct FaultRecord
    {
        int signal = 0;
        const char* signalName = "SIGNAL"; // "SIGSEGV", "SIGBUS", "SIGFPE", "SIGILL", "SIGABRT"
        int code = 0;                      // the signal's si_code
        std::uintptr_t faultAddress = 0;
        std::uintptr_t instruction = 0; // the faulting instruction; 0 when unknown
    };

    // Runs on the faulting thread inside the signal handler: only async-signal-safe work (no
    // allocation, no locks). When it returns, the handling installed before runs (the default
    // ends the process): a hardware fault repeats, a sent signal is raised again.
    using FaultFilter = void (*)(const FaultRecord& fault);

    void SetFaultFilter(FaultFilter filter);
    // Puts back the handling from before SetFaultFilter.
    void RestoreFaultHandling();

    long GetCurrentThreadId();
    long GetCurrentProcessId();

    // Lives as long as the process (it is never destroyed while a thread may wait on it).
    class SignalSafeSemaphore
    {
    public:
        SignalSafeSemaphore();
        SignalSafeSemaphore(const SignalSafeSemaphore&) = delete;
        SignalSafeSemaphore& operator=(const SignalSafeSemaphore&) = delete;

        // Async-signal-safe.
        void Post();
        void Wait();
        // False when the time ran out first. Async-signal-safe.
        bool WaitFor(int seconds);

    private:
        alignas(16) unsigned char m_Storage[64];
    };
} // namespace Win32
