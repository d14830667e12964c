/*
 * Keeps one of two Image elements of the owner's UI tree drawn, following whether the player is on
 * a controller. The constructor hooks Init and LogicUpdate. OnInit sets KeyboardShown to the
 * opposite state and runs one update. Every update resolves both UI paths afresh, then flips
 * ShouldDraw on the pair only when the input device differs from the recorded state.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/ImageToggler.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Game/UI/Image.h"
#include "Game/UI/UIComponent.h"
#include "Input/Input.h"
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
        // The opposite of the wanted state, so the first toggle step sets both images.
        KeyboardShown = Input::UsingController;
        OnLogicUpdate();
    }

    void ImageToggler::OnLogicUpdate()
    {
        // Any missing link ends the update with both images left as they are, and the next update
        // tries again: an owner that is gone, no UIComponent, or a path that does not resolve to
        // an Image.
        if (!GameObjectExists(GetOwner()))
            return;
        const UIComponent* ui = GetGameObject(GetOwner()).GetComponent<UIComponent>();
        if (!ui)
            return;
        auto* keyboard = dynamic_cast<Image*>(Utility::UIPath::Resolve(KeyboardImagePath.Path, *ui));
        auto* controller = dynamic_cast<Image*>(Utility::UIPath::Resolve(ControllerImagePath.Path, *ui));
        if (!keyboard || !controller)
            return;
        // ShouldDraw is written only when the device changes, so a value set elsewhere between
        // changes is not overwritten every frame.
        if (KeyboardShown && Input::UsingController)
        {
            keyboard->ShouldDraw = false;
            controller->ShouldDraw = true;
            KeyboardShown = false;
        }
        else if (!KeyboardShown && !Input::UsingController)
        {
            keyboard->ShouldDraw = true;
            controller->ShouldDraw = false;
            KeyboardShown = true;
        }
    }
} // namespace Engine::UI

template class Engine::ComponentPool<Engine::UI::ImageToggler>;
