#pragma once
// Engine::UI::ImageToggler: shows one of two Image elements of its object's UI tree, the
// keyboard artwork or the controller artwork, after whichever the player used last.
#include "Engine/BaseComponent.h"
#include "Engine/UIPath.h"
#include "Utility/ReflectTypeInfo.h"

#include <string>
#include <string_view>

namespace Engine::UI
{
    class ImageToggler : public BaseComponent<ImageToggler>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::UI::ImageToggler";

        explicit ImageToggler(std::string keyboardImagePath = "cat.png", std::string controllerImagePath = {});

        // Paths from the owner's UI component to the two Image elements.
        Utility::UIPath KeyboardImagePath;
        Utility::UIPath ControllerImagePath;
        // True while the keyboard image is the visible one.
        bool KeyboardShown = false;

    private:
        // "Init": both images set at once for the current input device.
        void OnInit();
        // "LogicUpdate": the images swapped when the input device changed.
        void OnLogicUpdate();
    };
} // namespace Engine::UI

UTILITY_REFLECT_DECLARE(Engine::UI::ImageToggler)

extern template class Engine::ComponentPool<Engine::UI::ImageToggler>;
