#pragma once
// DbgHelp stand-ins over glibc and ELF: symbol set-up, stack capture, symbol and module
// look-up, and the crash dump writer.
//
// Covers:
//   SymSetOptions/SymGetOptions   options are kept and reported; SYMOPT_LOAD_LINES is accepted
//                                 but no line tables are read (SymGetLineFromAddr finds none)
//   SymInitialize                 reads the function symbols of the executable's own ELF file
//                                 (.symtab, so unexported and static functions get names);
//                                 shared libraries are looked up through dladdr (exported only)
//   CaptureStackBackTrace         backtrace(); safe in a signal handler once SymInitialize ran
//   SymFromAddr                   demangled name of the function containing an address
//   SymGetModuleBaseName          file name (no folder) of the module containing an address;
//                                 the executable is named after its file, not after argv[0]
//   MiniDumpWriteDump             our own dump file (layout below), not the Windows format
// Threads: every call may run on any thread; callers serialise them (Utility::GetDbgHelpMutex).
// SymFromAddr allocates (demangling): never call it from a signal handler.
//
// Dump file layout (".mdmp"), text lines with '\n', then the comment's raw bytes:
//   RCMDMP 1
//   signal: <number> <name>            e.g. "11 SIGSEGV", or "0 TERMINATE" for std::terminate
//   code: <si_code>
//   fault address: 0x<hex>             the address the signal reports (si_addr)
//   instruction: 0x<hex>               the faulting thread's instruction pointer (0 if none)
//   module: <name>                     the dump's module name (also in the file name)
//   thread: <id>                       kernel thread id of the faulting thread
//   process: <id>
//   time: <%F-%H-%M-%S local>
//   frames: <n>
//   #<i> 0x<hex> <module or ?> <symbol or ?>[+0x<offset>]   one line per frame, innermost first
//   comment: <byte count>
//   <that many bytes: the run's whole log as text>
//   (a line break) end
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace DbgHelp
{
    using DWORD = std::uint32_t;
    constexpr DWORD SYMOPT_LOAD_LINES = 0x00000010u;

    DWORD SymSetOptions(DWORD options);
    DWORD SymGetOptions();
    // Idempotent. False when the executable's symbols could not be read (dladdr still works).
    bool SymInitialize();

    // Return addresses of the calling thread, innermost first, leaving out this function's own
    // frame and framesToSkip more. Returns the count stored.
    int CaptureStackBackTrace(int framesToSkip, int capacity, void** frames);

    // Writes the zero-terminated name (cut to capacity) and the offset of address into it.
    bool SymFromAddr(std::uintptr_t address, char* name, std::size_t capacity, std::uintptr_t* displacement);
    bool SymGetModuleBaseName(std::uintptr_t address, char* name, std::size_t capacity);
    // No line tables are read: always false.
    bool SymGetLineFromAddr(std::uintptr_t address, const char** file, int* line);

    struct MiniDumpFrame
    {
        std::uintptr_t address;
        const char* module; // null when unknown
        const char* symbol; // null when unknown
        std::uintptr_t displacement;
    };

    struct MiniDumpExceptionInformation
    {
        int signal;             // 0 for std::terminate
        const char* signalName; // "SIGSEGV", "TERMINATE", ...
        int code;
        std::uintptr_t faultAddress;
        std::uintptr_t instruction;
        const char* module;
        long threadId;
        long processId;
        const char* time;
        const MiniDumpFrame* frames;
        std::size_t frameCount;
    };

    // Writes the whole dump to the open descriptor. False when any write failed.
    bool MiniDumpWriteDump(int file, const MiniDumpExceptionInformation& info, std::string_view comment);
} // namespace DbgHelp
