#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/UI/ImageToggler.h"

#include "Engine/EngineEvents.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::UI::ImageToggler, "ImageToggler", "class Engine::UI::ImageToggler")
{
    UTILITY_REFLECT_MEMBER("Keyboard Image Path", KeyboardImagePath)
        .Tooltip("UI Path to keyboard-relatedimage child of this component.");
    UTILITY_REFLECT_MEMBER("Controller Image Path", ControllerImagePath)
        .Tooltip("UI Path to controller-relatedimage child of this component.");
}

namespace Engine::UI
{
    ImageToggler::ImageToggler(std::string keyboardImagePath, std::string controllerImagePath)
        : KeyboardImagePath{std::move(keyboardImagePath)}, ControllerImagePath{std::move(controllerImagePath)}
    {
        AddEventHandler(Events::Init, [](ImageToggler& toggler, const Event&) { toggler.OnInit(); });
        AddEventHandler(Events::LogicUpdate, [](ImageToggler& toggler, const Event&) { toggler.OnLogicUpdate(); });
    }

    void ImageToggler::OnInit()
    {
        // KeyboardShown from the input service's using-controller flag, then the toggle step.
    }

    void ImageToggler::OnLogicUpdate()
    {
        // The toggle step: both paths resolved to Images, ShouldDraw swapped on a device change.
    }
} // namespace Engine::UI

template class Engine::ComponentPool<Engine::UI::ImageToggler>;
