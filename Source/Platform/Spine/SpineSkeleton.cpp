// Skeleton instances: bones with local and world transforms, slots, skins.
#include "Platform/Spine/SpineInternal.h"

#include <cmath>

using SpineInternal::kDegRad;
using SpineInternal::kRadDeg;

namespace
{
    // Degree-based helpers; the bone's rotation and shear values arrive in degrees.
    float CosDeg(float degrees) { return std::cos(degrees * kDegRad); }
    float SinDeg(float degrees) { return std::sin(degrees * kDegRad); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Bones

void spBone_setToSetupPose(spBone* self)
{
    // Restores only the local pose; world values change when a world update runs afterwards.
    const spBoneData* data = self->data;
    self->x = data->x;
    self->y = data->y;
    self->rotation = data->rotation;
    self->scaleX = data->scaleX;
    self->scaleY = data->scaleY;
    self->shearX = data->shearX;
    self->shearY = data->shearY;
}

void spBone_updateWorldTransform(spBone* self)
{
    spBone_updateWorldTransformWith(self, self->x, self->y, self->rotation, self->scaleX, self->scaleY, self->shearX,
                                    self->shearY);
}

void spBone_updateWorldTransformWith(spBone* self, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY)
{
    // The applied values record the pose actually used, which differs from the bone's own fields
    // when a caller passes others.
    self->ax = x, self->ay = y, self->arotation = rotation;
    self->ascaleX = scaleX, self->ascaleY = scaleY, self->ashearX = shearX, self->ashearY = shearY;
    self->appliedValid = 1;

    const spSkeleton* skeleton = self->skeleton;
    float sx = skeleton->scaleX, sy = skeleton->scaleY;
    // The local basis: the x axis turned by rotation + shearX, the y axis by rotation + 90 + shearY.
    float rotationY = rotation + 90 + shearY;
    // Example: rotation 90, unit scale and no shear give la 0, lb -1, lc 1, ld 0, so the bone's x
    // axis points up and its y axis left.
    float la = CosDeg(rotation + shearX) * scaleX, lb = CosDeg(rotationY) * scaleY;
    float lc = SinDeg(rotation + shearX) * scaleX, ld = SinDeg(rotationY) * scaleY;

    const spBone* parent = self->parent;
    if (!parent)
    {
        self->a = la * sx, self->b = lb * sx;
        self->c = lc * sy, self->d = ld * sy;
        self->worldX = x * sx + skeleton->x;
        self->worldY = y * sy + skeleton->y;
        return;
    }

    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    self->worldX = pa * x + pb * y + parent->worldX;
    self->worldY = pc * x + pd * y + parent->worldY;

    switch (self->data->transformMode)
    {
    // Normal returns at once, since the parent's matrix already holds the skeleton scale; the
    // other modes drop parts of the parent matrix and reapply sx and sy at the end.
    case SP_TRANSFORMMODE_NORMAL:
    default:
        self->a = pa * la + pb * lc;
        self->b = pa * lb + pb * ld;
        self->c = pc * la + pd * lc;
        self->d = pc * lb + pd * ld;
        return;
    case SP_TRANSFORMMODE_ONLYTRANSLATION:
        // Only the parent's position is inherited; its rotation, scale and shear are not.
        self->a = la, self->b = lb, self->c = lc, self->d = ld;
        break;
    case SP_TRANSFORMMODE_NOROTATIONORREFLECTION:
    {
        // Keep the parent's scale and shear but not its rotation or reflection.
        float s = pa * pa + pc * pc, parentRotation;
        // The parent's y axis is rebuilt as its x axis turned a quarter counter-clockwise, with
        // length |det| divided by the x axis length, keeping area scale but removing reflection.
        // When the x axis is nearly zero, the parent angle comes from its y axis.
        if (s > 0.0001f)
        {
            s = std::fabs(pa * pd - pb * pc) / s;
            pb = pc * s;
            pd = pa * s;
            parentRotation = std::atan2(pc, pa) * kRadDeg;
        }
        else
        {
            pa = 0, pc = 0;
            parentRotation = 90 - std::atan2(pd, pb) * kRadDeg;
        }
        // Subtracting the parent's angle cancels the rotation that pa and pc still carry in the
        // products below, so the bone's rotation is measured against the world axes.
        float rx = rotation + shearX - parentRotation, ry = rotation + shearY - parentRotation + 90;
        la = CosDeg(rx) * scaleX, lb = CosDeg(ry) * scaleY;
        lc = SinDeg(rx) * scaleX, ld = SinDeg(ry) * scaleY;
        self->a = pa * la - pb * lc;
        self->b = pa * lb - pb * ld;
        self->c = pc * la + pd * lc;
        self->d = pc * lb + pd * ld;
        break;
    }
    case SP_TRANSFORMMODE_NOSCALE:
    case SP_TRANSFORMMODE_NOSCALEORREFLECTION:
    {
        // Follow the parent's rotation with unit scale.
        float cosine = CosDeg(rotation), sine = SinDeg(rotation);
        // za, zc is the bone's rotated x direction under the parent matrix, divided by the
        // skeleton scale because that scale is reapplied at the end.
        float za = (pa * cosine + pb * sine) / (sx != 0 ? sx : 1);
        float zc = (pc * cosine + pd * sine) / (sy != 0 ? sy : 1);
        float s = std::sqrt(za * za + zc * zc);
        // Only a vector longer than 0.00001 is normalized, which drops the parent's scale; s is
        // then recomputed as the resulting length.
        if (s > 0.00001f)
            s = 1 / s;
        za *= s, zc *= s;
        s = std::sqrt(za * za + zc * zc);
        // NoScale negates the y axis when the parent's reflection differs from the skeleton's own
        // flip, so the bone still mirrors; NoScaleOrReflection never does.
        if (self->data->transformMode == SP_TRANSFORMMODE_NOSCALE &&
            ((pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0))))
            s = -s;
        // zb, zd is za, zc turned a quarter counter-clockwise with length s, giving a
        // rotation-only basis; the local scale and shear, without rotation, are multiplied into
        // it.
        float r = 3.14159265358979323846f / 2 + std::atan2(zc, za);
        float zb = std::cos(r) * s, zd = std::sin(r) * s;
        la = CosDeg(shearX) * scaleX, lb = CosDeg(90 + shearY) * scaleY;
        lc = SinDeg(shearX) * scaleX, ld = SinDeg(90 + shearY) * scaleY;
        self->a = za * la + zb * lc;
        self->b = za * lb + zb * ld;
        self->c = zc * la + zd * lc;
        self->d = zc * lb + zd * ld;
        break;
    }
    }
    self->a *= sx, self->b *= sx;
    self->c *= sy, self->d *= sy;
}

float spBone_getWorldRotationX(spBone* self) { return std::atan2(self->c, self->a) * kRadDeg; }
float spBone_getWorldRotationY(spBone* self) { return std::atan2(self->d, self->b) * kRadDeg; }
float spBone_getWorldScaleX(spBone* self) { return std::sqrt(self->a * self->a + self->c * self->c); }
float spBone_getWorldScaleY(spBone* self) { return std::sqrt(self->b * self->b + self->d * self->d); }

void spBone_worldToLocal(spBone* self, float worldX, float worldY, float* localX, float* localY)
{
    float determinant = self->a * self->d - self->b * self->c;
    // A singular matrix gives inverse 0, so every point maps to local 0, 0 rather than dividing by
    // zero.
    float inverse = determinant != 0 ? 1 / determinant : 0;
    float x = worldX - self->worldX, y = worldY - self->worldY;
    *localX = (x * self->d - y * self->b) * inverse;
    *localY = (y * self->a - x * self->c) * inverse;
}

void spBone_localToWorld(spBone* self, float localX, float localY, float* worldX, float* worldY)
{
    *worldX = localX * self->a + localY * self->b + self->worldX;
    *worldY = localX * self->c + localY * self->d + self->worldY;
}

// ---------------------------------------------------------------------------------------------
// Slots

void spSlot_setAttachment(spSlot* self, spAttachment* attachment)
{
    // Setting the attachment already shown keeps attachmentTime, so its timing is not restarted; a
    // change takes the skeleton clock that spSkeleton_update advances.
    if (attachment == self->attachment)
        return;
    self->attachment = attachment;
    self->attachmentTime = self->bone->skeleton->time;
}

void spSlot_setToSetupPose(spSlot* self)
{
    self->color = self->data->color;
    // Dark color is copied only when both the slot and its data have one; create allocates the
    // slot's copy exactly when the data has one.
    if (self->darkColor && self->data->darkColor)
        *self->darkColor = *self->data->darkColor;
    if (!self->data->attachmentName)
        spSlot_setAttachment(self, nullptr);
    else
    {
        // Clearing first makes the call below record a fresh attachmentTime whenever the lookup
        // finds an attachment, even one already shown.
        self->attachment = nullptr;
        spSlot_setAttachment(self, spSkeleton_getAttachmentForSlotIndex(self->bone->skeleton, self->data->index,
                                                                        self->data->attachmentName));
    }
}

// ---------------------------------------------------------------------------------------------
// Skeleton

spSkeleton* spSkeleton_create(spSkeletonData* data)
{
    if (!data)
    {
        SpineInternal::Report("spSkeleton_create(): self->data was nullptr");
        return nullptr;
    }
    auto* self = SpineInternal::New<spSkeleton>();
    self->data = data;
    self->bonesCount = data->bonesCount;
    self->bones = SpineInternal::NewArray<spBone*>(data->bonesCount);
    for (int i = 0; i < data->bonesCount; ++i)
    {
        spBoneData* boneData = data->bones[i];
        auto* bone = SpineInternal::New<spBone>();
        bone->data = boneData;
        bone->skeleton = self;
        // The reader guarantees that a parent comes before its children.
        bone->parent = boneData->parent ? self->bones[boneData->parent->index] : nullptr;
        self->bones[i] = bone;
    }
    // Children are built in three passes: count each parent's children, allocate exactly that many
    // (null when none) and reset the count, then fill in bone order. A root with two children ends
    // with childrenCount 2, in index order.
    for (int i = 0; i < self->bonesCount; ++i)
    {
        spBone* bone = self->bones[i];
        if (bone->parent)
            ++bone->parent->childrenCount;
    }
    for (int i = 0; i < self->bonesCount; ++i)
    {
        spBone* bone = self->bones[i];
        bone->children = SpineInternal::NewArray<spBone*>(bone->childrenCount);
        bone->childrenCount = 0;
    }
    for (int i = 0; i < self->bonesCount; ++i)
    {
        spBone* bone = self->bones[i];
        if (bone->parent)
            bone->parent->children[bone->parent->childrenCount++] = bone;
    }
    // The first bone is taken as the root; an empty skeleton has none.
    self->root = self->bonesCount > 0 ? self->bones[0] : nullptr;

    self->slotsCount = data->slotsCount;
    self->slots = SpineInternal::NewArray<spSlot*>(data->slotsCount);
    self->drawOrder = SpineInternal::NewArray<spSlot*>(data->slotsCount);
    for (int i = 0; i < data->slotsCount; ++i)
    {
        spSlotData* slotData = data->slots[i];
        auto* slot = SpineInternal::New<spSlot>();
        slot->data = slotData;
        slot->bone = self->bones[slotData->boneData->index];
        if (slotData->darkColor)
            slot->darkColor = SpineInternal::New<spColor>();
        self->slots[i] = slot;
        // Draw order starts as slot order, and each slot setup pose restores it.
        self->drawOrder[i] = slot;
    }
    self->color = {1, 1, 1, 1};
    self->scaleX = self->scaleY = 1;
    spSkeleton_setToSetupPose(self);
    return self;
}

void spSkeleton_dispose(spSkeleton* self)
{
    if (!self)
        return;
    // Frees only what create allocated; the skeleton data, its skins and attachments are not freed
    // here.
    for (int i = 0; i < self->bonesCount; ++i)
    {
        _spFree(self->bones[i]->children);
        _spFree(self->bones[i]);
    }
    _spFree(self->bones);
    for (int i = 0; i < self->slotsCount; ++i)
    {
        _spFree(self->slots[i]->darkColor);
        _spFree(self->slots[i]);
    }
    _spFree(self->slots);
    _spFree(self->drawOrder);
    _spFree(self);
}

void spSkeleton_updateWorldTransform(const spSkeleton* self)
{
    if (!self)
    {
        SpineInternal::Report("spSkeleton_updateWorldTransform(): self was NULL");
        return;
    }
    // Bones are stored parents first, so one pass in order sees every parent updated.
    for (int i = 0; i < self->bonesCount; ++i)
        spBone_updateWorldTransform(self->bones[i]);
}

void spSkeleton_setToSetupPose(const spSkeleton* self)
{
    spSkeleton_setBonesToSetupPose(self);
    spSkeleton_setSlotsToSetupPose(self);
}

void spSkeleton_setBonesToSetupPose(const spSkeleton* self)
{
    for (int i = 0; i < self->bonesCount; ++i)
        spBone_setToSetupPose(self->bones[i]);
}

void spSkeleton_setSlotsToSetupPose(const spSkeleton* self)
{
    for (int i = 0; i < self->slotsCount; ++i)
    {
        self->drawOrder[i] = self->slots[i];
        spSlot_setToSetupPose(self->slots[i]);
    }
}

spBone* spSkeleton_findBone(const spSkeleton* self, const char* boneName)
{
    int index = spSkeleton_findBoneIndex(self, boneName);
    return index < 0 ? nullptr : self->bones[index];
}

int spSkeleton_findBoneIndex(const spSkeleton* self, const char* boneName)
{
    // A null skeleton or unknown name gives -1, which the find functions above turn into null.
    return self ? spSkeletonData_findBoneIndex(self->data, boneName) : -1;
}

spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* slotName)
{
    int index = spSkeleton_findSlotIndex(self, slotName);
    return index < 0 ? nullptr : self->slots[index];
}

int spSkeleton_findSlotIndex(const spSkeleton* self, const char* slotName)
{
    return self ? spSkeletonData_findSlotIndex(self->data, slotName) : -1;
}

void spSkeleton_setSkin(spSkeleton* self, spSkin* newSkin)
{
    // A null skin only clears self->skin; slots keep the attachments they show.
    if (newSkin)
    {
        if (self->skin)
        {
            // Where a slot shows an attachment of the old skin, show the new skin's of that name.
            const spSkin* oldSkin = self->skin;
            for (int i = 0; i < oldSkin->entriesCount; ++i)
            {
                const spSkinEntry& entry = oldSkin->entries[i];
                // Entries with slot indices outside this skeleton are skipped. A slot changes only
                // when it shows exactly the old skin's attachment, and keeps it when the new skin
                // lacks that name.
                if (entry.slotIndex < 0 || entry.slotIndex >= self->slotsCount)
                    continue;
                spSlot* slot = self->slots[entry.slotIndex];
                if (slot->attachment != entry.attachment)
                    continue;
                if (spAttachment* attachment = spSkin_getAttachment(newSkin, entry.slotIndex, entry.name))
                    spSlot_setAttachment(slot, attachment);
            }
        }
        else
        {
            // With no previous skin, each slot whose setup attachment name exists in the new skin
            // switches to it; others are left unchanged.
            for (int i = 0; i < self->slotsCount; ++i)
            {
                spSlot* slot = self->slots[i];
                if (const char* name = slot->data->attachmentName)
                    if (spAttachment* attachment = spSkin_getAttachment(newSkin, i, name))
                        spSlot_setAttachment(slot, attachment);
            }
        }
    }
    self->skin = newSkin;
}

int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName)
{
    // A null name clears the skin and still returns 1; an unknown name returns 0 and keeps the
    // current skin.
    if (!skinName)
    {
        spSkeleton_setSkin(self, nullptr);
        return 1;
    }
    spSkin* skin = spSkeletonData_findSkin(self->data, skinName);
    if (!skin)
        return 0;
    spSkeleton_setSkin(self, skin);
    return 1;
}

spAttachment* spSkeleton_getAttachmentForSlotName(const spSkeleton* self, const char* slotName,
                                                  const char* attachmentName)
{
    int slotIndex = spSkeleton_findSlotIndex(self, slotName);
    return slotIndex < 0 ? nullptr : spSkeleton_getAttachmentForSlotIndex(self, slotIndex, attachmentName);
}

spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex, const char* attachmentName)
{
    if (!attachmentName || slotIndex < 0 || slotIndex >= self->slotsCount)
        return nullptr;
    // The active skin is searched before the data's default skin, so its entry hides a default one
    // with the same slot and name.
    if (self->skin)
        if (spAttachment* attachment = spSkin_getAttachment(self->skin, slotIndex, attachmentName))
            return attachment;
    return spSkin_getAttachment(self->data->defaultSkin, slotIndex, attachmentName);
}

int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName)
{
    int slotIndex = spSkeleton_findSlotIndex(self, slotName);
    if (slotIndex < 0)
        return 0;
    // A null name clears the slot; an unknown slot, or an attachment found in neither skin,
    // returns 0 without changing anything.
    spAttachment* attachment = nullptr;
    if (attachmentName)
    {
        attachment = spSkeleton_getAttachmentForSlotIndex(self, slotIndex, attachmentName);
        if (!attachment)
            return 0;
    }
    spSlot_setAttachment(self->slots[slotIndex], attachment);
    return 1;
}

// Only advances the clock that attachmentTime is read against; poses are not touched.
void spSkeleton_update(spSkeleton* self, float deltaTime) { self->time += deltaTime; }
