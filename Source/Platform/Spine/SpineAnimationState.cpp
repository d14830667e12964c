// Animation state: tracks of entries, queues behind them and mixing from one entry to the next.
//
// Ownership: the state owns every entry on its tracks (current, queued behind it, mixing out
// from it). An entry is freed as soon as it leaves the state, so callers keep entry pointers only
// between two calls into the state. Any change to the entries marks the timeline modes stale; they
// are rebuilt before the next apply.
#include "Platform/Spine/SpineInternal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
    // Shared by every entry that setEmptyAnimation and addEmptyAnimation create, so it is never
    // freed with an entry; those entries get their length from the trackEnd they are given rather
    // than from this animation.
    spAnimation g_EmptyAnimation = {"<empty>", 0, 0, nullptr};

    // How a timeline of an entry mixes: SUBSEQUENT after an older entry keyed the same property;
    // FIRST when it is the first to key it and the entry it mixes into does not; HOLD when the
    // next entry keys it too (hold the value while that one fades in); HOLD_MIX when an entry
    // further on does not key it and mixes (fade the held value with that entry's mix).
    enum TimelineMode
    {
        SUBSEQUENT = 0,
        FIRST = 1,
        HOLD = 2,
        HOLD_MIX = 3,
    };

    // One stored mix duration for an ordered pair of animations. A→B and B→A are separate entries.
    struct MixEntry
    {
        spAnimation* from;
        spAnimation* to;
        float duration;
    };

    // Grows by one element on each new pair and is searched linearly by setMix and getMix.
    struct MixTable
    {
        int count;
        MixEntry* entries;
    };

    // spAnimationState_create allocates this and hands out &super. Internal casts back, so super
    // must stay the first member, and Internal only works on states made by
    // spAnimationState_create.
    struct State
    {
        spAnimationState super;
        // Set by every change to the links between entries. spAnimationState_apply checks it and
        // calls AnimationsChanged, which clears it and rebuilds each entry's timeline modes.
        int animationsChanged;
        // Property ids already claimed during the current mode rebuild. The count is reset to 0 at
        // each rebuild, but the buffer is kept for reuse.
        int* propertyIds;
        int propertyIdsCount;
        int propertyIdsCapacity;
    };

    State* Internal(spAnimationState* self) { return reinterpret_cast<State*>(self); }

    void FreeEntry(spTrackEntry* entry)
    {
        _spFree(entry->timelineMode);
        _spFree(entry->timelineHoldMix);
        _spFree(entry);
    }

    // Frees the entries queued behind entry.
    void DisposeNext(spTrackEntry* entry)
    {
        spTrackEntry* next = entry->next;
        while (next)
        {
            spTrackEntry* after = next->next;
            FreeEntry(next);
            next = after;
        }
        entry->next = nullptr;
    }

    // Frees an entry with everything queued behind it and mixing out from it.
    void DisposeChain(spTrackEntry* entry)
    {
        while (entry)
        {
            spTrackEntry* from = entry->mixingFrom;
            DisposeNext(entry);
            FreeEntry(entry);
            entry = from;
        }
    }

    // Returns the current entry of an existing track. For an index past the end, it grows the
    // array to index + 1 slots, copies the old ones over and returns nullptr, since that track had
    // nothing. Example: with 2 tracks and index 5, the new array has 6 slots.
    spTrackEntry* ExpandToIndex(spAnimationState* self, int index)
    {
        if (index < self->tracksCount)
            return self->tracks[index];
        auto* tracks = SpineInternal::NewArray<spTrackEntry*>(static_cast<size_t>(index) + 1);
        std::copy(self->tracks, self->tracks + self->tracksCount, tracks);
        _spFree(self->tracks);
        self->tracks = tracks;
        self->tracksCount = index + 1;
        return nullptr;
    }

    // last is the entry the new one will follow or replace. Only when there is one is the mix
    // duration looked up for last's animation to this one; otherwise it is 0. A value of -1 in
    // animationLast and trackLast marks an entry never applied, which SetAnimation tests. A
    // trackEnd of FLT_MAX means the entry never ends by time alone.
    spTrackEntry* NewEntry(spAnimationState* self, int trackIndex, spAnimation* animation, int loop, spTrackEntry* last)
    {
        auto* entry = SpineInternal::New<spTrackEntry>();
        entry->trackIndex = trackIndex;
        entry->animation = animation;
        entry->loop = loop;
        entry->animationEnd = animation->duration;
        entry->animationLast = entry->nextAnimationLast = -1;
        entry->trackLast = entry->nextTrackLast = -1;
        entry->trackEnd = FLT_MAX;
        entry->timeScale = 1;
        entry->alpha = 1;
        entry->interruptAlpha = 1;
        entry->mixDuration = last ? spAnimationStateData_getMix(self->data, last->animation, animation) : 0;
        entry->mixBlend = SP_MIX_BLEND_REPLACE;
        return entry;
    }

    // Makes current the track's entry. Any previous entry becomes its mixingFrom, so the two are
    // linked both ways and mixing restarts at 0. Example of the interrupt: the old entry was at
    // mixTime 0.1 of 0.4, so the new entry starts with interruptAlpha 0.25.
    void SetCurrent(spAnimationState* self, int index, spTrackEntry* current)
    {
        spTrackEntry* from = ExpandToIndex(self, index);
        self->tracks[index] = current;
        if (from)
        {
            current->mixingFrom = from;
            from->mixingTo = current;
            current->mixTime = 0;
            // Interrupting a mix in progress starts from what that mix had reached.
            if (from->mixingFrom && from->mixDuration > 0)
                current->interruptAlpha *= std::min(1.0f, from->mixTime / from->mixDuration);
        }
        Internal(self)->animationsChanged = 1;
    }

    // Advances the entries mixing out; true when none is left mixing.
    bool UpdateMixingFrom(spAnimationState* self, spTrackEntry* to, float delta)
    {
        spTrackEntry* from = to->mixingFrom;
        if (!from)
            return true;
        bool finished = UpdateMixingFrom(self, from, delta);
        from->animationLast = from->nextAnimationLast;
        from->trackLast = from->nextTrackLast;
        // Applied at least once at the full mix: the entry mixing out is done.
        if (to->mixTime > 0 && to->mixTime >= to->mixDuration)
        {
            to->mixingFrom = from->mixingFrom;
            if (from->mixingFrom)
                from->mixingFrom->mixingTo = to;
            to->interruptAlpha = from->interruptAlpha;
            from->mixingFrom = nullptr;
            DisposeChain(from);
            Internal(self)->animationsChanged = 1;
            return finished;
        }
        from->trackTime += delta * from->timeScale;
        to->mixTime += delta;
        return false;
    }

    // Returns false when the id was already claimed, which makes the caller's timeline SUBSEQUENT.
    // Capacity grows 0 → 16 → 32 → 64 as needed.
    bool AddPropertyId(State* state, int id)
    {
        for (int i = 0; i < state->propertyIdsCount; ++i)
            if (state->propertyIds[i] == id)
                return false;
        if (state->propertyIdsCount == state->propertyIdsCapacity)
        {
            int capacity = std::max(16, state->propertyIdsCapacity * 2);
            state->propertyIds =
                static_cast<int*>(_spRealloc(state->propertyIds, sizeof(int) * static_cast<size_t>(capacity)));
            state->propertyIdsCapacity = capacity;
        }
        state->propertyIds[state->propertyIdsCount++] = id;
        return true;
    }

    // Linear scan over the entry's animation, comparing property ids.
    bool HasTimeline(const spTrackEntry* entry, int id)
    {
        const spAnimation* animation = entry->animation;
        for (int i = 0; i < animation->timelinesCount; ++i)
            if (spTimeline_getPropertyId(animation->timelines[i]) == id)
                return true;
        return false;
    }

    // Must run in the order AnimationsChanged uses, oldest entry first, because whichever entry
    // claims an id first decides that later entries get SUBSEQUENT. The mode arrays are
    // reallocated only when too small, and timelineModeCount tracks this animation's timeline
    // count.
    void ComputeModes(State* state, spTrackEntry* entry)
    {
        const spTrackEntry* to = entry->mixingTo;
        const spAnimation* animation = entry->animation;
        int count = animation->timelinesCount;
        if (entry->timelineModeCount < count)
        {
            _spFree(entry->timelineMode);
            _spFree(entry->timelineHoldMix);
            entry->timelineMode = SpineInternal::NewArray<int>(count);
            entry->timelineHoldMix = SpineInternal::NewArray<spTrackEntry*>(count);
        }
        entry->timelineModeCount = count;
        for (int i = 0; i < count; ++i)
        {
            int id = spTimeline_getPropertyId(animation->timelines[i]);
            entry->timelineHoldMix[i] = nullptr;
            if (!AddPropertyId(state, id))
                entry->timelineMode[i] = SUBSEQUENT;
            else if (!to || !HasTimeline(to, id))
                entry->timelineMode[i] = FIRST;
            else
            {
                entry->timelineMode[i] = HOLD;
                // Example: A keys x and mixes into B, which keys x too, and B mixes into C. If C
                // does not key x and its mixDuration is 0.3, A's x becomes HOLD_MIX with C. If C's
                // mixDuration is 0, it stays HOLD. If C keys x as well, the walk goes on to C's
                // successor.
                for (spTrackEntry* next = to->mixingTo; next; next = next->mixingTo)
                {
                    if (HasTimeline(next, id))
                        continue;
                    if (next->mixDuration > 0)
                    {
                        entry->timelineMode[i] = HOLD_MIX;
                        entry->timelineHoldMix[i] = next;
                    }
                    break;
                }
            }
        }
    }

    // Rebuilds every mode from scratch. Claimed ids are cleared first, so modes reflect only the
    // entries present now.
    void AnimationsChanged(State* state)
    {
        state->animationsChanged = 0;
        state->propertyIdsCount = 0;
        spAnimationState* self = &state->super;
        for (int i = 0; i < self->tracksCount; ++i)
        {
            spTrackEntry* entry = self->tracks[i];
            if (!entry)
                continue;
            // Oldest first, so the entry mixing out longest claims its properties first.
            while (entry->mixingFrom)
                entry = entry->mixingFrom;
            do
            {
                // A mixing-out entry with ADD blend is skipped. Its ids stay unclaimed, and its
                // mode arrays keep whatever they held. ApplyMixingFrom does not read them under
                // ADD.
                if (!entry->mixingTo || entry->mixBlend != SP_MIX_BLEND_ADD)
                    ComputeModes(state, entry);
                entry = entry->mixingTo;
            } while (entry);
        }
    }

    bool IsAttachmentOrDrawOrder(const spTimeline* timeline)
    {
        return timeline->type == SP_TIMELINE_ATTACHMENT || timeline->type == SP_TIMELINE_DRAWORDER;
    }

    // Applies the entries mixing out from to; returns how far to has mixed in (0..1).
    float ApplyMixingFrom(spTrackEntry* to, spSkeleton* skeleton, spMixBlend blend)
    {
        spTrackEntry* from = to->mixingFrom;
        if (from->mixingFrom)
            ApplyMixingFrom(from, skeleton, blend);

        float mix;
        if (to->mixDuration == 0)
        {
            mix = 1;
            if (blend == SP_MIX_BLEND_FIRST)
                blend = SP_MIX_BLEND_SETUP;
        }
        else
        {
            // Example: mixTime 0.1 of mixDuration 0.4 gives mix 0.25, so alphaMix is alphaHold ×
            // 0.75.
            mix = std::min(1.0f, to->mixTime / to->mixDuration);
            if (blend != SP_MIX_BLEND_FIRST)
                blend = from->mixBlend;
        }
        // While mix is below a threshold, from's attachment or draw order keys still apply. Once
        // mix passes it, SUBSEQUENT timelines of that type are skipped.
        bool attachments = mix < from->attachmentThreshold;
        bool drawOrder = mix < from->drawOrderThreshold;
        float animationLast = from->animationLast, animationTime = spTrackEntry_getAnimationTime(from);
        const spAnimation* animation = from->animation;
        float alphaHold = from->alpha * to->interruptAlpha, alphaMix = alphaHold * (1 - mix);

        if (blend == SP_MIX_BLEND_ADD)
        {
            for (int i = 0; i < animation->timelinesCount; ++i)
                spTimeline_apply(animation->timelines[i], skeleton, animationLast, animationTime, alphaMix, blend,
                                 SP_MIX_DIRECTION_OUT);
        }
        else
        {
            // totalAlpha sums the alpha given to each timeline this call.
            from->totalAlpha = 0;
            for (int i = 0; i < animation->timelinesCount && i < from->timelineModeCount; ++i)
            {
                const spTimeline* timeline = animation->timelines[i];
                spMixBlend timelineBlend = SP_MIX_BLEND_SETUP;
                float alpha;
                switch (from->timelineMode[i])
                {
                case SUBSEQUENT:
                    if (!attachments && timeline->type == SP_TIMELINE_ATTACHMENT)
                        continue;
                    if (!drawOrder && timeline->type == SP_TIMELINE_DRAWORDER)
                        continue;
                    timelineBlend = blend;
                    alpha = alphaMix;
                    break;
                case FIRST:
                    alpha = alphaMix;
                    break;
                case HOLD:
                    alpha = alphaHold;
                    break;
                default:
                {
                    const spTrackEntry* holdMix = from->timelineHoldMix[i];
                    // The held value fades as the later entry mixes in. Example: holdMix at
                    // mixTime 0.15 of 0.3 gives held 0.5, so alpha is half of alphaHold. A held
                    // value over 1 is clamped to alpha 0.
                    float held = holdMix && holdMix->mixDuration > 0 ? holdMix->mixTime / holdMix->mixDuration : 1;
                    alpha = alphaHold * std::max(0.0f, 1 - held);
                    break;
                }
                }
                from->totalAlpha += alpha;
                spMixDirection direction = SP_MIX_DIRECTION_OUT;
                // Attachment and draw order timelines under SETUP that are still within their
                // threshold are applied with direction IN, as for an entry mixing in. Otherwise
                // they use OUT.
                if (timelineBlend == SP_MIX_BLEND_SETUP && IsAttachmentOrDrawOrder(timeline))
                {
                    bool keep = timeline->type == SP_TIMELINE_ATTACHMENT ? attachments : drawOrder;
                    if (keep)
                        direction = SP_MIX_DIRECTION_IN;
                }
                spTimeline_apply(timeline, skeleton, animationLast, animationTime, alpha, timelineBlend, direction);
            }
        }
        // Stored for spAnimationState_update to copy into animationLast and trackLast, so the next
        // apply starts where this one ended.
        from->nextAnimationLast = animationTime;
        from->nextTrackLast = from->trackTime;
        return mix;
    }

    // Any entries queued behind the current one are always freed. The new entry then mixes from
    // the current one, and its mix duration is taken from that pair.
    spTrackEntry* SetAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop)
    {
        spTrackEntry* current = ExpandToIndex(self, trackIndex);
        if (current)
        {
            // nextTrackLast is still -1 only when spAnimationState_apply has never run this entry.
            if (current->nextTrackLast == -1)
            {
                // Never applied: drop it and mix from what it was mixing from.
                self->tracks[trackIndex] = current->mixingFrom;
                if (current->mixingFrom)
                    current->mixingFrom->mixingTo = nullptr;
                spTrackEntry* from = current->mixingFrom;
                DisposeNext(current);
                FreeEntry(current);
                current = from;
            }
            else
                DisposeNext(current);
        }
        spTrackEntry* entry = NewEntry(self, trackIndex, animation, loop, current);
        SetCurrent(self, trackIndex, entry);
        return entry;
    }

    // The new entry goes at the end of the queue. On an empty track it becomes current at once,
    // with mix duration 0 and its delay counted down by update.
    spTrackEntry* AddAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop, float delay)
    {
        spTrackEntry* last = ExpandToIndex(self, trackIndex);
        if (last)
            while (last->next)
                last = last->next;
        spTrackEntry* entry = NewEntry(self, trackIndex, animation, loop, last);
        if (!last)
        {
            SetCurrent(self, trackIndex, entry);
        }
        else
        {
            last->next = entry;
            if (delay <= 0)
            {
                // Start when the last entry ends (after its whole loops), less the mix.
                float duration = last->animationEnd - last->animationStart;
                if (duration != 0)
                {
                    if (last->loop)
                        delay += duration * (1 + std::floor(last->trackTime / duration));
                    else
                        delay += std::max(duration, last->trackTime);
                    delay -= spAnimationStateData_getMix(self->data, last->animation, animation);
                }
                else
                    delay = last->trackTime;
            }
        }
        entry->delay = delay;
        return entry;
    }

    // Accepts indexes 0 through 65535, which limits how far ExpandToIndex can grow the track
    // array.
    bool ValidTrack(int trackIndex) { return trackIndex >= 0 && trackIndex < 1 << 16; }
} // namespace

// ---------------------------------------------------------------------------------------------
// State data

spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData)
{
    // entries holds the MixTable that setMix and getMix use.
    auto* self = SpineInternal::New<spAnimationStateData>();
    self->skeletonData = skeletonData;
    self->entries = SpineInternal::New<MixTable>();
    return self;
}

void spAnimationStateData_dispose(spAnimationStateData* self)
{
    if (!self)
        return;
    auto* table = static_cast<const MixTable*>(self->entries);
    _spFree(table->entries);
    _spFree(const_cast<MixTable*>(table));
    _spFree(self);
}

void spAnimationStateData_setMixByName(spAnimationStateData* self, const char* fromName, const char* toName,
                                       float duration)
{
    spAnimation* from = spSkeletonData_findAnimation(self->skeletonData, fromName);
    spAnimation* to = spSkeletonData_findAnimation(self->skeletonData, toName);
    // An unknown name on either side leaves the table unchanged, with no report.
    if (from && to)
        spAnimationStateData_setMix(self, from, to, duration);
}

// Setting a pair that already exists overwrites its duration. A new pair grows the table by
// exactly one.
void spAnimationStateData_setMix(spAnimationStateData* self, spAnimation* from, spAnimation* to, float duration)
{
    auto* table = const_cast<MixTable*>(static_cast<const MixTable*>(self->entries));
    for (int i = 0; i < table->count; ++i)
        if (table->entries[i].from == from && table->entries[i].to == to)
        {
            table->entries[i].duration = duration;
            return;
        }
    table->entries =
        static_cast<MixEntry*>(_spRealloc(table->entries, sizeof(MixEntry) * static_cast<size_t>(table->count + 1)));
    table->entries[table->count++] = {from, to, duration};
}

float spAnimationStateData_getMix(spAnimationStateData* self, spAnimation* from, spAnimation* to)
{
    auto* table = static_cast<const MixTable*>(self->entries);
    for (int i = 0; i < table->count; ++i)
        if (table->entries[i].from == from && table->entries[i].to == to)
            return table->entries[i].duration;
    // A pair never set falls back to defaultMix.
    return self->defaultMix;
}

// ---------------------------------------------------------------------------------------------
// State

float spTrackEntry_getAnimationTime(spTrackEntry* entry)
{
    // Looping wraps trackTime into the clip. Example: start 0, end 2 and trackTime 5 give 1.
    // Without looping the same values clamp to 2. A zero-length loop returns animationStart,
    // because fmod by 0 gives NaN.
    if (entry->loop)
    {
        float duration = entry->animationEnd - entry->animationStart;
        if (duration == 0)
            return entry->animationStart;
        return std::fmod(entry->trackTime, duration) + entry->animationStart;
    }
    return std::min(entry->trackTime + entry->animationStart, entry->animationEnd);
}

spAnimationState* spAnimationState_create(spAnimationStateData* data)
{
    auto* state = SpineInternal::New<State>();
    state->super.data = data;
    state->super.timeScale = 1;
    return &state->super;
}

void spAnimationState_dispose(spAnimationState* self)
{
    if (!self)
        return;
    for (int i = 0; i < self->tracksCount; ++i)
        DisposeChain(self->tracks[i]);
    _spFree(self->tracks);
    _spFree(Internal(self)->propertyIds);
    _spFree(Internal(self));
}

// delta is scaled by the state's timeScale here. Each entry's playback also uses its own
// timeScale, but mix times advance by this delta only.
void spAnimationState_update(spAnimationState* self, float delta)
{
    delta *= self->timeScale;
    for (int i = 0; i < self->tracksCount; ++i)
    {
        spTrackEntry* current = self->tracks[i];
        if (!current)
            continue;
        current->animationLast = current->nextAnimationLast;
        current->trackLast = current->nextTrackLast;
        float currentDelta = delta * current->timeScale;
        // Example: delay 0.1 and currentDelta 0.25 leave delay −0.15. The entry then plays 0.15
        // this frame and its delay is set to 0.
        if (current->delay > 0)
        {
            current->delay -= currentDelta;
            if (current->delay > 0)
                continue;
            currentDelta = -current->delay;
            current->delay = 0;
        }
        spTrackEntry* next = current->next;
        if (next)
        {
            // The queued entry takes over once the current one has played up to its delay.
            float nextTime = current->trackLast - next->delay;
            if (nextTime >= 0)
            {
                next->delay = 0;
                next->trackTime =
                    current->timeScale == 0 ? 0 : (nextTime / current->timeScale + delta) * next->timeScale;
                current->trackTime += currentDelta;
                current->next = nullptr;
                SetCurrent(self, i, next);
                // The new current entry and each entry in its chain that still mixes from another
                // advance their mixTime this frame. The continue skips the normal advance below.
                for (spTrackEntry* from = next; from->mixingFrom; from = from->mixingFrom)
                    from->mixTime += delta;
                continue;
            }
        }
        else if (current->trackLast >= current->trackEnd && !current->mixingFrom)
        {
            // An empty animation that has mixed out ends the track.
            self->tracks[i] = nullptr;
            DisposeChain(current);
            Internal(self)->animationsChanged = 1;
            continue;
        }
        // Drops whatever is still linked after the chain reports it has finished.
        if (current->mixingFrom && UpdateMixingFrom(self, current, delta))
        {
            spTrackEntry* from = current->mixingFrom;
            current->mixingFrom = nullptr;
            if (from)
            {
                from->mixingTo = nullptr;
                DisposeChain(from);
                Internal(self)->animationsChanged = 1;
            }
        }
        current->trackTime += currentDelta;
    }
}

// Modes are rebuilt here, not when entries change, so many changes between two applies cost one
// rebuild. Returns 1 when at least one track applied anything.
int spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton)
{
    if (!self || !skeleton)
        return 0;
    State* state = Internal(self);
    if (state->animationsChanged)
        AnimationsChanged(state);
    int applied = 0;
    for (int i = 0; i < self->tracksCount; ++i)
    {
        spTrackEntry* current = self->tracks[i];
        // An entry still waiting out its delay is not applied.
        if (!current || current->delay > 0)
            continue;
        applied = 1;
        // Track 0 always uses FIRST. Other tracks use the entry's own mixBlend.
        spMixBlend blend = i == 0 ? SP_MIX_BLEND_FIRST : current->mixBlend;
        float mix = current->alpha;
        if (current->mixingFrom)
            mix *= ApplyMixingFrom(current, skeleton, blend);
        else if (current->trackTime >= current->trackEnd && !current->next)
            mix = 0;

        float animationLast = current->animationLast, animationTime = spTrackEntry_getAnimationTime(current);
        const spAnimation* animation = current->animation;
        // Track 0 at full weight, or any ADD entry, applies every timeline directly. Otherwise
        // each timeline's mode picks its blend: SUBSEQUENT keeps the track blend and the rest use
        // SETUP.
        if ((i == 0 && mix == 1) || blend == SP_MIX_BLEND_ADD)
        {
            for (int ii = 0; ii < animation->timelinesCount; ++ii)
                spTimeline_apply(animation->timelines[ii], skeleton, animationLast, animationTime, mix, blend,
                                 SP_MIX_DIRECTION_IN);
        }
        else
        {
            for (int ii = 0; ii < animation->timelinesCount && ii < current->timelineModeCount; ++ii)
            {
                spMixBlend timelineBlend = current->timelineMode[ii] == SUBSEQUENT ? blend : SP_MIX_BLEND_SETUP;
                spTimeline_apply(animation->timelines[ii], skeleton, animationLast, animationTime, mix, timelineBlend,
                                 SP_MIX_DIRECTION_IN);
            }
        }
        current->nextAnimationLast = animationTime;
        current->nextTrackLast = current->trackTime;
    }
    return applied;
}

// Only the count is reset. The array stays allocated, and ExpandToIndex frees and replaces it when
// a track is next used.
void spAnimationState_clearTracks(spAnimationState* self)
{
    for (int i = 0; i < self->tracksCount; ++i)
        spAnimationState_clearTrack(self, i);
    self->tracksCount = 0;
}

void spAnimationState_clearTrack(spAnimationState* self, int trackIndex)
{
    // An index outside the tracks is ignored.
    if (trackIndex < 0 || trackIndex >= self->tracksCount)
        return;
    DisposeChain(self->tracks[trackIndex]);
    self->tracks[trackIndex] = nullptr;
    Internal(self)->animationsChanged = 1;
}

spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop)
{
    // Returns nullptr on a null state, a null animation or a track outside ValidTrack's range.
    if (!self || !animation || !ValidTrack(trackIndex))
        return nullptr;
    return SetAnimation(self, trackIndex, animation, loop);
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop)
{
    if (!self)
    {
        SpineInternal::Report("spAnimationState_setAnimationByName(): self was nullptr");
        return nullptr;
    }
    if (!self->data)
    {
        SpineInternal::Report("spAnimationState_setAnimationByName(): self->data was nullptr");
        return nullptr;
    }
    spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, animationName);
    if (!animation)
    {
        // The name is cut to what fits the report's 256 characters with its quotes.
        char text[256];
        std::snprintf(text, sizeof text,
                      "spAnimationState_setAnimationByName(): Attempted to play nonexistant animation \"%.170s\"",
                      animationName ? animationName : "");
        SpineInternal::Report(text);
        return nullptr;
    }
    return spAnimationState_setAnimation(self, trackIndex, animation, loop);
}

spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation, int loop,
                                            float delay)
{
    if (!self || !animation || !ValidTrack(trackIndex))
        return nullptr;
    return AddAnimation(self, trackIndex, animation, loop, delay);
}

spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* animationName,
                                                  int loop, float delay)
{
    // A null state or null data is reported the same way as an unknown animation name.
    spAnimation* animation =
        self && self->data ? spSkeletonData_findAnimation(self->data->skeletonData, animationName) : nullptr;
    if (!animation)
    {
        char text[256];
        std::snprintf(text, sizeof text,
                      "spAnimationState_addAnimationByName(): Attempted to play nonexistant animation \"%.170s\"",
                      animationName ? animationName : "");
        SpineInternal::Report(text);
        return nullptr;
    }
    return spAnimationState_addAnimation(self, trackIndex, animation, loop, delay);
}

// trackEnd set to mixDuration makes spAnimationState_update clear the track once it reaches that
// time and nothing is still mixing out.
spTrackEntry* spAnimationState_setEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration)
{
    spTrackEntry* entry = spAnimationState_setAnimation(self, trackIndex, &g_EmptyAnimation, 0);
    if (entry)
    {
        entry->mixDuration = mixDuration;
        entry->trackEnd = mixDuration;
    }
    return entry;
}

spTrackEntry* spAnimationState_addEmptyAnimation(spAnimationState* self, int trackIndex, float mixDuration, float delay)
{
    // Example: delay 0 and mixDuration 0.3 pass −0.3. AddAnimation then adds the last entry's end
    // time and subtracts the stored mix for that pair.
    if (delay <= 0)
        delay -= mixDuration;
    spTrackEntry* entry = spAnimationState_addAnimation(self, trackIndex, &g_EmptyAnimation, 0, delay);
    if (entry)
    {
        entry->mixDuration = mixDuration;
        entry->trackEnd = mixDuration;
    }
    return entry;
}

void spAnimationState_setEmptyAnimations(spAnimationState* self, float mixDuration)
{
    // Only tracks that hold an entry get an empty animation; empty tracks stay empty.
    for (int i = 0; i < self->tracksCount; ++i)
        if (self->tracks[i])
            spAnimationState_setEmptyAnimation(self, i, mixDuration);
}

spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex)
{
    // A null state or an index outside the tracks gives nullptr. The entry returned is owned by
    // the state and stays valid only until the next call into it.
    if (!self || trackIndex < 0 || trackIndex >= self->tracksCount)
        return nullptr;
    return self->tracks[trackIndex];
}
