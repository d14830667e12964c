#pragma once
// Engine::IDeathActions: where a Health sends the on-death actions its data names ("Load Level",
// "Stun" ...). The game's own table of actions (Engine::DeadBehaviors) serves them until another
// runner is installed with SetDeathActions, as tests do to watch the calls. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{
    class IDeathActions
    {
    public:
        virtual ~IDeathActions() = default;
        // Runs the action of that name for the dying object; a name no action has runs nothing.
        virtual void Run(const std::string& name, const std::string& data, std::uint64_t object) = 0;
    };

    // Installs the runner (not owned; it must outlive its use); nullptr puts the game's table back.
    void SetDeathActions(IDeathActions* actions);
    // True when the game's table has an action of that name (what a level's data may name).
    bool IsDeathAction(std::string_view name);
    // Runs the action through the installed runner.
    void RunDeathAction(const std::string& name, const std::string& data, std::uint64_t object);
} // namespace Engine
