#pragma once
// Helpers shared by the runtime's units: allocation through the hooks, strings, reports.
#include "Platform/Spine/Spine.h"

#include <cstring>
#include <new>

namespace SpineInternal
{
    // Zeroed storage for count objects of a trivial type, through the allocation hooks.
    template <class T> T* NewArray(size_t count)
    {
        if (count == 0)
            return nullptr;
        return static_cast<T*>(_spCalloc(count, sizeof(T), __FILE__, __LINE__));
    }
    template <class T> T* New() { return static_cast<T*>(_spCalloc(1, sizeof(T), __FILE__, __LINE__)); }

    // A copy of the text through the hooks (null stays null).
    char* CopyString(const char* text);
    char* CopyString(const char* text, size_t length);
    inline void FreeString(const char* text) { _spFree(const_cast<char*>(text)); }

    // Sends text to the error report.
    void Report(const char* text);

    // Page-texture callbacks, null when none are set.
    void CreatePageTexture(spAtlasPage* page, const char* path);
    void DisposePageTexture(spAtlasPage* page);

    // Frees an attachment of any type.
    void DisposeAttachment(spAttachment* attachment);
    void DisposeTimeline(spTimeline* timeline);
    void DisposeAnimation(spAnimation* animation);

    // Skin entries: slot index, name, attachment (owned by the skin).
    void SkinAdd(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment);
    void SkinSort(spSkin* skin);
    void DisposeSkin(spSkin* skin);

    // Whether the text equals the name (both may be null).
    inline bool SameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

    constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
    constexpr float kRadDeg = 180.0f / 3.14159265358979323846f;
} // namespace SpineInternal

struct spSkinEntry
{
    int slotIndex;
    const char* name;
    spAttachment* attachment;
};
