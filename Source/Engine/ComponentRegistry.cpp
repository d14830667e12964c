/*
 * Keeps the component-type records in a function-local static vector, plus a second static vector
 * of pointers into it sorted by update order. Registration appends a record and then rebuilds the
 * pointer list, because appending can move every record. Dispatch walks that sorted list. The ids
 * handed out are indices into the record vector, so the records must stay in registration order.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/ComponentRegistry.h"

#include "Engine/Event.h"
#include "Engine/PlacementWatch.h"

#include <algorithm>

namespace Engine
{
    namespace
    {
        std::vector<ComponentTypeRecord>& Registry()
        {
            static std::vector<ComponentTypeRecord> registry;
            return registry;
        }

        std::vector<const ComponentTypeRecord*>& UpdateOrder()
        {
            static std::vector<const ComponentTypeRecord*> order;
            return order;
        }
    } // namespace

    std::string_view ComponentTypeRecord::QualifiedName() const
    {
        // Strips one leading kind word. For example, "struct Engine::Foo" gives "Engine::Foo",
        // while a name with neither prefix comes back unchanged.
        for (std::string_view kind : {"class ", "struct "})
            if (Name.starts_with(kind))
                return Name.substr(kind.size());
        return Name;
    }

    const std::vector<ComponentTypeRecord>& GetComponentRegistry() { return Registry(); }

    const std::vector<const ComponentTypeRecord*>& GetComponentUpdateOrder() { return UpdateOrder(); }

    std::uint64_t RegisterComponentType(const ComponentTypeRecord& record)
    {
        auto& registry = Registry();
        registry.push_back(record);

        // Rebuilt from scratch: the append may have moved every record.
        auto& order = UpdateOrder();
        order.clear();
        for (const ComponentTypeRecord& r : registry)
            order.push_back(&r);
        // A stable sort is used so that records with equal UpdateOrder keep their registration
        // order, which the header promises.
        std::stable_sort(order.begin(), order.end(),
                         [](const ComponentTypeRecord* a, const ComponentTypeRecord* b)
                         { return a->UpdateOrder < b->UpdateOrder; });
        // The id is the index of the record just appended, so the first registration returns 0.
        return registry.size() - 1;
    }

    void DispatchToComponentTypes(const Event& event)
    {
        // The watch scope lasts for the whole loop over the sorted records.
        const PlacementWatch::Scope watch;
        const auto& order = UpdateOrder();
        const std::size_t count = order.size();
        for (std::size_t i = 0; i < count; ++i)
            order[i]->Dispatch(event);
    }
} // namespace Engine
