#pragma once
// Engine::ControlIcon: one player's selection on the character-select screen. The icon sits at
// position 1 (left, Urban), 2 (middle, undecided) or 3 (right, Boombox); the player's input
// moves it, locks it in on a side, backs out, and confirms once every icon is locked.
#include "Engine/BaseComponent.h"
#include "Engine/UIPath.h"
#include "Graphics/Textures/Texture.h"
#include "Utility/ReflectTypeInfo.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>

namespace Engine
{
    namespace UI
    {
        class UIComponent;
    }

    class ControlIcon : public BaseComponent<ControlIcon>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::ControlIcon";

        // The three textures are the texture manager's built-in white texture ("_color_white");
        // empty handles while no texture manager exists.
        ControlIcon();

        // Called by the CharacterInput of the same object.
        void MoveLeft();
        void MoveRight();
        void LockIn(bool lock);
        void ConfirmAll();

        glm::vec3 LeftPoint{0.0f};   // Transform position at position 1
        glm::vec3 MiddlePoint{0.0f}; // at position 2
        glm::vec3 RightPoint{0.0f};  // at position 3
        float TotalTime = 1.0f;      // seconds of one move
        float ShakeTime = 0.0f;      // shake of the icon image on lock-in
        Graphics::Texture LeftTexture;
        Graphics::Texture MiddleTexture;
        Graphics::Texture RightTexture;
        Utility::UIPath TexturePath; // the Image whose texture is swapped
        std::string EasingFunction;  // empty or unknown: "None"

        int CurrentPosition = 2;
        int TargetPosition = 2;
        bool Locked = false;
        float ElapsedMoveTime = 0.0f;

    private:
        UI::UIComponent* FindUI() const;
        // The texture put into the Image at TexturePath, when that Image has a material.
        void SwapImage(const Graphics::Texture& texture) const;
        // "Init": joy_switch reset to "0".
        void OnInit();
        // "LogicUpdate": the eased glide towards the target position.
        void OnLogicUpdate(float frameSeconds);
    };
} // namespace Engine

UTILITY_REFLECT_DECLARE(Engine::ControlIcon)

extern template class Engine::ComponentPool<Engine::ControlIcon>;
