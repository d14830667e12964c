/*
 * Keeps a process-wide list of objects, each holding one extra reference taken when added, and
 * drops all those references together when ReleaseDeferredObjects runs; a spin flag guards the
 * list so adds from any thread cannot interleave with the release pass.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/DeferredRelease.h"

#include "Utility/SpinLock.h"

#include <vector>

namespace ImGuiSystem
{
    namespace
    {
        std::vector<IUnknown*> s_DeferredReleases;
        Utility::SpinFlag s_DeferredReleasesFlag{0};
    } // namespace

    void AddDeferredRelease(IUnknown* object)
    {
        if (!object)
            return;
        // The reference is taken before the lock, so the list never holds an object without its
        // own reference; a null object is ignored.
        object->AddRef();
        const Utility::SpinLockGuard guard(s_DeferredReleasesFlag);
        s_DeferredReleases.push_back(object);
    }

    void ReleaseDeferredObjects()
    {
        const Utility::SpinLockGuard guard(s_DeferredReleasesFlag);
        for (IUnknown* object : s_DeferredReleases)
            object->Release();
        s_DeferredReleases.clear();
    }
} // namespace ImGuiSystem
