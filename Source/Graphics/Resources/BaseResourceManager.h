#pragma once
// The resource manager: turns configurations into resources, loads their data on one pool of
// loading threads shared by every manager ("BaseResourceManager", background priority, one
// worker per hardware thread) and publishes each finished load into the resource's shared state;
// expires resources nobody used for resource_expiration_time seconds, loads them again when
// touched, reloads, unloads and shuts them down.
//
// Tables: m_Pending (name -> scheduled load) and m_Completed (name -> every other resource the
// manager knows); a name is in at most one. Each is guarded by a recursive spin lock, always
// taken pending before completed; every operation holds a table's lock from its first lookup to
// its return. Readers of resources take neither (see BaseResource.h).
//
// Threads: the main thread creates, replaces, unloads, reloads, waits and sweeps; the pool's
// workers run the loads; any thread may touch a resource, which can enter UnexpireResource.
#include "Graphics/Resources/BaseResource.h"
#include "Utility/PooledString.h"
#include "Utility/SpinLock.h"
#include "Utility/ThreadPool.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace Graphics
{
    enum class ResourceCreateMode : std::uint8_t
    {
        GetOrCreate = 0, // an existing resource of that name is returned unchanged
        Replace = 1,     // an existing resource keeps its shared data, takes the new configuration and loads again
        ReplaceIfDifferent = 2, // as Replace, unless the new configuration Equals the registered one
    };

    class BaseResourceManager
    {
    public:
        using SharedResourceData = BaseResource::SharedResourceData;
        using SharedResource = BaseResource::SharedResource;
        using AtomPtr = SharedResourceData::AtomPtr;

        // One scheduled load, held by the pending table and by its task.
        struct LoadingGroup
        {
            AtomPtr Atom; // installed when scheduled: the expected value of the publishing swap
            SharedResource Resource;
            std::int32_t TaskId = -1; // -1 until queued
            bool Cancelled = false;   // superseded or unloaded: publishes nothing (written under the locks)
            std::shared_ptr<const BaseResourceConfig> Config;
        };

        // Joins the list of managers; starts the shared loading pool when it is not running.
        BaseResourceManager();
        // Leaves the list and frees both tables; resources still held by handles survive, and
        // touching them no longer reaches this manager. Scheduled loads call into the manager:
        // the most derived manager finishes them first (ShutdownAll or WaitForAllLoads).
        virtual ~BaseResourceManager();
        BaseResourceManager(const BaseResourceManager&) = delete;
        BaseResourceManager& operator=(const BaseResourceManager&) = delete;

        // Creates the manager's built-in resources; called once after construction.
        virtual void Init() = 0;
        // Stops the loading pool (for every manager) and puts every resource into Shutdown.
        virtual void ShutdownAll();
        // Puts one resource into Shutdown: configuration kept, data dropped.
        virtual void ShutdownResource(const SharedResource& resource);
        // Makes the data of a configuration, on a loading thread. False marks the load Failed
        // (the data handed back is kept).
        virtual bool CreateData(const BaseResourceConfig& config, std::shared_ptr<BaseResourceData>& data) = 0;

        // The resource of the configuration's name, unchanged when it exists (nothing is touched
        // or scheduled); otherwise a new one, loading (or Expired when LazyLoad is set).
        SharedResource GetOrCreate(std::shared_ptr<const BaseResourceConfig> config);
        // Mode Replace or ReplaceIfDifferent: see ResourceCreateMode.
        SharedResource CreateResource(Utility::PooledString name, std::shared_ptr<const BaseResourceConfig> config,
                                      ResourceCreateMode mode);
        // Touches nothing.
        SharedResource FindResource(Utility::PooledString name);

        // Returns once the resource's scheduled load (if any) has finished; a load still queued
        // runs on the calling thread. Call without holding this manager's locks.
        void WaitForLoad(const SharedResource& resource);
        void WaitForAllLoads();

        // The per-frame sweep (main thread): drops the data of Loaded resources that allow
        // expiry, were not used for resource_expiration_time seconds and that nothing but the
        // resource references.
        void ExpireUnusedResources();
        // Touch of an Expired resource: schedules its reload.
        void UnexpireResource(const SharedResourceData& resource);
        // Schedules a new load with the resource's current configuration. Call with both locks held.
        void ReloadResource(const SharedResource& resource);
        // Reloads every completed resource, whatever its state.
        void ReloadAll();
        // Shuts the named resource down; with `forget` the name also leaves both tables.
        void UnloadResource(Utility::PooledString name, bool forget);
        // Shuts the named resource down and gives it `config` (of the same name) in place of its
        // own, without loading it: for a configuration that holds a device object which must be
        // let go now (the swap chain's buffer before a resize). The next Replace loads it again.
        // An unknown name changes nothing.
        void UnloadResource(Utility::PooledString name, std::shared_ptr<const BaseResourceConfig> config);

        // Scheduled loads of every manager (read without locking; may be stale by a few loads).
        static unsigned GetLoadingCount();
        // Every live manager in construction order (main thread).
        static const std::vector<BaseResourceManager*>& GetManagers();
        // Whether loads can be scheduled (false after the first ShutdownAll).
        static bool IsLoadingPoolRunning();

        // For code that walks the tables (texture preloading, level saving): take the locks in
        // this order and hold them while walking.
        Utility::RecursiveSpinLock& GetPendingLock() { return m_PendingLock; }
        Utility::RecursiveSpinLock& GetCompletedLock() { return m_CompletedLock; }
        const std::map<Utility::PooledString, std::shared_ptr<LoadingGroup>>& GetPending() const { return m_Pending; }
        const std::map<Utility::PooledString, SharedResource>& GetCompleted() const { return m_Completed; }

    protected:
        // The loading task, on a worker (or inline in WaitForLoad).
        Utility::ThreadPoolTaskResult AsyncFunc(std::shared_ptr<LoadingGroup> group,
                                                std::shared_ptr<const BaseResourceConfig> config);

    private:
        void ScheduleLoad(const std::shared_ptr<LoadingGroup>& group);
        void ApplyKeepRule(const std::shared_ptr<const BaseResourceConfig>& existing,
                           const BaseResourceConfig& incoming, const SharedResource& resource, LoadingGroup* group);
        void SetPending(Utility::PooledString name, std::shared_ptr<LoadingGroup> group);
        void ErasePending(Utility::PooledString name);
        void ClearPending();

        Utility::RecursiveSpinLock m_PendingLock;
        std::map<Utility::PooledString, std::shared_ptr<LoadingGroup>> m_Pending;
        Utility::RecursiveSpinLock m_CompletedLock;
        std::map<Utility::PooledString, SharedResource> m_Completed;

        // Size of m_Pending, readable without the lock.
        std::atomic<unsigned> m_PendingCount{0};
        // Resources the sweep found due but still held: reported once while that lasts.
        std::unordered_set<const SharedResourceData*> m_ReportedHeld;

        static std::vector<BaseResourceManager*> s_Managers;
        static std::optional<Utility::ThreadPool> s_LoadingPool;
    };
} // namespace Graphics
