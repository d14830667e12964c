#pragma once
// Engine systems (debug drawing, lighting, rendering, scores, telemetry): one instance per
// system class, which joins the process-wide system list when it is constructed and leaves it
// when it is destroyed. The engine's own five take the list's first places by their SystemOrder,
// whatever order their units happen to initialise in; any other system follows them in
// construction order. Main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine
{
    struct Event;

    // The fixed places of the engine's systems in the list; events reach them in this order.
    enum class SystemOrder : std::int32_t
    {
        DebugDraw = 0,
        Lighting = 1,
        Rendering = 2,
        ScoreTracker = 3,
        Telemetry = 4,
        // Systems outside the engine's own (tools, tests): after the five, as constructed.
        Unordered = 1000,
    };

    class ISystem
    {
    public:
        virtual ~ISystem();
        virtual void Init() = 0;
        virtual void Shutdown() = 0;
        // The level at this path finished loading / is about to end.
        virtual void OnLevelLoad(std::string_view levelPath) = 0;
        virtual void OnLevelUnload(std::string_view levelPath) = 0;
        // Sees every dispatched event before any system is asked to handle it.
        virtual void OnEvent(const Event& event) = 0;
        // 1 consumes the event: game objects and component types then do not see it.
        virtual std::int32_t HandleEvent(const Event& event) = 0;

        ISystem(const ISystem&) = delete;
        ISystem& operator=(const ISystem&) = delete;

    protected:
        explicit ISystem(SystemOrder order = SystemOrder::Unordered);

    private:
        SystemOrder m_Order;
    };

    // Base of every system class T (T derives from BaseSystem<T>).
    template <class T> class BaseSystem : public ISystem
    {
    protected:
        BaseSystem() = default;
        explicit BaseSystem(SystemOrder order) : ISystem(order) {}
    };

    // Every live system, by SystemOrder and then in construction order.
    std::vector<ISystem*>& GetSystems();
} // namespace Engine
