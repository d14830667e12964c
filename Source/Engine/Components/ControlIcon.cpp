#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/ControlIcon.h"

#include "Engine/EngineEvents.h"
#include "Graphics/TextureManager.h"
#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Engine::ControlIcon, "Engine::ControlIcon", "class Engine::ControlIcon")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    UTILITY_REFLECT_MEMBER("Left Point", LeftPoint);
    UTILITY_REFLECT_MEMBER("Middle Point", MiddlePoint);
    UTILITY_REFLECT_MEMBER("Right Point", RightPoint);
    UTILITY_REFLECT_MEMBER("Total Time", TotalTime);
    UTILITY_REFLECT_MEMBER("Shake Time", ShakeTime);
    UTILITY_REFLECT_MEMBER("Left Texture", LeftTexture);
    UTILITY_REFLECT_MEMBER("Middle Texture", MiddleTexture);
    UTILITY_REFLECT_MEMBER("Right Texture", RightTexture);
    UTILITY_REFLECT_MEMBER("Texture Path", TexturePath);
    UTILITY_REFLECT_MEMBER("Easing Function", EasingFunction).Flags(Attributes::EasingList);
}

namespace Engine
{
    namespace
    {
        Graphics::Texture WhiteTexture()
        {
            if (!Graphics::HasTextureManager())
                return {};
            const std::optional<Graphics::Texture>& white = Graphics::GetTextureManager().m_WhiteTexture;
            return white ? *white : Graphics::Texture();
        }
    } // namespace

    ControlIcon::ControlIcon() : LeftTexture(WhiteTexture()), MiddleTexture(LeftTexture), RightTexture(LeftTexture)
    {
        AddEventHandler(Events::Init, [](ControlIcon& icon, const Event&) { icon.OnInit(); });
        AddEventHandler(Events::LogicUpdate,
                        [](ControlIcon& icon, const Event& event) { icon.OnLogicUpdate(event.Value); });
    }

    void ControlIcon::MoveLeft()
    {
        // A move one position left when free, with the image swapped to the new side's texture.
    }

    void ControlIcon::MoveRight()
    {
        // The mirror of MoveLeft.
    }

    void ControlIcon::LockIn(bool)
    {
        // Lock, unlock with the overlays removed, or back out to the main menu.
    }

    void ControlIcon::ConfirmAll()
    {
        // With every icon locked, the chosen players' Health set to 0.
    }

    void ControlIcon::OnInit()
    {
        // joy_switch is set to "0" here with the input service.
    }

    void ControlIcon::OnLogicUpdate(float)
    {
        // The eased move from the current to the target point through Transform::SetPosition.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ControlIcon>;
