/*
 * Builds Spine skeletons for tests from JSON text with no atlas, and collects the runtime's error
 * reports. Reports installs a static collector as the runtime's error hook for its lifetime. Rig
 * owns the skeleton data, skeleton, animation state data and animation state it creates, and Step
 * advances and poses them in the order the runtime needs.
 */
#pragma once
// Helpers for the runtime's tests: collected error reports and skeletons built from JSON text.
#include "Platform/Spine/Spine.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace SpineTest
{
    // Collects the runtime's error reports while it exists.
    class Reports
    {
    public:
        Reports()
        {
            // The list and mutex are shared by every Reports, so a new one drops texts left by an
            // earlier one before installing the hook.
            std::lock_guard lock(Mutex());
            Texts().clear();
            spSetErrorReport(&Collect);
        }
        ~Reports() { spSetErrorReport(nullptr); }
        std::vector<std::string> Take()
        {
            std::lock_guard lock(Mutex());
            return std::move(Texts());
        }

    private:
        static std::mutex& Mutex()
        {
            // A function-local static gives one mutex and one list per process; Collect is static
            // so it can be handed over as a plain function pointer.
            static std::mutex mutex;
            return mutex;
        }
        static std::vector<std::string>& Texts()
        {
            static std::vector<std::string> texts;
            return texts;
        }
        static void Collect(const char* text)
        {
            // Reports may arrive from any thread, hence the lock.
            std::lock_guard lock(Mutex());
            Texts().emplace_back(text);
        }
    };

    inline std::string SampleFolder() { return std::string(RC_SAMPLE_DATA) + "/Assets/spine"; }

    // Skeleton data (no atlas: regions take their own size), a skeleton and an animation state.
    struct Rig
    {
        explicit Rig(const std::string& json, float defaultMix = 0)
        {
            // A null loader means no atlas, so region attachments keep the sizes written in the
            // JSON.
            spSkeletonJson* reader = spSkeletonJson_createWithLoader(nullptr);
            data = spSkeletonJson_readSkeletonData(reader, json.c_str());
            // The error text lives in the reader, so it is reported before the reader is disposed;
            // on failure every pointer stays null.
            if (!data)
                ADD_FAILURE() << reader->error;
            spSkeletonJson_dispose(reader);
            if (!data)
                return;
            skeleton = spSkeleton_create(data);
            stateData = spAnimationStateData_create(data);
            stateData->defaultMix = defaultMix;
            state = spAnimationState_create(stateData);
            spSkeleton_updateWorldTransform(skeleton);
        }
        ~Rig()
        {
            // Disposed in reverse order of creation: the state uses the state data, and the
            // skeleton uses the skeleton data.
            spAnimationState_dispose(state);
            spAnimationStateData_dispose(stateData);
            spSkeleton_dispose(skeleton);
            spSkeletonData_dispose(data);
        }
        // A copy would dispose the same runtime objects twice.
        Rig(const Rig&) = delete;
        Rig& operator=(const Rig&) = delete;

        // Advances the state, poses the skeleton and updates world transforms.
        void Step(float seconds)
        {
            // Apply poses the bones from the advanced tracks, and world transforms are then
            // derived from that pose, so the three calls keep this order.
            spAnimationState_update(state, seconds);
            spAnimationState_apply(state, skeleton);
            spSkeleton_updateWorldTransform(skeleton);
        }
        spBone* Bone(const char* name) { return spSkeleton_findBone(skeleton, name); }

        spSkeletonData* data = nullptr;
        spSkeleton* skeleton = nullptr;
        spAnimationStateData* stateData = nullptr;
        spAnimationState* state = nullptr;
    };
} // namespace SpineTest
