/*
 * Moves one character-select icon between three slots and handles lock-in and confirmation for it.
 * MoveLeft and MoveRight set only TargetPosition; the logic update then eases the Transform from
 * the current slot's point to the target's over TotalTime and settles CurrentPosition on arrival.
 * A side slot is exclusive: no two icons may target it, while the middle is shared. Locking adds a
 * prefab per side, and once every icon is locked a confirm prefab appears; ConfirmAll then zeroes
 * the health of the chosen objects.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/ControlIcon.h"

#include "Audio/AudioEngine.h"
#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/Health.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelRequests.h"
#include "Game/UI/Image.h"
#include "Game/UI/UIComponent.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Easing.h"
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
    // The easing name is reflected with the EasingList attribute.
    UTILITY_REFLECT_MEMBER("Easing Function", EasingFunction).Flags(Attributes::EasingList);
}

namespace Engine
{
    namespace
    {
        // No texture manager, or a manager without a white texture, yields a default-constructed
        // texture handle.
        Graphics::Texture WhiteTexture()
        {
            if (!Graphics::HasTextureManager())
                return {};
            const std::optional<Graphics::Texture>& white = Graphics::GetTextureManager().m_WhiteTexture;
            return white ? *white : Graphics::Texture();
        }
    } // namespace

    // Middle and right copy LeftTexture, which works only because LeftTexture is declared before
    // them in the class.
    ControlIcon::ControlIcon() : LeftTexture(WhiteTexture()), MiddleTexture(LeftTexture), RightTexture(LeftTexture)
    {
        AddEventHandler(Events::Init, [](ControlIcon& icon, const Event&) { icon.OnInit(); });
        AddEventHandler(Events::LogicUpdate,
                        [](ControlIcon& icon, const Event& event) { icon.OnLogicUpdate(event.Value); });
    }

    namespace
    {
        // Free for the icon of `self`: the middle always; a side when no other icon targets it.
        bool IsPositionFree(std::uint64_t self, int position)
        {
            // Slot 2 is shared by any number of icons. A side counts as taken as soon as another
            // icon targets it, even while that icon is still moving there.
            if (position == 2)
                return true;
            for (const std::uint64_t id : CollectObjectsWith<ControlIcon>())
                if (id != self && FindComponent<ControlIcon>(id)->TargetPosition == position)
                    return false;
            return true;
        }

        // Objects without a Health component are left alone.
        void SetHealthToZero(std::uint64_t id)
        {
            if (Health* health = FindComponent<Health>(id))
                health->SetHealth(0.0f);
        }

        void DestroyNamed(std::string_view name)
        {
            if (const std::uint64_t id = FindGameObjectByName(name))
                GetGameObject(id).SetDestroyFlag(true);
        }

        // Adds the prefab's objects without collecting their ids.
        void AddPrefab(const char* path) { Serialization::LoadLevelFromFile(path, false, false, nullptr); }
    } // namespace

    UI::UIComponent* ControlIcon::FindUI() const
    {
        // No owner object gives null, as does an owner without a UIComponent.
        return GameObjectExists(GetOwner()) ? GetGameObject(GetOwner()).GetComponent<UI::UIComponent>() : nullptr;
    }

    void ControlIcon::SwapImage(const Graphics::Texture& texture) const
    {
        const UI::UIComponent* ui = FindUI();
        if (!ui)
            return;
        // An unresolved path, or an element that is not an Image, leaves the texture unchanged.
        auto* image = dynamic_cast<UI::Image*>(Utility::UIPath::Resolve(TexturePath.Path, *ui));
        if (image && image->Material)
            image->Material->SetBaseTexture(texture);
    }

    void ControlIcon::MoveLeft()
    {
        // Input is ignored while locked and while a move is still running.
        if (Locked || CurrentPosition != TargetPosition)
            return;
        if (CurrentPosition == 2)
        {
            // The left texture is shown only if the slot is free. Example: A in the middle and B
            // on the left; A.MoveLeft finds slot 1 taken, keeps its image, sets target 1, and the
            // check below puts the target back to 2.
            if (IsPositionFree(GetOwner(), 1))
                SwapImage(LeftTexture);
            TargetPosition = 1;
        }
        else if (CurrentPosition == 3)
        {
            SwapImage(MiddleTexture);
            TargetPosition = 2;
        }
        // From slot 1 the target already equals the current slot, so this leaves it unchanged.
        if (!IsPositionFree(GetOwner(), TargetPosition))
            TargetPosition = CurrentPosition;
    }

    void ControlIcon::MoveRight()
    {
        // This mirrors MoveLeft: the middle is always open, and a side is checked before its
        // texture is shown.
        if (Locked || CurrentPosition != TargetPosition)
            return;
        if (CurrentPosition == 1)
        {
            SwapImage(MiddleTexture);
            TargetPosition = 2;
        }
        else if (CurrentPosition == 2)
        {
            if (IsPositionFree(GetOwner(), 3))
                SwapImage(RightTexture);
            TargetPosition = 3;
        }
        if (!IsPositionFree(GetOwner(), TargetPosition))
            TargetPosition = CurrentPosition;
    }

    void ControlIcon::LockIn(bool lock)
    {
        // Only an icon settled on a side can lock or unlock.
        if (CurrentPosition != TargetPosition || CurrentPosition == 2)
            return;
        // An unlock request on an icon that is not locked is read as backing out of the screen.
        if (!Locked && !lock)
        {
            // Backing out of an unlocked side: back to the menu after this frame.
            Serialization::QueueLevelLoad("mainmenu.json", "Engine::ControlIcon::LockIn");
            return;
        }
        const bool wasLocked = Locked;
        // Every lock request, whether or not the icon was already locked, goes through the shake,
        // sound and prefab steps below.
        Locked = lock;
        if (lock)
        {
            // The shaken element is the root's child named "Image", found independently of
            // TexturePath.
            if (const UI::UIComponent* ui = FindUI())
                if (UI::UIElement* image = ui->GetRoot().FindChild("Image"))
                    image->ShakeTime = ShakeTime;
            AudioEngine::PlayEvent("on_down", false);
            const int position = CurrentPosition;
            // Slot 1 adds the Urban lock marker and slot 3 the Boombox one.
            AddPrefab(position == 1 ? "Prefab/Prefab_LockedUrban.json" : "Prefab/Prefab_LockedBoombox.json");
            // The prefab may have grown the icon pool: every icon is looked up again.
            bool allLocked = true;
            for (const std::uint64_t id : CollectObjectsWith<ControlIcon>())
                allLocked = allLocked && FindComponent<ControlIcon>(id)->Locked;
            if (allLocked)
                AddPrefab("Prefab/Prefab_ConfirmControls.json");
            return;
        }
        // The marker for the side and the confirm prompt are destroyed by name.
        if (wasLocked)
        {
            DestroyNamed(CurrentPosition == 1 ? "Locked In Urban" : "Locked In Boombox");
            DestroyNamed("Confirm");
        }
    }

    void ControlIcon::ConfirmAll()
    {
        // The icon list is taken once and reused below, so both loops see the same icons.
        const std::vector<std::uint64_t> icons = CollectObjectsWith<ControlIcon>();
        for (const std::uint64_t id : icons)
            if (!FindComponent<ControlIcon>(id)->Locked)
                return;
        AudioEngine::PlayEvent("on_down", false);
        // An icon on the left zeroes only its own object's health. From any other slot, every
        // other icon's object has its health zeroed.
        if (CurrentPosition == 1)
        {
            SetHealthToZero(GetOwner());
            return;
        }
        for (const std::uint64_t id : icons)
            if (id != GetOwner())
                SetHealthToZero(id);
    }

    void ControlIcon::OnInit()
    {
        // This undoes the "1" that the Reverse Controllers death action writes; if the variable is
        // not registered, nothing happens.
        if (Utility::ConVar* joySwitch = Utility::FindConVar("joy_switch"))
            joySwitch->Set(glm::vec4(0.0f), "0");
    }

    void ControlIcon::OnLogicUpdate(float frameSeconds)
    {
        // A settled icon does nothing, as does an icon whose owner is gone.
        if (CurrentPosition == TargetPosition || !GameObjectExists(GetOwner()))
            return;
        const GameObject& owner = GetGameObject(GetOwner());
        Transform* transform = owner.GetComponent<Transform>();
        RC_FAIL_COND_MSG(!transform,
                         MissingComponent("Engine::ControlIcon::Update", Transform::TypeName, owner.GetName()));
        const auto point = [&](int position)
        {
            switch (position)
            {
            case 1:
                return LeftPoint;
            case 2:
                return MiddlePoint;
            case 3:
                return RightPoint;
            default:
                return glm::vec3(0.0f);
            }
        };
        // CurrentPosition only changes on arrival, so the start point stays fixed for the whole
        // move.
        const glm::vec3 from = point(CurrentPosition);
        const glm::vec3 to = point(TargetPosition);
        ElapsedMoveTime += frameSeconds;
        // A time of 0 or less ends the move at once rather than never settling.
        const float t = TotalTime > 0.0f ? ElapsedMoveTime / TotalTime : 1.0f;
        glm::vec3 position = to;
        // On arrival the position snaps exactly to the target, and the elapsed time is cleared for
        // the next move.
        if (t >= 1.0f)
        {
            CurrentPosition = TargetPosition;
            ElapsedMoveTime = 0.0f;
        }
        else
            position = from + (to - from) * Utility::GetEasingByName(EasingFunction)(t);
        transform->SetPosition(position);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::ControlIcon>;
