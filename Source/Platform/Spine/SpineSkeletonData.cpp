// Skeleton data: look-ups by name, skins and disposal.
#include "Platform/Spine/SpineInternal.h"

#include <algorithm>

using SpineInternal::FreeString;

namespace
{
    // Linear scan that returns the index of the first item whose name equals name. It returns -1
    // when name is null or nothing matches. With duplicate names the earliest item wins. Every
    // item's own name must be non-null, because it goes straight into strcmp.
    template <class T> int FindIndex(T* const* items, int count, const char* name)
    {
        if (!name)
            return -1;
        for (int i = 0; i < count; ++i)
            if (std::strcmp(items[i]->name, name) == 0)
                return i;
        return -1;
    }

    // Orders skin entries by slot index first, then by name in strcmp order. SkinSort and
    // spSkin_getAttachment both use it, so the binary search expects exactly the order the entries
    // were sorted into.
    bool EntryBefore(const spSkinEntry& a, int slotIndex, const char* name)
    {
        return a.slotIndex != slotIndex ? a.slotIndex < slotIndex : std::strcmp(a.name, name) < 0;
    }
} // namespace

// Each loop stops at the stored count, so data that was only partly filled is freed without
// touching array places that were never set. This is the case when the JSON reader gives up
// midway. A null self returns at once.
void spSkeletonData_dispose(spSkeletonData* self)
{
    if (!self)
        return;
    for (int i = 0; i < self->bonesCount; ++i)
    {
        FreeString(self->bones[i]->name);
        _spFree(self->bones[i]);
    }
    _spFree(self->bones);
    for (int i = 0; i < self->slotsCount; ++i)
    {
        FreeString(self->slots[i]->name);
        FreeString(self->slots[i]->attachmentName);
        _spFree(self->slots[i]->darkColor);
        _spFree(self->slots[i]);
    }
    _spFree(self->slots);
    for (int i = 0; i < self->skinsCount; ++i)
        SpineInternal::DisposeSkin(self->skins[i]);
    _spFree(self->skins);
    for (int i = 0; i < self->eventsCount; ++i)
    {
        FreeString(self->events[i]->name);
        FreeString(self->events[i]->stringValue);
        _spFree(self->events[i]);
    }
    _spFree(self->events);
    for (int i = 0; i < self->animationsCount; ++i)
        SpineInternal::DisposeAnimation(self->animations[i]);
    _spFree(self->animations);
    FreeString(self->version);
    FreeString(self->hash);
    _spFree(self);
}

spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* boneName)
{
    int index = spSkeletonData_findBoneIndex(self, boneName);
    return index < 0 ? nullptr : self->bones[index];
}

int spSkeletonData_findBoneIndex(const spSkeletonData* self, const char* boneName)
{
    return self ? FindIndex(self->bones, self->bonesCount, boneName) : -1;
}

spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* slotName)
{
    int index = spSkeletonData_findSlotIndex(self, slotName);
    return index < 0 ? nullptr : self->slots[index];
}

int spSkeletonData_findSlotIndex(const spSkeletonData* self, const char* slotName)
{
    return self ? FindIndex(self->slots, self->slotsCount, slotName) : -1;
}

spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* skinName)
{
    int index = self ? FindIndex(self->skins, self->skinsCount, skinName) : -1;
    return index < 0 ? nullptr : self->skins[index];
}

// Unlike the other finders, a null self is reported through Report before returning null.
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* animationName)
{
    if (!self)
    {
        SpineInternal::Report("spSkeletonData_findAnimation(): self was nullptr");
        return nullptr;
    }
    int index = FindIndex(self->animations, self->animationsCount, animationName);
    return index < 0 ? nullptr : self->animations[index];
}

// Binary search over entries that SkinSort has already put in EntryBefore order; a skin that was
// never sorted can miss entries that are there. The 0 passed to lower_bound is ignored, because
// the lambda compares each entry against the captured slot index and name.
spAttachment* spSkin_getAttachment(const spSkin* self, int slotIndex, const char* name)
{
    if (!self || !name)
        return nullptr;
    const spSkinEntry* begin = self->entries;
    const spSkinEntry* end = begin + self->entriesCount;
    const spSkinEntry* found = std::lower_bound(
        begin, end, 0, [&](const spSkinEntry& entry, int) { return EntryBefore(entry, slotIndex, name); });
    // lower_bound yields the first entry that is not before the key. That entry is a match only if
    // its slot and its name are both equal.
    if (found != end && found->slotIndex == slotIndex && std::strcmp(found->name, name) == 0)
        return found->attachment;
    return nullptr;
}

// Walks the entries in stored order and counts only those of slotIndex; after SkinSort that is
// name order. Example: slot 2 holds "arm" and "leg", so attachmentIndex 1 returns "leg". A
// negative or too large index never matches and gives null.
const char* spSkin_getAttachmentName(const spSkin* self, int slotIndex, int attachmentIndex)
{
    if (!self)
        return nullptr;
    int seen = 0;
    for (int i = 0; i < self->entriesCount; ++i)
        if (self->entries[i].slotIndex == slotIndex && seen++ == attachmentIndex)
            return self->entries[i].name;
    return nullptr;
}

namespace SpineInternal
{
    // Appends a copy of name and takes ownership of attachment, without keeping the entries
    // sorted. SkinSort must run after the last add before spSkin_getAttachment can find the
    // entries.
    void SkinAdd(spSkin* skin, int slotIndex, const char* name, spAttachment* attachment)
    {
        // Grows one entry at a time: skins are built once, while the skeleton is read.
        auto* entries = static_cast<spSkinEntry*>(
            _spRealloc(skin->entries, sizeof(spSkinEntry) * static_cast<size_t>(skin->entriesCount + 1)));
        skin->entries = entries;
        entries[skin->entriesCount++] = {slotIndex, CopyString(name), attachment};
    }

    void SkinSort(spSkin* skin)
    {
        std::sort(skin->entries, skin->entries + skin->entriesCount,
                  [](const spSkinEntry& a, const spSkinEntry& b) { return EntryBefore(a, b.slotIndex, b.name); });
    }

    // Frees each entry's name copy and its attachment, so the skin owns every attachment added to
    // it. A null skin is ignored.
    void DisposeSkin(spSkin* skin)
    {
        if (!skin)
            return;
        for (int i = 0; i < skin->entriesCount; ++i)
        {
            FreeString(skin->entries[i].name);
            DisposeAttachment(skin->entries[i].attachment);
        }
        _spFree(skin->entries);
        FreeString(skin->name);
        _spFree(skin);
    }
} // namespace SpineInternal
