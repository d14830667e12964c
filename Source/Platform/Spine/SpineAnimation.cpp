// Animations: keyframe timelines of bones and slots, their curves, and posing a skeleton.
#include "Platform/Spine/SpineInternal.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The keyframe whose time is the last one at or before time (time at or after the first).
    int FrameAt(const spTimeline* self, float time, int entries)
    {
        // Binary search over keyframe times, which lie entries floats apart. Rounding middle up
        // makes low = middle always advance, so the loop ends. For example, times 0, 1, 2 with
        // time 1.5: middle 1 (1 <= 1.5, low = 1), then middle 2 (2 > 1.5, high = 1), giving frame
        // 1. A time before the first key still gives 0, so callers handle that case first.
        const float* frames = self->frames;
        int low = 0, high = self->framesCount - 1;
        while (low < high)
        {
            int middle = (low + high + 1) / 2;
            if (frames[middle * entries] <= time)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }

    // Values of a curve timeline at time (time at or after the first frame) into out[entries - 1].
    void Sample(const spCurveTimeline* self, float time, int entries, float* out)
    {
        const spTimeline* timeline = &self->super;
        const float* frames = timeline->frames;
        // On the last keyframe the values are held, since there is no next key to move toward.
        int frame = FrameAt(timeline, time, entries);
        const float* current = frames + frame * entries;
        if (frame == timeline->framesCount - 1)
        {
            std::copy(current + 1, current + entries, out);
            return;
        }
        const float* next = current + entries;
        float span = next[0] - current[0];
        // Two keys with the same time give a fraction of 1, which is the next key's values, and
        // avoid a division by zero. With keys at 1 and 3 and time 1.5, the fraction is 0.25 before
        // easing.
        float fraction = span > 0 ? (time - current[0]) / span : 1.0f;
        float percent = spCurveTimeline_getCurvePercent(self, frame, std::clamp(fraction, 0.0f, 1.0f));
        for (int i = 1; i < entries; ++i)
            out[i - 1] = current[i] + (next[i] - current[i]) * percent;
    }

    // The equivalent of degrees in (-180, 180].
    float WrapDegrees(float degrees) { return degrees - 360.0f * std::ceil(degrees / 360.0f - 0.5f); }

    // One coordinate of a cubic bezier whose end points are 0 at t = 0 and 1 at t = 1, with
    // control values p1 and p2.
    float Bezier(float t, float p1, float p2)
    {
        float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    }

    void ApplyRotate(const spBoneTimeline* self, spSkeleton* skeleton, float time, float alpha, spMixBlend blend)
    {
        spBone* bone = skeleton->bones[self->boneIndex];
        float setup = bone->data->rotation;
        // Before the first key, only SETUP and FIRST act. FIRST turns the short way toward the
        // setup rotation by alpha. REPLACE and ADD leave the bone as it is.
        if (time < self->super.super.frames[0])
        {
            if (blend == SP_MIX_BLEND_SETUP)
                bone->rotation = setup;
            else if (blend == SP_MIX_BLEND_FIRST)
                bone->rotation += WrapDegrees(setup - bone->rotation) * alpha;
            return;
        }
        // Between two keys the bone turns the short way round.
        const spTimeline* timeline = &self->super.super;
        int frame = FrameAt(timeline, time, 2);
        const float* current = timeline->frames + frame * 2;
        // Keyed rotations are offsets from the setup rotation: the SETUP case below adds r to
        // setup.
        float r = current[1];
        // Only a key that has a next one interpolates; the last key's value is held.
        if (frame < timeline->framesCount - 1)
        {
            float span = current[2] - current[0];
            float fraction = span > 0 ? std::clamp((time - current[0]) / span, 0.0f, 1.0f) : 1.0f;
            float percent = spCurveTimeline_getCurvePercent(&self->super, frame, fraction);
            // The wrapped difference makes keys of 170 and -170 turn 20 degrees through 180, not
            // 340 degrees back through 0.
            r += WrapDegrees(current[3] - current[1]) * percent;
        }
        switch (blend)
        {
        case SP_MIX_BLEND_SETUP:
            bone->rotation = setup + WrapDegrees(r) * alpha;
            break;
        case SP_MIX_BLEND_FIRST:
        case SP_MIX_BLEND_REPLACE:
            // Wrapping the gap between the target and the current rotation moves the bone the
            // short way. For example, a current rotation of 170 and a target of -170 gives a gap
            // of 20, not -340.
            bone->rotation += WrapDegrees(r + setup - bone->rotation) * alpha;
            break;
        case SP_MIX_BLEND_ADD:
            bone->rotation += WrapDegrees(r) * alpha;
            break;
        }
    }

    // Translate and shear add to the setup pose; scale multiplies it.
    void ApplyBoneXY(const spBoneTimeline* self, spSkeleton* skeleton, float time, float alpha, spMixBlend blend)
    {
        spBone* bone = skeleton->bones[self->boneIndex];
        const spBoneData* data = bone->data;
        float *x, *y;
        float setupX, setupY;
        // Only translate, scale and shear timelines are dispatched here, so the final else branch
        // is shear.
        spTimelineType type = self->super.super.type;
        if (type == SP_TIMELINE_TRANSLATE)
            x = &bone->x, y = &bone->y, setupX = data->x, setupY = data->y;
        else if (type == SP_TIMELINE_SCALE)
            x = &bone->scaleX, y = &bone->scaleY, setupX = data->scaleX, setupY = data->scaleY;
        else
            x = &bone->shearX, y = &bone->shearY, setupX = data->shearX, setupY = data->shearY;

        // Before the first key this acts like rotation: SETUP snaps to setup, FIRST moves toward
        // it by alpha, and the other blends do nothing.
        if (time < self->super.super.frames[0])
        {
            if (blend == SP_MIX_BLEND_SETUP)
                *x = setupX, *y = setupY;
            else if (blend == SP_MIX_BLEND_FIRST)
                *x += (setupX - *x) * alpha, *y += (setupY - *y) * alpha;
            return;
        }
        float value[2];
        Sample(&self->super, time, 3, value);
        float targetX, targetY; // the value the timeline poses, on top of the setup pose
        // For example, a scale key of 2 on a setup scale of 0.5 gives 1, while a translate key of
        // 2 on a setup x of 0.5 gives 2.5.
        if (type == SP_TIMELINE_SCALE)
            targetX = value[0] * setupX, targetY = value[1] * setupY;
        else
            targetX = setupX + value[0], targetY = setupY + value[1];
        switch (blend)
        {
        case SP_MIX_BLEND_SETUP:
            *x = setupX + (targetX - setupX) * alpha;
            *y = setupY + (targetY - setupY) * alpha;
            break;
        case SP_MIX_BLEND_FIRST:
        case SP_MIX_BLEND_REPLACE:
            *x += (targetX - *x) * alpha;
            *y += (targetY - *y) * alpha;
            break;
        // ADD applies only the timeline's change from the setup pose. For scale this is (value −
        // 1) × setup, weighted by alpha.
        case SP_MIX_BLEND_ADD:
            *x += (targetX - setupX) * alpha;
            *y += (targetY - setupY) * alpha;
            break;
        }
    }

    void ApplyColor(const spColorTimeline* self, spSkeleton* skeleton, float time, float alpha, spMixBlend blend)
    {
        spSlot* slot = skeleton->slots[self->slotIndex];
        const spColor& setup = slot->data->color;
        spColor& color = slot->color;
        // Writes each channel of the slot colour, from + (to − from) × amount.
        auto mix = [&](const spColor& from, const spColor& to, float amount)
        {
            color.r = from.r + (to.r - from.r) * amount;
            color.g = from.g + (to.g - from.g) * amount;
            color.b = from.b + (to.b - from.b) * amount;
            color.a = from.a + (to.a - from.a) * amount;
        };
        if (time < self->super.super.frames[0])
        {
            if (blend == SP_MIX_BLEND_SETUP)
                color = setup;
            else if (blend == SP_MIX_BLEND_FIRST)
                mix(spColor(color), setup, alpha);
            return;
        }
        float value[4];
        Sample(&self->super, time, 5, value);
        // Colour keys are absolute values, not offsets from the setup colour.
        spColor target{value[0], value[1], value[2], value[3]};
        // At full alpha the target replaces the colour under every blend, ADD included. Below full
        // alpha, only SETUP starts from the setup colour; the other blends start from the current
        // colour.
        if (alpha == 1)
            color = target;
        else
            mix(blend == SP_MIX_BLEND_SETUP ? setup : spColor(color), target, alpha);
    }

    void SetSetupAttachment(spSkeleton* skeleton, spSlot* slot, int slotIndex)
    {
        const char* name = slot->data->attachmentName;
        // A slot with no setup attachment name is left empty. A name is looked up in the current
        // skin and then in the default skin.
        spSlot_setAttachment(slot, name ? spSkeleton_getAttachmentForSlotIndex(skeleton, slotIndex, name) : nullptr);
    }

    void ApplyAttachment(const spAttachmentTimeline* self, spSkeleton* skeleton, float time, spMixBlend blend,
                         spMixDirection direction)
    {
        spSlot* slot = skeleton->slots[self->slotIndex];
        // An attachment timeline that is mixing out under SETUP gives the slot back its setup
        // attachment instead of its keyed one. Attachments switch without using alpha.
        if (direction == SP_MIX_DIRECTION_OUT && blend == SP_MIX_BLEND_SETUP)
        {
            SetSetupAttachment(skeleton, slot, self->slotIndex);
            return;
        }
        if (time < self->super.frames[0])
        {
            if (blend == SP_MIX_BLEND_SETUP || blend == SP_MIX_BLEND_FIRST)
                SetSetupAttachment(skeleton, slot, self->slotIndex);
            return;
        }
        // The key at or before time chooses the name, and a null name hides the attachment.
        const char* name = self->attachmentNames[FrameAt(&self->super, time, 1)];
        spSlot_setAttachment(slot,
                             name ? spSkeleton_getAttachmentForSlotIndex(skeleton, self->slotIndex, name) : nullptr);
    }

    void ApplyDrawOrder(const spDrawOrderTimeline* self, spSkeleton* skeleton, float time, spMixBlend blend,
                        spMixDirection direction)
    {
        // The setup draw order is the order of skeleton->slots.
        auto setup = [&]
        {
            for (int i = 0; i < skeleton->slotsCount; ++i)
                skeleton->drawOrder[i] = skeleton->slots[i];
        };
        if (direction == SP_MIX_DIRECTION_OUT && blend == SP_MIX_BLEND_SETUP)
        {
            setup();
            return;
        }
        if (time < self->super.frames[0])
        {
            if (blend == SP_MIX_BLEND_SETUP || blend == SP_MIX_BLEND_FIRST)
                setup();
            return;
        }
        const int* order = self->drawOrders[FrameAt(&self->super, time, 1)];
        // A null key means the setup order. A timeline made for a different slot count also falls
        // back to it, so order is read only when it has one entry per skeleton slot.
        if (!order || self->slotsCount != skeleton->slotsCount)
        {
            setup();
            return;
        }
        for (int i = 0; i < skeleton->slotsCount; ++i)
            skeleton->drawOrder[i] = skeleton->slots[order[i]];
    }
} // namespace

void spCurveTimeline_setLinear(spCurveTimeline* self, int frameIndex)
{
    // curves holds five floats per keyframe: the curve type, then four bezier control values.
    self->curves[frameIndex * 5] = SP_CURVE_LINEAR;
}

void spCurveTimeline_setStepped(spCurveTimeline* self, int frameIndex)
{
    self->curves[frameIndex * 5] = SP_CURVE_STEPPED;
}

void spCurveTimeline_setCurve(spCurveTimeline* self, int frameIndex, float cx1, float cy1, float cx2, float cy2)
{
    float* curve = self->curves + frameIndex * 5;
    // Control x values inside [0, 1] keep x(t) rising, so each time fraction has one t.
    curve[0] = SP_CURVE_BEZIER;
    // Keeping both control x values in [0, 1] keeps x(t) rising, so each time fraction has exactly
    // one t.
    curve[1] = std::clamp(cx1, 0.0f, 1.0f);
    curve[2] = cy1;
    curve[3] = std::clamp(cx2, 0.0f, 1.0f);
    curve[4] = cy2;
}

float spCurveTimeline_getCurvePercent(const spCurveTimeline* self, int frameIndex, float percent)
{
    const float* curve = self->curves + frameIndex * 5;
    switch (static_cast<int>(curve[0]))
    {
    case SP_CURVE_STEPPED:
        // A stepped key holds its values until the next key, because the interpolation never
        // moves.
        return 0;
    case SP_CURVE_BEZIER:
    {
        // Both the clamp and the Newton step work on t. A step is used only when the slope is
        // usable and the result lands strictly inside the bracket; otherwise the bracket is
        // halved, so the bracket always shrinks. The 24 rounds cap the work, and halving alone
        // would narrow the bracket to 2^-24.
        percent = std::clamp(percent, 0.0f, 1.0f);
        // Solve x(t) = percent: Newton steps, falling back to halving the bracket.
        float low = 0, high = 1, t = percent;
        for (int i = 0; i < 24; ++i)
        {
            float x = Bezier(t, curve[1], curve[3]) - percent;
            if (std::fabs(x) < 1e-6f)
                break;
            // x is rising, so a positive error means t overshoots and becomes the upper bound.
            if (x > 0)
                high = t;
            else
                low = t;
            float u = 1 - t;
            // dx/dt of the cubic with end values 0 and 1: 3u²p1 + 6ut(p2 − p1) + 3t²(1 − p2).
            float slope = 3 * u * u * curve[1] + 6 * u * t * (curve[3] - curve[1]) + 3 * t * t * (1 - curve[3]);
            float next = slope > 1e-6f ? t - x / slope : -1.0f;
            t = next > low && next < high ? next : (low + high) / 2;
        }
        // With cx1 = 1/3 and cx2 = 2/3, x(t) = t, so the first round stops at t = percent and the
        // result is y at that t.
        return Bezier(t, curve[2], curve[4]);
    }
    default:
        // Linear keys, and any other type value, return the fraction unchanged.
        return percent;
    }
}

int spTimeline_getPropertyId(const spTimeline* self)
{
    int target = 0;
    switch (self->type)
    {
    case SP_TIMELINE_ROTATE:
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
    case SP_TIMELINE_SHEAR:
        target = reinterpret_cast<const spBoneTimeline*>(self)->boneIndex;
        break;
    case SP_TIMELINE_COLOR:
        target = reinterpret_cast<const spColorTimeline*>(self)->slotIndex;
        break;
    case SP_TIMELINE_ATTACHMENT:
        target = reinterpret_cast<const spAttachmentTimeline*>(self)->slotIndex;
        break;
    // Every draw-order timeline has target 0, so they all share one id.
    case SP_TIMELINE_DRAWORDER:
        break;
    }
    // The type goes above bit 24 and the index into the low bits. For example, rotate on bone 5 is
    // 5 and translate on bone 5 is 16777221.
    return (static_cast<int>(self->type) << 24) + target;
}

void spTimeline_apply(const spTimeline* self, spSkeleton* skeleton, float /*lastTime*/, float time, float alpha,
                      spMixBlend blend, spMixDirection direction)
{
    // This guard keeps the appliers from reading frames[0] and FrameAt from searching an empty
    // timeline. lastTime is not used because no timeline fires events.
    if (self->framesCount <= 0)
        return;
    switch (self->type)
    {
    case SP_TIMELINE_ROTATE:
        ApplyRotate(reinterpret_cast<const spBoneTimeline*>(self), skeleton, time, alpha, blend);
        break;
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
    case SP_TIMELINE_SHEAR:
        ApplyBoneXY(reinterpret_cast<const spBoneTimeline*>(self), skeleton, time, alpha, blend);
        break;
    case SP_TIMELINE_COLOR:
        ApplyColor(reinterpret_cast<const spColorTimeline*>(self), skeleton, time, alpha, blend);
        break;
    case SP_TIMELINE_ATTACHMENT:
        ApplyAttachment(reinterpret_cast<const spAttachmentTimeline*>(self), skeleton, time, blend, direction);
        break;
    case SP_TIMELINE_DRAWORDER:
        ApplyDrawOrder(reinterpret_cast<const spDrawOrderTimeline*>(self), skeleton, time, blend, direction);
        break;
    }
}

void spAnimation_apply(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop, float alpha,
                       spMixBlend blend, spMixDirection direction)
{
    // For example, a duration of 2 and a time of 5 gives 1. A non-looping animation, or one with a
    // duration of 0, passes time unchanged, and past its last key each timeline holds that key.
    if (loop && self->duration > 0)
    {
        time = std::fmod(time, self->duration);
        // lastTime is wrapped only when it is positive; zero and negative values pass unchanged.
        if (lastTime > 0)
            lastTime = std::fmod(lastTime, self->duration);
    }
    for (int i = 0; i < self->timelinesCount; ++i)
        spTimeline_apply(self->timelines[i], skeleton, lastTime, time, alpha, blend, direction);
}

namespace SpineInternal
{
    void DisposeTimeline(spTimeline* timeline)
    {
        if (!timeline)
            return;
        switch (timeline->type)
        {
        case SP_TIMELINE_ATTACHMENT:
        {
            auto* attachments = reinterpret_cast<spAttachmentTimeline*>(timeline);
            // The loop checks the array is not null before freeing the names in it.
            for (int i = 0; i < timeline->framesCount && attachments->attachmentNames; ++i)
                FreeString(attachments->attachmentNames[i]);
            _spFree(attachments->attachmentNames);
            break;
        }
        case SP_TIMELINE_DRAWORDER:
        {
            auto* drawOrder = reinterpret_cast<spDrawOrderTimeline*>(timeline);
            for (int i = 0; i < timeline->framesCount && drawOrder->drawOrders; ++i)
                _spFree(drawOrder->drawOrders[i]);
            _spFree(drawOrder->drawOrders);
            break;
        }
        default:
            // The remaining types are the curve timelines (rotate, translate, scale, shear and
            // colour), whose curves array is freed here.
            _spFree(reinterpret_cast<spCurveTimeline*>(timeline)->curves);
            break;
        }
        _spFree(timeline->frames);
        _spFree(timeline);
    }

    void DisposeAnimation(spAnimation* animation)
    {
        if (!animation)
            return;
        // Frees each timeline, then the pointer array, the name and the animation itself. A null
        // animation is ignored.
        for (int i = 0; i < animation->timelinesCount; ++i)
            DisposeTimeline(animation->timelines[i]);
        _spFree(animation->timelines);
        FreeString(animation->name);
        _spFree(animation);
    }
} // namespace SpineInternal
