#pragma once
// Crash dumps: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or std::terminate
// writes one dump file into UserTempFolder()/"dumps", named "<module>-<%F-%H-%M-%S>.mdmp"
// after the module of the faulting code ("UNKNOWN_MODULE" when the fault address lies in no
// module) and the local time. It holds the signal, addresses, module, the faulting thread's
// stack and the run's whole log (layout: Platform/DbgHelp/DbgHelp.h). The process then ends
// through the handling that was installed before (the system's default, normally).
//
// How it stays safe inside a signal handler: the faulting thread only captures its stack and
// wakes the dump thread (started at installation), then waits for it at most 10 s. The dump
// thread takes the debugging-library mutex and the log mutex with bounded try-locks and writes
// what it can without them. One dump per process: a second thread faulting meanwhile waits
// for the first dump and then ends the process; a fault inside the dump writer ends it at once.
namespace Utility
{
    // Installs the handlers once (later calls do nothing) and sets up symbol look-up. Call it
    // first thing in the process entry. The previous handlers come back at normal exit.
    void InstallCrashHandler();
} // namespace Utility
