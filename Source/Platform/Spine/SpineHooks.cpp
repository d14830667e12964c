// Allocation hooks, the error report and the page-texture callbacks.
#include "Platform/Spine/SpineInternal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
    // Setters below turn a null argument back into the C library default, except the debug hook,
    // which null simply turns off.
    void* (*g_Malloc)(size_t) = &std::malloc;
    void* (*g_DebugMalloc)(size_t, const char*, int) = nullptr;
    void* (*g_Realloc)(void*, size_t) = &std::realloc;
    void (*g_Free)(void*) = &std::free;

    void DefaultReport(const char* text) { std::fprintf(stderr, "Spine error: %s\n", text); }
    // The report and texture callbacks are atomics, so a setter and a caller on different threads
    // each see a whole pointer.
    std::atomic<void (*)(const char*)> g_Report{&DefaultReport};

    std::atomic<void (*)(spAtlasPage*, const char*)> g_CreateTexture{nullptr};
    std::atomic<void (*)(spAtlasPage*)> g_DisposeTexture{nullptr};
} // namespace

void _spSetMalloc(void* (*allocate)(size_t size)) { g_Malloc = allocate ? allocate : &std::malloc; }
void _spSetDebugMalloc(void* (*allocate)(size_t size, const char* file, int line)) { g_DebugMalloc = allocate; }
void _spSetRealloc(void* (*reallocate)(void* block, size_t size))
{
    g_Realloc = reallocate ? reallocate : &std::realloc;
}
void _spSetFree(void (*release)(void* block)) { g_Free = release ? release : &std::free; }

void* _spMalloc(size_t size, const char* file, int line)
{
    // A set debug hook takes every allocation in place of g_Malloc. Null for a non-zero size
    // becomes std::bad_alloc, so callers need not test for null; a zero size may return null.
    void* block = g_DebugMalloc ? g_DebugMalloc(size, file, line) : g_Malloc(size);
    if (!block && size > 0)
        throw std::bad_alloc();
    return block;
}

void* _spCalloc(size_t count, size_t size, const char* file, int line)
{
    // Rejects totals that would wrap size_t, e.g. any count above SIZE_MAX / 16 for 16-byte
    // objects; zeroing is done here because the hooks only allocate.
    if (size != 0 && count > static_cast<size_t>(-1) / size)
        throw std::bad_alloc();
    void* block = _spMalloc(count * size, file, line);
    if (block)
        std::memset(block, 0, count * size);
    return block;
}

void* _spRealloc(void* block, size_t size)
{
    void* result = g_Realloc(block, size);
    if (!result && size > 0)
        throw std::bad_alloc();
    return result;
}

void _spFree(void* block)
{
    // Null is filtered here, so a free hook never receives it.
    if (block)
        g_Free(block);
}

void spSetErrorReport(void (*report)(const char* text)) { g_Report = report ? report : &DefaultReport; }

void spSetAtlasPageTextureCallbacks(void (*create)(spAtlasPage* page, const char* path),
                                    void (*dispose)(spAtlasPage* page))
{
    g_CreateTexture = create;
    g_DisposeTexture = dispose;
}

namespace SpineInternal
{
    char* CopyString(const char* text)
    {
        if (!text)
            return nullptr;
        return CopyString(text, std::strlen(text));
    }

    char* CopyString(const char* text, size_t length)
    {
        // Copies exactly length bytes and terminates them, without stopping at a zero byte inside.
        char* copy = static_cast<char*>(_spMalloc(length + 1, __FILE__, __LINE__));
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        return copy;
    }

    void Report(const char* text) { g_Report.load()(text); }

    void CreatePageTexture(spAtlasPage* page, const char* path)
    {
        if (auto create = g_CreateTexture.load())
            create(page, path);
    }

    void DisposePageTexture(spAtlasPage* page)
    {
        if (auto dispose = g_DisposeTexture.load())
            dispose(page);
    }
} // namespace SpineInternal
