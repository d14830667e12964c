/*
 * Installs counting allocation hooks and runs a full load, animate and dispose cycle on the sample
 * skeleton, including one failed read. It then checks that the hooks saw the allocations and that
 * every block counted as live was released. Reallocating an existing block leaves the live count
 * unchanged, so the balance rests only on allocations and frees.
 */
#include "Platform/Spine/Spine.h"
#include "SpineTestSupport.h"

#include "Common/FileText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace
{
    // Blocks currently allocated through the hooks; this must return to zero.
    std::atomic<long> g_Live{0};
    std::atomic<long> g_Allocations{0};
    std::atomic<long> g_DebugAllocations{0};

    void* Allocate(size_t size)
    {
        ++g_Live;
        ++g_Allocations;
        return std::malloc(size);
    }
    // The debug hook must receive a source file and a positive line, and it counts the call before
    // allocating as the plain hook does.
    void* DebugAllocate(size_t size, const char* file, int line)
    {
        EXPECT_NE(file, nullptr);
        EXPECT_GT(line, 0);
        ++g_DebugAllocations;
        return Allocate(size);
    }
    void* Reallocate(void* block, size_t size)
    {
        // A null block is an allocation, so it is counted as one.
        if (!block)
            return Allocate(size);
        return std::realloc(block, size);
    }
    void Release(void* block)
    {
        --g_Live;
        std::free(block);
    }

    TEST(SpineHooks, EveryAllocationGoesThroughTheHooksAndIsReturned)
    {
        std::string json = TestSupport::ReadFileText(SpineTest::SampleFolder() + "/sample.json");
        std::string atlasText = TestSupport::ReadFileText(SpineTest::SampleFolder() + "/sample.atlas");
        _spSetMalloc(&Allocate);
        _spSetDebugMalloc(&DebugAllocate);
        _spSetRealloc(&Reallocate);
        _spSetFree(&Release);
        {
            spAtlas* atlas = spAtlas_create(atlasText.data(), static_cast<int>(atlasText.size()), "");
            spSkeletonJson* reader = spSkeletonJson_create(atlas);
            spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
            ASSERT_NE(data, nullptr);
            spSkeletonJson_dispose(reader);
            spSkeleton* skeleton = spSkeleton_create(data);
            spAnimationStateData* stateData = spAnimationStateData_create(data);
            spAnimationState* state = spAnimationState_create(stateData);
            spAnimationState_setAnimationByName(state, 0, "idle", 1);
            spAnimationState_addAnimationByName(state, 0, "run", 1, 0);
            // 120 updates of 1/60 s run update, apply and world transforms over two seconds of
            // track time.
            for (int i = 0; i < 120; ++i)
            {
                spAnimationState_update(state, 1 / 60.0f);
                spAnimationState_apply(state, skeleton);
                spSkeleton_updateWorldTransform(skeleton);
            }
            // A failed read frees what it built.
            spSkeletonJson* bad = spSkeletonJson_create(atlas);
            // Half the sample text is invalid JSON, so the read fails and must release everything
            // it allocated before returning null.
            EXPECT_EQ(spSkeletonJson_readSkeletonData(bad, json.substr(0, json.size() / 2).c_str()), nullptr);
            spSkeletonJson_dispose(bad);

            spSkeleton_dispose(skeleton);
            spAnimationState_dispose(state);
            spAnimationStateData_dispose(stateData);
            spSkeletonData_dispose(data);
            spAtlas_dispose(atlas);
        }
        // The hooks are cleared before the checks, so the counts cover only the block above.
        _spSetMalloc(nullptr);
        _spSetDebugMalloc(nullptr);
        _spSetRealloc(nullptr);
        _spSetFree(nullptr);
        EXPECT_GT(g_Allocations, 100);
        EXPECT_GT(g_DebugAllocations, 0);
        // A live count of zero means every counted allocation was freed through the hook.
        EXPECT_EQ(g_Live, 0);
    }
} // namespace
