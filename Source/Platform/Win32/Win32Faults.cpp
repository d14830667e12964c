/*
 * Routes the five signals in FatalSignals through one handler that fills a FaultRecord with the
 * signal, its code, the faulting address and the interrupted instruction pointer, and passes it to
 * the filter set by SetFaultFilter. The handler then restores the handler that was there before,
 * so the signal gets its earlier handling. SetFaultFilter installs the handlers once; later calls
 * only swap the filter, and RestoreFaultHandling puts the saved handlers back. The file also
 * supplies kernel thread and process ids and a counting semaphore over an inline POSIX sem_t.
 */
#include "Platform/Win32/Win32Faults.h"

#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace Win32
{
    namespace
    {
        constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
        constexpr int SignalCount = int(sizeof(FatalSignals) / sizeof(FatalSignals[0]));

        std::atomic<FaultFilter> s_Filter{nullptr};
        struct sigaction s_Previous[SignalCount];
        bool s_Installed = false;
        // sigaltstack applies only to the thread that calls SetFaultFilter; other threads handle
        // these signals on their own stacks.
        alignas(16) char s_AltStack[64 * 1024];

        const char* SignalName(int signal)
        {
            switch (signal)
            {
            case SIGSEGV:
                return "SIGSEGV";
            case SIGBUS:
                return "SIGBUS";
            case SIGFPE:
                return "SIGFPE";
            case SIGILL:
                return "SIGILL";
            case SIGABRT:
                return "SIGABRT";
            default:
                return "SIGNAL";
            }
        }

        // The saved program counter has a different register name on each architecture; elsewhere
        // 0 means unknown.
        std::uintptr_t InstructionPointer(const void* context)
        {
            if (!context)
                return 0;
            const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
            return std::uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
            return std::uintptr_t(uc->uc_mcontext.pc);
#else
            (void)uc;
            return 0;
#endif
        }

        void RestorePrevious(int signal)
        {
            for (int i = 0; i < SignalCount; ++i)
                if (FatalSignals[i] == signal)
                    sigaction(signal, &s_Previous[i], nullptr);
        }

        void SignalHandler(int signal, siginfo_t* info, void* context)
        {
            // Saved because the filter and sigaction may change errno, and the interrupted code
            // must see it unchanged.
            const int savedErrno = errno;
            if (const FaultFilter filter = s_Filter.load())
            {
                FaultRecord record;
                record.signal = signal;
                record.signalName = SignalName(signal);
                record.code = info ? info->si_code : 0;
                record.faultAddress = info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
                record.instruction = InstructionPointer(context);
                filter(record);
            }
            RestorePrevious(signal);
            // A si_code of 0 or below marks a signal sent by kill, raise or abort, which returning
            // would not repeat, so it is sent again to reach the restored handler; a hardware
            // fault instead re-executes the faulting instruction on return and faults again under
            // that handler.
            if (!info || info->si_code <= 0)
                raise(signal);
            errno = savedErrno;
        }

        sem_t* Semaphore(unsigned char* storage) { return reinterpret_cast<sem_t*>(storage); }
    } // namespace

    void SetFaultFilter(FaultFilter filter)
    {
        s_Filter.store(filter);
        if (s_Installed)
            return;
        // Set before installing, so repeated calls only replace the filter.
        s_Installed = true;
        // The installing thread's stack may be what overflowed: handle on a stack of our own.
        stack_t alternate{};
        alternate.ss_sp = s_AltStack;
        alternate.ss_size = sizeof(s_AltStack);
        sigaltstack(&alternate, nullptr);

        struct sigaction action
        {
        };
        action.sa_sigaction = SignalHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < SignalCount; ++i)
            sigaction(FatalSignals[i], &action, &s_Previous[i]);
    }

    void RestoreFaultHandling()
    {
        if (!s_Installed)
            return;
        for (int i = 0; i < SignalCount; ++i)
            sigaction(FatalSignals[i], &s_Previous[i], nullptr);
        s_Installed = false;
        // Cleared after the old handlers are back, so the filter is not called again.
        s_Filter.store(nullptr);
    }

    // The kernel thread id, as shown in /proc and by debuggers, not the pthread_t value.
    long GetCurrentThreadId() { return long(::syscall(SYS_gettid)); }

    long GetCurrentProcessId() { return long(::getpid()); }

    static_assert(sizeof(sem_t) <= 64 && alignof(sem_t) <= 16, "SignalSafeSemaphore's storage is too small");

    // A pshared of 0 shares it only among threads of this process; it starts at 0, so the first
    // Wait blocks until a Post.
    SignalSafeSemaphore::SignalSafeSemaphore() { sem_init(Semaphore(m_Storage), 0, 0); }

    void SignalSafeSemaphore::Post() { sem_post(Semaphore(m_Storage)); }

    void SignalSafeSemaphore::Wait()
    {
        // Retries only on EINTR, so a signal arriving during the wait does not count as a Post.
        while (sem_wait(Semaphore(m_Storage)) != 0 && errno == EINTR)
        {
        }
    }

    bool SignalSafeSemaphore::WaitFor(int seconds)
    {
        timespec deadline{};
        // sem_timedwait takes an absolute CLOCK_REALTIME deadline, so it is computed once and an
        // interrupted wait retries against the same end; a wall-clock change shifts that end.
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += seconds;
        for (;;)
        {
            if (sem_timedwait(Semaphore(m_Storage), &deadline) == 0)
                return true;
            if (errno != EINTR)
                return false;
        }
    }
} // namespace Win32
