/*
 * Runs intro and menu flow on each logic update. With IntroBypass set, it puts the "Menu"
 * parameter at 0 and skips to the level's NextLevel setting on a mouse press. Otherwise it sets
 * the parameter to 1 in the main menu, or loads the keyboard tutorial when the space bar is
 * released.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/ClickCheck.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelRequests.h"
#include "Game/Level/LevelSettings.h"
#include "Input/Input.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::ClickCheck, "Engine::ClickCheck", "class Engine::ClickCheck")
{
    // "Intro Bypass" is the name under which the flag is reflected.
    UTILITY_REFLECT_MEMBER("Intro Bypass", IntroBypass);
}

namespace Engine
{
    ClickCheck::ClickCheck()
    {
        AddEventHandler(Events::LogicUpdate, [](ClickCheck& check, const Event&) { check.OnLogicUpdate(); });
    }

    void ClickCheck::OnLogicUpdate()
    {
        // In bypass mode the parameter is written every frame before the mouse is checked.
        if (IntroBypass)
            AudioEngine::SetEventParameter("Menu", "Parameter 1", 0.0f);
        else
        {
            const std::string level = Serialization::CurrentLevelPath().string();
            // The path is compared in both separator forms because string() keeps the platform's
            // native separators.
            if (level == "levels/mainmenu.json" || level == "levels\\mainmenu.json")
            {
                AudioEngine::SetEventParameter("Menu", "Parameter 1", 1.0f);
                // In the main menu the space bar is never checked.
                return;
            }
            // The tutorial loads when the key is released, not when it is pressed, and it goes
            // through LoadLevel directly instead of the load queue.
            if (Input::IsKeyReleased(Input::ComputerKey::Space))
                Serialization::LoadLevel("levels/Level_HowTo_Keyboard.json");
            return;
        }
        // Either button going down this frame skips once; the name is a file under "levels/".
        const Input::ButtonStateTable& mouse = Input::GetMouseTable();
        // A button with no entry in the table counts as not pressed; only the Press status counts,
        // so a button held since an earlier frame does not trigger again.
        const auto pressed = [&](Input::MouseButton button)
        {
            const auto state = mouse.find(static_cast<std::int32_t>(button));
            return state != mouse.end() && state->second == static_cast<std::uint8_t>(Input::Status::Press);
        };
        // The second argument names this caller to the load request.
        if (pressed(Input::MouseButton::Left) || pressed(Input::MouseButton::Right))
            Serialization::QueueLevelLoad(Serialization::CurrentLevelSettings().Get("NextLevel"),
                                          "Engine::ClickCheck::Update");
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ClickCheck>;
