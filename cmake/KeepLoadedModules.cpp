// Linked into every executable of a sanitizer build only (cmake/Subsystems.cmake).
//
// Libraries that SDL and the GL driver load at run time keep allocations in their own globals and
// are unloaded at shut-down. Once a module is unmapped its globals no longer count as roots, and
// the leak checker reports those allocations as leaks from "<unknown module>", which no
// suppression can name. Keeping every module mapped until exit leaves the globals visible, so
// the suppressions in Tests/lsan-gl.supp match by library name.
extern "C" int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
