/*
 * Builds an address-to-name table once, from the executable's own ELF symbol table, inside
 * SymInitialize's call_once. Look-ups use that table first and fall back to dladdr for addresses
 * outside it. ReadExecutableSymbols fills the process-wide ExecutableSymbols, which
 * FindExecutableSymbol binary-searches; SymFromAddr and SymGetModuleBaseName only read it, so
 * executable names appear only after SymInitialize has run. CaptureStackBackTrace uses backtrace
 * into a stack buffer. MiniDumpWriteDump formats the text dump one line at a time through a fixed
 * buffer and WriteAll.
 */
#include "Platform/DbgHelp/DbgHelp.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace DbgHelp
{
    namespace
    {
        // One STT_FUNC entry of .symtab; size is st_size as stored, so it may be 0.
        struct Symbol
        {
            std::uintptr_t start; // run-time address
            std::uintptr_t size;
            const char* name; // inside the mapped string table
        };

        // The executable's function symbols, sorted by address; read once, kept for the
        // process's life (the file mapping stays so that names point into it).
        struct ExecutableSymbols
        {
            // Load bias of the first object dl_iterate_phdr reports; stays 0 when readlink fails
            // before that call.
            std::uintptr_t base = 0;
            // Base name of /proc/self/exe, cut to 255 characters; left empty when readlink fails,
            // which SymGetModuleBaseName tests before using it.
            char fileName[256] = "";
            std::vector<Symbol> symbols;
        };

        std::atomic<DWORD> s_Options{0};
        std::once_flag s_InitOnce;
        // Written only inside the call_once body; call_once orders that write before any later
        // SymInitialize returns it.
        bool s_SymbolsRead = false;
        ExecutableSymbols* s_Executable = nullptr;

        // Copies at most capacity - 1 bytes and always terminates when capacity is non-zero:
        // "main" into capacity 3 gives "ma"; capacity 0 writes nothing.
        void CopyName(const char* text, char* out, std::size_t capacity)
        {
            if (capacity == 0)
                return;
            std::size_t n = std::strlen(text);
            n = std::min(n, capacity - 1);
            std::memcpy(out, text, n);
            out[n] = '\0';
        }

        void ReadExecutableSymbols(ExecutableSymbols& exe)
        {
            char path[4096];
            // readlink does not terminate its output, so one byte is kept for the '\0' written
            // below; a failure leaves the table empty and s_SymbolsRead false.
            const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
            if (length <= 0)
                return;
            path[length] = '\0';
            const char* slash = std::strrchr(path, '/');
            CopyName(slash ? slash + 1 : path, exe.fileName, sizeof(exe.fileName));

            // The first object dl_iterate_phdr reports is the executable; its load bias maps
            // file addresses to run-time ones (non-zero for position-independent executables).
            dl_iterate_phdr(
                [](dl_phdr_info* info, std::size_t, void* data)
                {
                    *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
                    // Returning non-zero stops the walk after that first object.
                    return 1;
                },
                &exe.base);

            const int file = ::open(path, O_RDONLY | O_CLOEXEC);
            if (file < 0)
                return;
            struct stat info
            {
            };
            // The mapping outlives the descriptor, which is closed just after mmap.
            void* image = MAP_FAILED;
            if (::fstat(file, &info) == 0 && info.st_size > 0)
                image = ::mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
            ::close(file);
            if (image == MAP_FAILED)
                return;

            const auto* bytes = static_cast<const unsigned char*>(image);
            const std::size_t size = std::size_t(info.st_size);
            const auto* header = static_cast<const Elf64_Ehdr*>(image);
            // Rejects files too small for a header, without the ELF magic, not 64-bit, without
            // section headers, or whose section header table runs past the end; each early return
            // leaves the table empty.
            if (size < sizeof(Elf64_Ehdr) || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
                header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shoff == 0 ||
                header->e_shoff + std::size_t(header->e_shnum) * sizeof(Elf64_Shdr) > size)
                return;
            const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + header->e_shoff);
            for (unsigned i = 0; i < header->e_shnum; ++i)
            {
                const Elf64_Shdr& table = sections[i];
                // Only full symbol tables; sh_link names that section's string table and must be a
                // valid section index.
                if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum)
                    continue;
                const Elf64_Shdr& strings = sections[table.sh_link];
                // Both the symbols and their names must lie inside the mapped file before either
                // is read.
                if (table.sh_offset + table.sh_size > size || strings.sh_offset + strings.sh_size > size)
                    continue;
                const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes + table.sh_offset);
                const std::size_t count = table.sh_size / sizeof(Elf64_Sym);
                const char* names = reinterpret_cast<const char*>(bytes + strings.sh_offset);
                for (std::size_t s = 0; s < count; ++s)
                {
                    const Elf64_Sym& symbol = symbols[s];
                    // Keeps function symbols with a non-zero value and a name offset inside the
                    // string table; everything else is skipped.
                    if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 ||
                        symbol.st_name >= strings.sh_size)
                        continue;
                    // st_value is a link-time address; adding the load bias gives the run-time
                    // address that backtrace reports, e.g. bias 0x555500000000 plus 0x1230 gives
                    // 0x555500001230.
                    exe.symbols.push_back({exe.base + symbol.st_value, symbol.st_size, names + symbol.st_name});
                }
            }
            // Sorted by start so FindExecutableSymbol can binary-search; several symbols at one
            // address are all kept.
            std::sort(exe.symbols.begin(), exe.symbols.end(),
                      [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
            s_SymbolsRead = !exe.symbols.empty();
        }

        // upper_bound gives the first symbol starting after address, so its predecessor is the
        // last one starting at or before it. With symbols at 0x1000 (size 0x20) and 0x1040,
        // address 0x1010 finds the first, while 0x1030 lies past its end and gives null.
        const Symbol* FindExecutableSymbol(std::uintptr_t address)
        {
            if (!s_Executable || s_Executable->symbols.empty())
                return nullptr;
            const auto& symbols = s_Executable->symbols;
            auto it = std::upper_bound(symbols.begin(), symbols.end(), address,
                                       [](std::uintptr_t a, const Symbol& s) { return a < s.start; });
            if (it == symbols.begin())
                return nullptr;
            --it;
            // Symbols without a size (hand-written assembly) cover one byte only.
            const std::uintptr_t size = it->size ? it->size : 1;
            // start <= address here, so the unsigned difference cannot wrap.
            return address - it->start < size ? &*it : nullptr;
        }

        // write may store fewer bytes than asked; the loop advances past each partial write and
        // retries an interrupted one.
        bool WriteAll(int file, const char* data, std::size_t size)
        {
            while (size > 0)
            {
                const ssize_t written = ::write(file, data, size);
                if (written < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                data += written;
                size -= std::size_t(written);
            }
            return true;
        }
    } // namespace

    // Returns the options just set, not the previous ones.
    DWORD SymSetOptions(DWORD options)
    {
        s_Options.store(options);
        return options;
    }

    DWORD SymGetOptions() { return s_Options.load(); }

    // Every call after the first returns the result of the first read.
    bool SymInitialize()
    {
        std::call_once(s_InitOnce,
                       []
                       {
                           // Never freed, so the look-ups can use it for the rest of the process.
                           s_Executable = new ExecutableSymbols;
                           ReadExecutableSymbols(*s_Executable);
                           // backtrace loads the unwinder on its first call; do it here, not in a handler.
                           void* frames[4];
                           ::backtrace(frames, 4);
                       });
        return s_SymbolsRead;
    }

    int CaptureStackBackTrace(int framesToSkip, int capacity, void** frames)
    {
        // Captured into a buffer of our own first: no allocation, so it stays signal-safe.
        constexpr int MaxFrames = 256;
        void* all[MaxFrames];
        const int count = ::backtrace(all, MaxFrames);
        // Our caller's frame is the one holding our return address (interceptors of sanitizer
        // builds may add frames of their own before it).
        void* caller = __builtin_return_address(0);
        // backtrace's first entry is a return address inside this function, so 1 is the caller's
        // entry when the search below finds nothing.
        int first = 1;
        for (int i = 0; i < count; ++i)
        {
            if (all[i] == caller)
            {
                first = i;
                break;
            }
        }
        // Example: count 10, caller at index 1 and framesToSkip 2 give skip 3 and at most 7
        // frames; a negative framesToSkip counts as 0, and a capacity or remainder below 0 stores
        // nothing.
        const int skip = first + std::max(0, framesToSkip);
        const int kept = std::max(0, std::min(capacity, count - skip));
        for (int i = 0; i < kept; ++i)
            frames[i] = all[skip + i];
        return kept;
    }

    // The executable's own table is tried first because it also names static functions; dladdr
    // covers shared libraries and exported symbols.
    bool SymFromAddr(std::uintptr_t address, char* name, std::size_t capacity, std::uintptr_t* displacement)
    {
        const char* mangled = nullptr;
        std::uintptr_t start = 0;
        if (const Symbol* symbol = FindExecutableSymbol(address))
        {
            mangled = symbol->name;
            start = symbol->start;
        }
        else
        {
            Dl_info info{};
            if (::dladdr(reinterpret_cast<void*>(address), &info) && info.dli_sname)
            {
                mangled = info.dli_sname;
                start = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
            }
        }
        if (!mangled)
            return false;
        int status = 0;
        // Names that are not C++ mangled fail to demangle and are copied as they are; free accepts
        // the null result.
        char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        CopyName(status == 0 && demangled ? demangled : mangled, name, capacity);
        std::free(demangled);
        // The offset is measured from whichever start was found: the table's biased start or
        // dli_saddr.
        if (displacement)
            *displacement = address - start;
        return true;
    }

    // The module comes from dladdr; only the part of its file name after the last '/' is returned.
    bool SymGetModuleBaseName(std::uintptr_t address, char* name, std::size_t capacity)
    {
        Dl_info info{};
        if (!::dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_fname)
            return false;
        if (s_Executable && s_Executable->fileName[0] && reinterpret_cast<std::uintptr_t>(info.dli_fbase) != 0)
        {
            // The executable's own entry carries argv[0] (or nothing): use its real file name.
            Dl_info self{};
            // Only when address lies in the same module as this function's own code is the name
            // from /proc/self/exe used instead of dli_fname.
            if (::dladdr(reinterpret_cast<void*>(&SymGetModuleBaseName), &self) && self.dli_fbase == info.dli_fbase)
            {
                CopyName(s_Executable->fileName, name, capacity);
                return true;
            }
        }
        // An empty dli_fname gives false rather than an empty name.
        if (!info.dli_fname[0])
            return false;
        const char* slash = std::strrchr(info.dli_fname, '/');
        CopyName(slash ? slash + 1 : info.dli_fname, name, capacity);
        return true;
    }

    bool SymGetLineFromAddr(std::uintptr_t, const char**, int*) { return false; }

    bool MiniDumpWriteDump(int file, const MiniDumpExceptionInformation& info, std::string_view comment)
    {
        char line[1024];
        bool ok = true;
        // snprintf returns the length it wanted, so a line cut to fit is written as its 1023
        // stored bytes, and a negative result writes nothing. The write comes before "&& ok", so
        // one failure does not stop later writes.
        const auto put = [&](int length)
        {
            if (length > 0)
                ok = WriteAll(file, line, std::min<std::size_t>(std::size_t(length), sizeof(line) - 1)) && ok;
        };
        // Null strings become "?" or "UNKNOWN_MODULE", since %s must not receive null.
        put(std::snprintf(line, sizeof(line),
                          "RCMDMP 1\nsignal: %d %s\ncode: %d\nfault address: 0x%016llx\ninstruction: 0x%016llx\n"
                          "module: %s\nthread: %ld\nprocess: %ld\ntime: %s\nframes: %zu\n",
                          info.signal, info.signalName ? info.signalName : "?", info.code,
                          static_cast<unsigned long long>(info.faultAddress),
                          static_cast<unsigned long long>(info.instruction),
                          info.module ? info.module : "UNKNOWN_MODULE", info.threadId, info.processId,
                          info.time ? info.time : "?", info.frameCount));
        for (std::size_t i = 0; i < info.frameCount; ++i)
        {
            const MiniDumpFrame& frame = info.frames[i];
            // Frames without a symbol end in "?" and carry no offset.
            if (frame.symbol)
                put(std::snprintf(line, sizeof(line), "#%zu 0x%016llx %s %s+0x%llx\n", i,
                                  static_cast<unsigned long long>(frame.address), frame.module ? frame.module : "?",
                                  frame.symbol, static_cast<unsigned long long>(frame.displacement)));
            else
                put(std::snprintf(line, sizeof(line), "#%zu 0x%016llx %s ?\n", i,
                                  static_cast<unsigned long long>(frame.address), frame.module ? frame.module : "?"));
        }
        // The byte count comes before the raw comment so a reader can take exactly that many
        // bytes, even when the log holds line breaks.
        put(std::snprintf(line, sizeof(line), "comment: %zu\n", comment.size()));
        ok = WriteAll(file, comment.data(), comment.size()) && ok;
        // 5 is the length of "\nend\n".
        ok = WriteAll(file, "\nend\n", 5) && ok;
        return ok;
    }
} // namespace DbgHelp
