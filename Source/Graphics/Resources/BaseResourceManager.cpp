/*
 * Implements the manager's life cycle of a resource: configurations become shared resources, and
 * the data for each is made on a loading pool that every manager shares. Each manager keeps two
 * tables, scheduled loads and all other known resources, guarded by recursive spin locks that are
 * taken pending first. A load is scheduled with the atom it expects to replace. It makes its data
 * without locks, then publishes under both locks by compare-exchange unless it was cancelled. The
 * main thread's sweep expires idle data, and a touch of an Expired resource comes back through
 * UnexpireResource to schedule a reload.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Resources/BaseResourceManager.h"

#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

// Sections: console names; construction and the loading pool; creation (GetOrCreate,
// CreateResource, the keep rule); the loading task and waiting; expiry, reloading, unloading
// and shut-down.

namespace Graphics
{
    namespace
    {
        // Read by AsyncFunc after the data is made and before the locks are taken, so a delay
        // lengthens the time a load stays pending without blocking other operations.
        Utility::ConVar resource_load_delay("resource_load_delay", "0",
                                            "Extra seconds to sleep on resource loading threads.");
        // ExpireUnusedResources scales this by 1e9 into the units of Now() and GetLastUsed(); the
        // default 10 becomes 10,000,000,000.
        Utility::ConVar resource_expiration_time("resource_expiration_time", "10",
                                                 "Seconds before unused resources are unloaded.");
        // Any nonzero integer makes the sweep log each resource it expires, with its reference
        // counts.
        Utility::ConVar resource_show_expirations("resource_show_expirations", "0", "Print expirations to console.");
        Utility::ConCommand resource_reload_all("resource_reload_all",
                                                Utility::ConCommand::NoArgsHandler(
                                                    []
                                                    {
                                                        // Reloads only what each manager has in m_Completed;
                                                        // loads already scheduled are left as they are.
                                                        for (BaseResourceManager* manager :
                                                             BaseResourceManager::GetManagers())
                                                            manager->ReloadAll();
                                                    }),
                                                "Reloads/recreates all graphical resources.");

        using Lock = std::lock_guard<Utility::RecursiveSpinLock>;

        // Treats every value up to Failed as a named result; any larger value prints as UNKNOWN
        // followed by its number instead of going through ToString.
        std::string ResultText(Utility::ThreadPoolTaskResult result)
        {
            const auto value = unsigned(result);
            if (value <= unsigned(Utility::ThreadPoolTaskResult::Failed))
                return Utility::ToString(result);
            return "UNKNOWN(" + std::to_string(value) + ")";
        }
    } // namespace

    // Plain vector with no lock: the constructor and destructor assert they run on the main thread
    // to keep it consistent.
    std::vector<BaseResourceManager*> BaseResourceManager::s_Managers;
    // Empty until the first manager is constructed and again after ShutdownAll; ScheduleLoad and
    // WaitForLoad check it before use.
    std::optional<Utility::ThreadPool> BaseResourceManager::s_LoadingPool;

    // ---- Construction and the loading pool ---------------------------------------------------

    BaseResourceManager::BaseResourceManager()
    {
        // s_Managers is unguarded, so registration must stay on one thread.
        RC_ASSERT_MAIN_THREAD("Graphics::BaseResourceManager::BaseResourceManager");
        s_Managers.push_back(this);
        // A manager constructed while the optional is empty starts the pool.
        if (!s_LoadingPool)
            s_LoadingPool.emplace("BaseResourceManager", true, 0);
    }

    BaseResourceManager::~BaseResourceManager()
    {
        // Same thread rule as the constructor, for the same vector.
        RC_ASSERT_MAIN_THREAD("Graphics::BaseResourceManager::~BaseResourceManager");
        std::erase(s_Managers, this);
        // Taken pending first, matching every other method, so no thread can hold completed while
        // waiting for pending.
        Lock pending(m_PendingLock);
        // A scheduled load would call into this manager after it is gone.
        RC_ASSERT(m_Pending.empty() || !s_LoadingPool,
                  "a resource manager was destroyed with loads scheduled: call ShutdownAll or WaitForAllLoads first");
        Lock completed(m_CompletedLock);
        // A load that still runs finds its group cancelled and publishes nothing; detaching stops
        // handles that outlive the manager from calling back into it.
        for (const auto& [name, group] : m_Pending)
        {
            group->Cancelled = true;
            group->Resource->DetachManager();
        }
        for (const auto& [name, resource] : m_Completed)
            resource->DetachManager();
        ClearPending();
        m_Completed.clear();
    }

    unsigned BaseResourceManager::GetLoadingCount()
    {
        // Relaxed loads of each manager's counter with no lock, so the sum can lag a load that has
        // just been scheduled or published.
        unsigned count = 0;
        for (const BaseResourceManager* manager : s_Managers)
            count += manager->m_PendingCount.load(std::memory_order_relaxed);
        return count;
    }

    const std::vector<BaseResourceManager*>& BaseResourceManager::GetManagers() { return s_Managers; }

    bool BaseResourceManager::IsLoadingPoolRunning() { return s_LoadingPool.has_value(); }

    void BaseResourceManager::SetPending(Utility::PooledString name, std::shared_ptr<LoadingGroup> group)
    {
        // Overwrites any group already under the name; callers hold m_PendingLock, and the counter
        // is stored from the map size so lock-free readers see the new size.
        m_Pending[name] = std::move(group);
        m_PendingCount.store(unsigned(m_Pending.size()), std::memory_order_relaxed);
    }

    void BaseResourceManager::ErasePending(Utility::PooledString name)
    {
        m_Pending.erase(name);
        m_PendingCount.store(unsigned(m_Pending.size()), std::memory_order_relaxed);
    }

    void BaseResourceManager::ClearPending()
    {
        m_Pending.clear();
        m_PendingCount.store(0, std::memory_order_relaxed);
    }

    void BaseResourceManager::ScheduleLoad(const std::shared_ptr<LoadingGroup>& group)
    {
        // After ShutdownAll no loads can be queued: the error is logged, then the assertion fires.
        if (!s_LoadingPool)
        {
            Utility::LogError() << "Graphics::BaseResourceManager::ScheduleLoad(): cannot load "
                                << group->Config->Name.Str() << " after the loading pool has been shut down"
                                << std::endl;
            RC_ASSERT(s_LoadingPool, "resources load only until the first ShutdownAll: create lazily or earlier");
        }
        // The task gets the configuration now: the group's fields are only read under the locks.
        // Both are moved into the task's call, so they are released when the load returns rather
        // than when the pool gets round to destroying the callable.
        group->TaskId = s_LoadingPool->AddTask([this, group, config = group->Config]() mutable
                                               { return AsyncFunc(std::move(group), std::move(config)); });
    }

    // ---- Creation ------------------------------------------------------------------------------

    BaseResourceManager::SharedResource
    BaseResourceManager::GetOrCreate(std::shared_ptr<const BaseResourceConfig> config)
    {
        // Copied before locking because config may be shared with other threads.
        const Utility::PooledString name = config->Name;
        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        // An existing resource is returned even if its configuration differs; nothing is compared,
        // touched or scheduled.
        if (SharedResource existing = FindResource(name))
            return existing;

        auto group = std::make_shared<LoadingGroup>();
        group->Config = config;
        group->Resource = std::make_shared<const SharedResourceData>(this, config);
        // A lazy resource starts Expired with no data, so its first touch reaches UnexpireResource
        // and schedules the load.
        if (config->LazyLoad)
            group->Resource->SetAtom(config, nullptr, ResourceLoadState::Expired);
        // Kept as the expected value of AsyncFunc's compare-exchange; any later replacement of the
        // resource's atom makes that swap fail.
        group->Atom = group->Resource->GetAtom(false);

        if (config->LazyLoad)
        {
            m_Completed[name] = group->Resource;
        }
        else
        {
            // The task may start immediately, but it blocks on the pending lock held here until
            // SetPending has registered the group.
            ScheduleLoad(group);
            SetPending(name, group);
        }
        return group->Resource;
    }

    BaseResourceManager::SharedResource
    BaseResourceManager::CreateResource(Utility::PooledString name, std::shared_ptr<const BaseResourceConfig> config,
                                        ResourceCreateMode mode)
    {
        Lock pending(m_PendingLock);
        // Deferred: a name is in at most one table, so completed is only searched when the name is
        // not pending.
        std::unique_lock<Utility::RecursiveSpinLock> completed(m_CompletedLock, std::defer_lock);
        std::shared_ptr<LoadingGroup> group;
        auto makeGroup = [&config]
        {
            auto made = std::make_shared<LoadingGroup>();
            made->Config = config;
            return made;
        };

        if (auto it = m_Pending.find(name); it != m_Pending.end())
        {
            const std::shared_ptr<LoadingGroup> old = it->second;
            // Any mode other than ReplaceIfDifferent, or an unequal configuration, replaces the
            // load.
            if (mode == ResourceCreateMode::ReplaceIfDifferent && config->Equals(*old->Atom->Config))
            {
                // An equal configuration keeps the scheduled load; only the flags move into it.
                ApplyKeepRule(old->Atom->Config, *config, old->Resource, old.get());
                return old->Resource;
            }
            group = makeGroup();
            // The old task still runs but publishes nothing; the new group takes over the same
            // resource object, so existing handles see the new load.
            old->Cancelled = true;
            group->Resource = old->Resource;
            group->Atom = old->Atom;
        }

        if (!group)
        {
            completed.lock();
            if (auto it = m_Completed.find(name); it != m_Completed.end())
            {
                const AtomPtr atom = it->second->GetAtom(false);
                if (mode == ResourceCreateMode::ReplaceIfDifferent && config->Equals(*atom->Config))
                {
                    SharedResource kept = it->second;
                    ApplyKeepRule(atom->Config, *config, kept, nullptr);
                    return kept;
                }
                group = makeGroup();
                group->Resource = it->second;
                // Removed here because the resource is about to be registered as pending, keeping
                // a name in one table.
                m_Completed.erase(it);
            }
        }

        // Drops the superseded group, if any, before the new one is stored, so the counter stays
        // equal to the map size.
        ErasePending(name);
        if (!group)
            group = makeGroup();
        SetPending(config->Name, group);

        if (group->Resource)
        {
            // Existing handles keep the same SharedResourceData and see the new configuration,
            // with no data, as soon as this atom is installed; the atom is also the new expected
            // value for publishing.
            group->Atom = group->Resource->SetAtom(
                config, nullptr, config->LazyLoad ? ResourceLoadState::Expired : ResourceLoadState::Reloading);
        }
        else
        {
            group->Resource = std::make_shared<const SharedResourceData>(this, config);
            if (config->LazyLoad)
                group->Resource->SetAtom(config, nullptr, ResourceLoadState::Expired);
            group->Atom = group->Resource->GetAtom(false);
        }

        // Example: Replace of a Loaded "X" with a lazy configuration leaves "X" Expired in
        // m_Completed, with nothing pending and no data until the next touch.
        if (config->LazyLoad)
        {
            if (!completed.owns_lock())
                completed.lock();
            m_Completed[name] = group->Resource;
            ErasePending(name);
        }
        else
        {
            // Example: Replace of a completed "X" with a non-lazy configuration leaves it pending
            // as Reloading; AsyncFunc later swaps in the Loaded atom and returns "X" to
            // m_Completed.
            ScheduleLoad(group);
        }
        return group->Resource;
    }

    // The keep rule: an equal configuration keeps the resource; only its AllowExpiration and
    // LazyLoad are taken over. Loader threads read shared configurations without locks, so the
    // changed flags go into a copy that is published in a new atom (same data and state) instead
    // of being written in place. Called with both locks held, so no load publishes meanwhile.
    void BaseResourceManager::ApplyKeepRule(const std::shared_ptr<const BaseResourceConfig>& existing,
                                            const BaseResourceConfig& incoming, const SharedResource& resource,
                                            LoadingGroup* group)
    {
        if (existing->AllowExpiration != incoming.AllowExpiration || existing->LazyLoad != incoming.LazyLoad)
        {
            std::shared_ptr<BaseResourceConfig> changed = existing->CloneResourceConfig();
            changed->AllowExpiration = incoming.AllowExpiration;
            changed->LazyLoad = incoming.LazyLoad;
            const AtomPtr current = resource->GetAtom(false);
            const AtomPtr published = resource->StoreAtom(changed, current->Data, current->State);
            if (group)
            {
                // The pending load's compare-exchange expects this new atom; without it the load
                // would fail its swap.
                group->Atom = published;
                // AsyncFunc builds the published atom from group->Config, so the new flags survive
                // the load finishing.
                group->Config = std::move(changed);
            }
        }
        // A non-lazy request marks the resource as used again, pushing back its expiry.
        if (!incoming.LazyLoad)
            resource->Touch();
    }

    BaseResourceManager::SharedResource BaseResourceManager::FindResource(Utility::PooledString name)
    {
        // Locks are recursive, so callers that already hold both can use this lookup.
        Lock pending(m_PendingLock);
        if (auto it = m_Pending.find(name); it != m_Pending.end())
            return it->second->Resource;
        Lock completed(m_CompletedLock);
        if (auto it = m_Completed.find(name); it != m_Completed.end())
            return it->second;
        return nullptr;
    }

    // ---- The loading task and waiting ------------------------------------------------------

    Utility::ThreadPoolTaskResult BaseResourceManager::AsyncFunc(std::shared_ptr<LoadingGroup> group,
                                                                 std::shared_ptr<const BaseResourceConfig> config)
    {
        // No lock while the data is made.
        std::shared_ptr<BaseResourceData> data;
        bool created = false;
        try
        {
            // Runs with no lock held: the group may be cancelled or replaced meanwhile, which the
            // publication step below checks.
            created = CreateData(*config, data);
        }
        catch (const std::exception& e)
        {
            // A load that throws fails like any other, so its resource does not stay pending.
            Utility::LogError() << "Graphics::BaseResourceManager::AsyncFunc(): Exception while creating "
                                << config->Name.View() << ": " << e.what() << std::endl;
            // A throwing load fails like one that returns false.
            created = false;
        }
        // A failed load still publishes whatever data CreateData handed back, in state Failed.
        if (!created)
            Utility::LogError() << "Graphics::BaseResourceManager::AsyncFunc(): Failed to create resource data for "
                                << config->Name.View() << std::endl;

        if (const float delay = resource_load_delay.GetFloat(); delay > 0.0f)
        {
            Utility::LogWarn() << resource_load_delay.GetName() << ": Sleeping " << delay << " seconds during load of "
                               << std::quoted(config->Name.Str()) << std::endl;
            std::this_thread::sleep_for(std::chrono::duration<float>(delay));
        }

        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        // A cancelled group leaves both the resource and the tables to the operation that
        // superseded it.
        if (!group->Cancelled)
        {
            auto atom = std::make_shared<const SharedResourceData::BaseAtom>(SharedResourceData::BaseAtom{
                group->Config, std::move(data), created ? ResourceLoadState::Loaded : ResourceLoadState::Failed});
            const Utility::PooledString name = group->Config->Name;
            // Succeeds only if the resource still holds the atom installed when the load was
            // scheduled, or by the keep rule.
            if (group->Resource->CompareExchangeAtom(group->Atom, std::move(atom)))
            {
                // emplace never overwrites, so an entry already present under the name stays.
                m_Completed.emplace(name, group->Resource); // an entry already there stays
                // Only this group's own entry is removed; a newer group under the name stays
                // pending.
                if (auto it = m_Pending.find(name); it != m_Pending.end() && it->second == group)
                    ErasePending(name);
            }
            else
            {
                // The atom and the pending entry are left as they are; WaitForAllLoads waits on
                // such a group only once.
                Utility::LogWarn()
                    << "Graphics::BaseResourceManager::AsyncFunc(): Compare-and-swap failed on resource ("
                    << name.View() << ") that was not cancelled!" << std::endl;
            }
        }
        // Let go of the load's group and configuration while the locks are still held: whoever
        // takes them after the publication (a waiter that saw the load finish, a swap-chain
        // resize replacing the configuration that holds the chain's buffer) finds nothing of it
        // still held by this task, however long the task then waits for the processor.
        group.reset();
        config.reset();
        // Success is returned even when the data failed; the failure is recorded in the atom's
        // state.
        return Utility::ThreadPoolTaskResult::Success;
    }

    void BaseResourceManager::WaitForLoad(const SharedResource& resource)
    {
        // Touching first means an Expired resource gets its reload scheduled, so the atom read
        // next is Reloading and that new load is waited for.
        resource->Touch();
        const AtomPtr atom = resource->GetAtom(false);
        if (atom->State == ResourceLoadState::Loaded)
            return;

        std::int32_t taskId;
        {
            Lock pending(m_PendingLock);
            auto it = m_Pending.find(atom->Config->Name);
            if (it == m_Pending.end())
            {
                // With no scheduled load there is nothing to wait for; the resource is touched
                // again and the method returns.
                resource->Touch();
                return;
            }
            // Copied under the lock, which is then released: the task needs both locks to publish,
            // so waiting while holding them would deadlock.
            taskId = it->second->TaskId;
        }
        // Outside every lock: the task needs them to finish. Once the pool has stopped there is
        // nothing left to wait for.
        if (!s_LoadingPool)
            return;
        const Utility::ThreadPoolTaskResult result = s_LoadingPool->WaitForTask(taskId);
        if (result != Utility::ThreadPoolTaskResult::Success)
            Utility::LogError() << "Thread pool task failed ("
                                << "ThreadPool::ThreadPoolTaskResult::" << ResultText(result) << ") for resource "
                                << atom->Config->Name.View() << std::endl;
    }

    void BaseResourceManager::WaitForAllLoads()
    {
        // Each scheduled load is waited for once, so a load that never leaves the table (a
        // broken publication, a stopped pool) cannot keep this loop running.
        std::set<std::shared_ptr<LoadingGroup>> waited;
        // The loaders run at normal priority for the whole wait, not only during each task's.
        std::optional<Utility::ThreadPool::ForegroundScope> foreground;
        // The scope is only entered when something is pending and the pool exists.
        if (s_LoadingPool && m_PendingCount.load(std::memory_order_relaxed) != 0)
            foreground.emplace(*s_LoadingPool);
        // Example: with A and B pending, A is waited for and leaves; then B is waited for and the
        // count reaches 0. If A's swap fails, A stays pending, B is waited for, the next pass
        // finds no unwaited group, and the method returns.
        while (m_PendingCount.load(std::memory_order_relaxed) != 0)
        {
            SharedResource resource;
            {
                Lock pending(m_PendingLock);
                for (const auto& [name, group] : m_Pending)
                    if (waited.insert(group).second)
                    {
                        resource = group->Resource;
                        break;
                    }
            }
            if (!resource)
                return;
            WaitForLoad(resource);
        }
    }

    // ---- Expiry, reloading, unloading and shut-down ------------------------------------------

    void BaseResourceManager::ExpireUnusedResources()
    {
        RC_ASSERT_MAIN_THREAD("Graphics::BaseResourceManager::ExpireUnusedResources");
        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        // Converted from float each sweep, so a change to the console variable applies on the next
        // call.
        const auto expiry = std::int64_t(resource_expiration_time.GetFloat() * 1'000'000'000.0f);
        const std::int64_t now = SharedResourceData::Now();

        std::vector<SharedResource> candidates;
        std::unordered_set<const SharedResourceData*> held;
        for (const auto& [name, resource] : m_Completed)
        {
            const AtomPtr atom = resource->GetAtom(false);
            // Example: last used 3 seconds ago with a 10 second expiry gives 7e9 > 0, so the
            // resource is skipped.
            if (!atom->Config->AllowExpiration || atom->State != ResourceLoadState::Loaded ||
                resource->GetLastUsed() + expiry - now > 0)
                continue;
            // The atom itself holds one reference to each; a count above 1 means a task, a handle
            // or other code still holds the configuration or the data.
            const long configRefs = atom->Config.use_count();
            const long dataRefs = atom->Data.use_count();
            if (configRefs > 1 || dataRefs > 1)
            {
                // Reported once while it stays held, not on every sweep.
                held.insert(resource.get());
                // The held set is rebuilt on each sweep, so a resource that is released and later
                // held again is reported again.
                if (!m_ReportedHeld.contains(resource.get()))
                    Utility::LogInfo() << "Skipping expiration of " << std::quoted(name.Str()) << ": " << configRefs
                                       << " config refs, " << dataRefs << " data refs" << std::endl;
                continue;
            }
            candidates.push_back(resource);
        }
        m_ReportedHeld = std::move(held);

        // Resources that also belong to a scheduled load are not expired.
        for (const auto& [name, group] : m_Pending)
            std::erase(candidates, group->Resource);

        for (const SharedResource& resource : candidates)
        {
            const AtomPtr atom = resource->GetAtom(false);
            // Rechecked just before the store, because the resource's atom is read again here; a
            // missing configuration or data is also skipped.
            if (!atom->Config || !atom->Data || atom->Config.use_count() != 1 || atom->Data.use_count() != 1)
                continue;
            if (resource_show_expirations.GetInt() != 0)
                Utility::LogInfo() << "Expiring " << std::quoted(atom->Config->Name.Str()) << ": "
                                   << atom->Config.use_count() << " config refs, " << atom->Data.use_count()
                                   << " data refs" << std::endl;
            // The configuration is kept and the data dropped; the entry stays in m_Completed, so a
            // later touch finds it in UnexpireResource.
            resource->StoreAtom(atom->Config, nullptr, ResourceLoadState::Expired);
        }
    }

    void BaseResourceManager::UnexpireResource(const SharedResourceData& resource)
    {
        // Any thread can arrive here from a touch; the state check below runs under both locks, so
        // of two racing touches only one schedules a reload.
        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        const AtomPtr atom = resource.GetAtom(false);
        if (atom->State != ResourceLoadState::Expired)
            return; // another thread's touch got here first

        auto it = m_Completed.find(atom->Config->Name);
        // Falls back to a linear search by address when the name maps to no entry or to another
        // resource object.
        if (it == m_Completed.end() || it->second.get() != &resource)
            it = std::find_if(m_Completed.begin(), m_Completed.end(),
                              [&resource](const auto& entry) { return entry.second.get() == &resource; });
        if (it == m_Completed.end())
        {
            Utility::LogWarn() << "Graphics::BaseResourceManager::UnexpireResource"
                               << "(): Failed to find completed resource for " << std::quoted(atom->Config->Name.Str())
                               << std::endl;
            return;
        }
        const SharedResource shared = it->second;
        // Removed before ReloadResource makes it pending, keeping a name in one table.
        m_Completed.erase(it);
        ReloadResource(shared);
    }

    void BaseResourceManager::ReloadResource(const SharedResource& resource)
    {
        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        const AtomPtr atom = resource->GetAtom(false);
        // Callers remove the resource from m_Completed first; this method only adds the pending
        // entry.
        auto group = std::make_shared<LoadingGroup>();
        group->Config = atom->Config;
        group->Resource = resource;
        const Utility::PooledString name = atom->Config->Name;
        // A load already scheduled for the name is superseded.
        if (auto it = m_Pending.find(name); it != m_Pending.end())
            it->second->Cancelled = true;
        // Installed before scheduling, so the group's expected atom is the one the task will
        // replace.
        group->Atom = resource->SetAtom(atom->Config, nullptr, ResourceLoadState::Reloading);
        SetPending(name, group);
        ScheduleLoad(group);
    }

    void BaseResourceManager::ReloadAll()
    {
        RC_ASSERT_MAIN_THREAD("Graphics::BaseResourceManager::ReloadAll");
        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        // The moved-from map is cleared explicitly so it is empty before the loop.
        const auto resources = std::move(m_Completed);
        m_Completed.clear();
        // Every entry is reloaded whatever its state: Expired, Failed, Shutdown and lazy resources
        // get a load too.
        for (const auto& [name, resource] : resources)
            ReloadResource(resource);
    }

    void BaseResourceManager::UnloadResource(Utility::PooledString name, bool forget)
    {
        RC_ASSERT_MAIN_THREAD("Graphics::BaseResourceManager::UnloadResource");
        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        if (auto it = m_Completed.find(name); it != m_Completed.end())
        {
            // A completed resource stays in m_Completed, in Shutdown, unless it is forgotten
            // below.
            ShutdownResource(it->second);
        }
        else if (auto group = m_Pending.find(name); group != m_Pending.end())
        {
            // The running load is cancelled, and the resource moves to m_Completed so its name
            // stays known.
            group->second->Cancelled = true;
            ShutdownResource(group->second->Resource);
            m_Completed[name] = group->second->Resource;
            ErasePending(name);
        }
        if (forget)
        {
            // Removes the name from both tables; handles keep the resource object but the manager
            // no longer knows it.
            ErasePending(name);
            m_Completed.erase(name);
        }
    }

    void BaseResourceManager::UnloadResource(Utility::PooledString name,
                                             std::shared_ptr<const BaseResourceConfig> config)
    {
        RC_ASSERT(config && config->Name == name,
                  "Graphics::BaseResourceManager::UnloadResource: the new configuration must have the resource's name");
        Lock pending(m_PendingLock);
        Lock completed(m_CompletedLock);
        // Recursive locks allow the nested call; a pending resource ends up in m_Completed, so the
        // lookup below finds it.
        UnloadResource(name, false);
        if (auto it = m_Completed.find(name); it != m_Completed.end())
            it->second->SetAtom(std::move(config), nullptr, ResourceLoadState::Shutdown);
    }

    void BaseResourceManager::ShutdownResource(const SharedResource& resource)
    {
        // No lock is taken here; callers hold the locks.
        const AtomPtr atom = resource->GetAtom(false);
        // Replaces the atom with one that keeps the configuration and has no data.
        resource->SetAtom(atom->Config, nullptr, ResourceLoadState::Shutdown);
    }

    void BaseResourceManager::ShutdownAll()
    {
        RC_ASSERT_MAIN_THREAD("Graphics::BaseResourceManager::ShutdownAll");
        // Before any lock: a load still running can finish and publish first. Queued loads are dropped.
        s_LoadingPool.reset();

        Lock pending(m_PendingLock);
        for (const auto& [name, group] : m_Pending)
        {
            // The group is marked cancelled and its resource shut down before the pending table is
            // cleared.
            group->Cancelled = true;
            ShutdownResource(group->Resource);
        }
        ClearPending();
        Lock completed(m_CompletedLock);
        for (const auto& [name, resource] : m_Completed)
            ShutdownResource(resource);
        // Resources are not detached here; handles keep them in Shutdown after the table forgets
        // them.
        m_Completed.clear();
        m_ReportedHeld.clear();
    }
} // namespace Graphics
