#pragma once
// Resources: graphics assets made from a named configuration by a resource manager on the
// loading threads (textures, render targets, optimized meshes). Code holds a small
// reference-counted handle (BaseResource / Resource<Config,Data>); all handles of one resource
// share one SharedResourceData whose current state is one immutable BaseAtom {configuration,
// data, load state}. Every change builds a new atom and swaps it in whole, so readers on any
// thread see a configuration, data and state that belong together without taking a lock.
//
// Taking a snapshot marks the resource used now; that time drives expiry, and touching an
// expired resource asks its manager to load it again.
#include "Utility/PooledString.h"
#include "Utility/ReflectTypeInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Graphics
{
    class BaseResourceManager;

    enum class ResourceLoadState : std::uint8_t
    {
        Uninitialized = 0, // only in the snapshot of an empty handle
        Waiting = 1,       // a new resource whose first load is scheduled
        Reloading = 2,     // a load is scheduled again (reload, end of expiry, replaced configuration)
        Loaded = 3,        // data created
        Failed = 4,        // creation failed; the data is whatever the manager handed back
        Expired = 5,       // no data; loads again when touched
        Shutdown = 6,      // no data; stays so until reloaded or replaced
    };

    const char* ToString(ResourceLoadState state);

    // Base of every resource configuration. Shared as a pointer to a constant object: once a
    // manager holds it, nobody changes it (a changed copy is published instead).
    class BaseResourceConfig
    {
    public:
        // The object's own address, for the reflection code.
        virtual void* GetReflectedObject() { return this; }
        // The reflected class description of the object's dynamic type.
        virtual const Utility::ReflectTypeInfo::ClassData& GetClassData() const;
        virtual ~BaseResourceConfig() = default;
        // True when both names are the same pooled string. Derived configurations compare more.
        virtual bool Equals(const BaseResourceConfig& other) const { return Name == other.Name; }
        // A copy of the same dynamic type. The manager publishes a copy when it must change the
        // flags of a configuration that is already shared.
        virtual std::shared_ptr<BaseResourceConfig> CloneResourceConfig() const
        {
            return std::make_shared<BaseResourceConfig>(*this);
        }

        bool AllowExpiration = false; // expire after resource_expiration_time seconds unused
        bool LazyLoad = false;        // start out expired; load on first touch
        Utility::PooledString Name;   // unique; the key of the manager's tables
    };

    // Base of every resource's loaded data.
    class BaseResourceData
    {
    public:
        virtual ~BaseResourceData() = default;
    };

    struct ResourceSnapshot
    {
        std::shared_ptr<const BaseResourceConfig> Config;
        std::shared_ptr<BaseResourceData> Data;
        ResourceLoadState State = ResourceLoadState::Uninitialized;
    };

    // The handle. Copying shares the resource, moving transfers it, destroying drops one reference.
    class BaseResource
    {
    public:
        class SharedResourceData;
        using SharedResource = std::shared_ptr<const SharedResourceData>;

        BaseResource() = default;
        explicit BaseResource(SharedResource shared) : m_SharedData(std::move(shared)) {}
        virtual ~BaseResource() = default;
        BaseResource(const BaseResource&) = default;
        BaseResource(BaseResource&&) noexcept = default;
        BaseResource& operator=(const BaseResource&) = default;
        BaseResource& operator=(BaseResource&&) noexcept = default;

        // Touches the resource (an expired one starts loading) and copies its current atom.
        // An empty handle gives {no configuration, no data, Uninitialized} and touches nothing.
        ResourceSnapshot GetSnapshot() const;

        const SharedResource& GetSharedData() const { return m_SharedData; }
        bool IsEmpty() const { return !m_SharedData; }
        friend bool operator==(const BaseResource& a, const BaseResource& b)
        {
            return a.m_SharedData == b.m_SharedData;
        }

    protected:
        SharedResource m_SharedData;
    };

    // The state shared by all handles of one resource, its manager's tables and scheduled loads.
    // Every member is safe to use from any thread.
    class BaseResource::SharedResourceData
    {
    public:
        struct BaseAtom
        {
            std::shared_ptr<const BaseResourceConfig> Config;
            std::shared_ptr<BaseResourceData> Data; // empty unless Loaded or Failed
            ResourceLoadState State = ResourceLoadState::Uninitialized;
        };
        using AtomPtr = std::shared_ptr<const BaseAtom>;

        // A new resource of `manager`: {config, no data, Waiting}, used now.
        SharedResourceData(BaseResourceManager* manager, std::shared_ptr<const BaseResourceConfig> config);
        // An already loaded resource outside the manager's tables: Loaded, or Failed without data.
        SharedResourceData(BaseResourceManager* manager, std::shared_ptr<const BaseResourceConfig> config,
                           std::shared_ptr<BaseResourceData> data);
        SharedResourceData(const SharedResourceData&) = delete;
        SharedResourceData& operator=(const SharedResourceData&) = delete;

        // The current atom; with `touch` the resource is touched first.
        AtomPtr GetAtom(bool touch) const;
        // Stores a new atom whatever was there; touches unless the state is Expired.
        AtomPtr SetAtom(std::shared_ptr<const BaseResourceConfig> config, std::shared_ptr<BaseResourceData> data,
                        ResourceLoadState state) const;
        // Stores a new atom without touching (the expiry sweep, republished flags).
        AtomPtr StoreAtom(std::shared_ptr<const BaseResourceConfig> config, std::shared_ptr<BaseResourceData> data,
                          ResourceLoadState state) const;
        // Replaces the atom only when it is still `expected` (same object); touches on success.
        bool CompareExchangeAtom(AtomPtr expected, AtomPtr desired) const;

        // Marks the resource used now (the time only rises). An Expired resource is handed to its
        // manager's UnexpireResource, which schedules the reload under the manager's locks.
        void Touch() const;

        // The current configuration's name (by value: the atom may be swapped meanwhile).
        Utility::PooledString GetName() const;
        // Steady-clock nanoseconds of the last use.
        std::int64_t GetLastUsed() const { return m_LastUsed.load(std::memory_order_acquire); }
        BaseResourceManager* GetManager() const { return m_Manager.load(std::memory_order_acquire); }

        // Called by a manager that goes away while handles still hold its resources: touching
        // them no longer calls into it.
        void DetachManager() const { m_Manager.store(nullptr, std::memory_order_release); }

        // The steady clock in nanoseconds. Tests may replace it; null restores the default.
        using Clock = std::int64_t (*)();
        static std::int64_t Now();
        static void SetClock(Clock clock);

    private:
        mutable std::atomic<AtomPtr> m_Atom;
        mutable std::atomic<std::int64_t> m_LastUsed{0};
        mutable std::atomic<BaseResourceManager*> m_Manager;
    };

    // A typed handle: Config and Data are read as the resource kind's own types.
    template <typename ConfigT, typename DataT> class Resource : public BaseResource
    {
    public:
        struct Snapshot
        {
            std::shared_ptr<const ConfigT> Config;
            std::shared_ptr<DataT> Data;
            ResourceLoadState State = ResourceLoadState::Uninitialized;
        };

        using BaseResource::BaseResource;

        Snapshot GetTypedSnapshot() const
        {
            ResourceSnapshot snapshot = GetSnapshot();
            return {std::static_pointer_cast<const ConfigT>(std::move(snapshot.Config)),
                    std::static_pointer_cast<DataT>(std::move(snapshot.Data)), snapshot.State};
        }
    };
} // namespace Graphics

UTILITY_REFLECT_DECLARE(Graphics::ResourceLoadState)
UTILITY_REFLECT_DECLARE(Graphics::BaseResourceConfig)
