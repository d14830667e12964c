/*
 * Implements the state shared by a resource's handles. Each change publishes a new immutable atom
 * through an atomic shared pointer; readers load it with acquire ordering, and release or acq_rel
 * stores pair with those loads. Every touch raises a last-used time taken from a replaceable
 * nanosecond clock, and touching an Expired atom hands the resource to its manager's
 * UnexpireResource. Reflection is also registered here for the load-state enum and for the base
 * configuration.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Resources/BaseResource.h"

#include "Graphics/Resources/BaseResourceManager.h"
#include "Platform/Win32/Win32.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

#include <ostream>

UTILITY_REFLECT_ENUM(Graphics::ResourceLoadState, "ResourceLoadState", "enum Graphics::ResourceLoadState",
                     {"Uninitialized", 0}, {"Waiting", 1}, {"Reloading", 2}, {"Loaded", 3}, {"Failed", 4},
                     {"Expired", 5}, {"Shutdown", 6})

UTILITY_REFLECT_CLASS(Graphics::BaseResourceConfig, "BaseResourceConfig", "class Graphics::BaseResourceConfig")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    UTILITY_REFLECT_MEMBER("Name", Name).Flags(Attributes::CommitOnEnter).Tooltip("Unique name for this resource.");
    // AllowExpiration and LazyLoad are marked Optional; Name is not.
    UTILITY_REFLECT_MEMBER("AllowExpiration", AllowExpiration)
        .Optional()
        .Tooltip("True if this resource should expire after not being used for <resource_expiration_time> seconds.");
    UTILITY_REFLECT_MEMBER("LazyLoad", LazyLoad)
        .Optional()
        .Tooltip("True if this resource should start out expired, otherwise loading is started upon instantiation.");
}

namespace Graphics
{
    const Utility::ReflectTypeInfo::ClassData& BaseResourceConfig::GetClassData() const
    {
        return Utility::GetClassData<BaseResourceConfig>();
    }

    namespace
    {
        std::int64_t PerformanceCounterNanoseconds()
        {
            std::int64_t count = 0, frequency = 1;
            Win32::QueryPerformanceCounter(&count);
            Win32::QueryPerformanceFrequency(&frequency);
            // The seconds and the remainder are scaled apart, so that count * 1e9 cannot overflow.
            // For example, count 25,000,000 at 10 MHz gives 2e9 + 5,000,000 * 1e9 / 1e7 = 2.5e9
            // ns.
            return count / frequency * 1'000'000'000 + count % frequency * 1'000'000'000 / frequency;
        }

        // Kept atomic so that SetClock and Now may run on different threads.
        std::atomic<BaseResource::SharedResourceData::Clock> s_Clock{&PerformanceCounterNanoseconds};

        using Atom = BaseResource::SharedResourceData::BaseAtom;
    } // namespace

    const char* ToString(ResourceLoadState state)
    {
        switch (state)
        {
        case ResourceLoadState::Uninitialized:
            return "Uninitialized";
        case ResourceLoadState::Waiting:
            return "Waiting";
        case ResourceLoadState::Reloading:
            return "Reloading";
        case ResourceLoadState::Loaded:
            return "Loaded";
        case ResourceLoadState::Failed:
            return "Failed";
        case ResourceLoadState::Expired:
            return "Expired";
        case ResourceLoadState::Shutdown:
            return "Shutdown";
        }
        // A value outside the enumerators falls through to "Unknown".
        return "Unknown";
    }

    ResourceSnapshot BaseResource::GetSnapshot() const
    {
        // An empty handle gives a default snapshot and touches nothing.
        if (!m_SharedData)
            return {};
        const SharedResourceData::AtomPtr atom = m_SharedData->GetAtom(true);
        return {atom->Config, atom->Data, atom->State};
    }

    std::int64_t BaseResource::SharedResourceData::Now() { return s_Clock.load()(); }

    void BaseResource::SharedResourceData::SetClock(Clock clock)
    {
        // A null clock restores the performance-counter clock.
        s_Clock.store(clock ? clock : &PerformanceCounterNanoseconds);
    }

    BaseResource::SharedResourceData::SharedResourceData(BaseResourceManager* manager,
                                                         std::shared_ptr<const BaseResourceConfig> config)
        : m_Manager(manager)
    {
        // SetAtom touches the resource, so a new resource starts out used now.
        SetAtom(std::move(config), nullptr, ResourceLoadState::Waiting);
    }

    BaseResource::SharedResourceData::SharedResourceData(BaseResourceManager* manager,
                                                         std::shared_ptr<const BaseResourceConfig> config,
                                                         std::shared_ptr<BaseResourceData> data)
        : m_Manager(manager)
    {
        // Null data makes the state Failed with no data; any data makes it Loaded.
        const ResourceLoadState state = data ? ResourceLoadState::Loaded : ResourceLoadState::Failed;
        SetAtom(std::move(config), std::move(data), state);
    }

    BaseResource::SharedResourceData::AtomPtr BaseResource::SharedResourceData::GetAtom(bool touch) const
    {
        if (touch)
            Touch();
        return m_Atom.load(std::memory_order_acquire);
    }

    BaseResource::SharedResourceData::AtomPtr
    BaseResource::SharedResourceData::StoreAtom(std::shared_ptr<const BaseResourceConfig> config,
                                                std::shared_ptr<BaseResourceData> data, ResourceLoadState state) const
    {
        // Each store builds a fresh const atom; a reader that already holds the old atom keeps it
        // alive and sees no change.
        auto atom = std::make_shared<const Atom>(Atom{std::move(config), std::move(data), state});
        m_Atom.store(atom, std::memory_order_release);
        return atom;
    }

    BaseResource::SharedResourceData::AtomPtr
    BaseResource::SharedResourceData::SetAtom(std::shared_ptr<const BaseResourceConfig> config,
                                              std::shared_ptr<BaseResourceData> data, ResourceLoadState state) const
    {
        AtomPtr atom = StoreAtom(std::move(config), std::move(data), state);
        // Touching an Expired atom would call UnexpireResource at once and undo the expiry, so
        // that state skips the touch.
        if (state != ResourceLoadState::Expired)
            Touch();
        return atom;
    }

    bool BaseResource::SharedResourceData::CompareExchangeAtom(AtomPtr expected, AtomPtr desired) const
    {
        // The swap happens only if the current atom is still the expected object; a failure leaves
        // the atom and the last-used time unchanged.
        if (!m_Atom.compare_exchange_strong(expected, std::move(desired), std::memory_order_acq_rel))
            return false;
        Touch();
        return true;
    }

    void BaseResource::SharedResourceData::Touch() const
    {
        const AtomPtr atom = m_Atom.load(std::memory_order_acquire);
        // Reading the atom first lets an expired resource be handed back to its manager; after
        // DetachManager the time is still updated.
        if (atom && atom->State == ResourceLoadState::Expired)
            if (BaseResourceManager* manager = GetManager())
                manager->UnexpireResource(*this);

        const std::int64_t now = Now();
        std::int64_t last = m_LastUsed.load(std::memory_order_relaxed);
        // A failed compare-exchange reloads last, so the loop ends once the stored time is at
        // least now. An older now never lowers the stored time.
        while (last < now && !m_LastUsed.compare_exchange_weak(last, now, std::memory_order_acq_rel))
        {
        }
    }

    Utility::PooledString BaseResource::SharedResourceData::GetName() const
    {
        const AtomPtr atom = m_Atom.load(std::memory_order_acquire);
        // The name is returned by copy, so a later swap of the atom cannot invalidate it.
        if (atom && atom->Config)
            return atom->Config->Name;
        Utility::LogError() << "Graphics::BaseResource::SharedResourceData::GetName"
                            << "(): " << (atom ? "config" : "atom") << " was null" << std::endl;
        // When there is no atom or no configuration, this fixed string is returned after the error
        // has been logged.
        static const Utility::PooledString inopportune(
            "Graphics::BaseResource::SharedResourceData::GetName() was called at a very inopportune time");
        return inopportune;
    }
} // namespace Graphics
