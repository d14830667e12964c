#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The Add Component menu of EditorFiles.h: one item per component type, grouped by menu. The only
// unit of the editor's files that includes every component type.
#include "Editor/EditorFiles.h"

#include "Editor/Selection.h"
#include "Engine/GameObjectStore.h"
#include "Game/Audio/AudioBump.h"
#include "Game/Audio/Listener.h"
#include "Game/Audio/Speaker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/Combat.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/UIComponent.h"
#include "Game/World/CameraPathController.h"
#include "Game/World/CameraTarget.h"
#include "Game/World/ClickCheck.h"
#include "Game/World/ControlIcon.h"
#include "Game/World/Light.h"
#include "Game/World/LoadingScreen.h"
#include "Game/World/MotionBlurEffect.h"
#include "Game/World/Overtime.h"
#include "Game/World/Parallax.h"
#include "Game/World/ParticleSystem.h"
#include "Game/World/Renderable.h"
#include "Game/World/ScoreText.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Game/World/SplashScreenAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Game/World/VFXEmitter.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Graphics/Textures/TextureManager.h"
#include "Physics/ColliderCircle.h"
#include "Physics/ColliderLine.h"
#include "Physics/ColliderPolygon.h"
#include "Physics/RigidBody.h"

#include <imgui.h>

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace Editor
{
    // ---- Add Component ----

    namespace
    {
        struct AddItem
        {
            const char* Menu;
            const char* Label;
            std::function<void(Engine::GameObject&)> Add;
        };

        // Attaches a T made from the arguments unless the object has one.
        template <class T, class... Args> AddItem Item(const char* menu, const char* label, Args... args)
        {
            return {menu, label,
                    [=](Engine::GameObject& object)
                    {
                        const std::uint64_t type = Engine::ComponentPool<T>::TypeId();
                        if (object.GetComponentIndex(type) != -1)
                            return;
                        const std::uint64_t index = Engine::ComponentPool<T>::Create(args...);
                        object.SetComponent(type, static_cast<std::int64_t>(index));
                    }};
        }

        // A renderable showing "cat.png" with alpha testing on the unit quad.
        void AddRenderable(Engine::GameObject& object)
        {
            const std::uint64_t type = Engine::ComponentPool<Engine::Renderable>::TypeId();
            if (object.GetComponentIndex(type) != -1)
                return;
            Graphics::Material material;
            if (Graphics::HasTextureManager())
                material.SetBaseTexture(Graphics::Texture(std::make_shared<Graphics::TextureConfigFile>("cat.png"),
                                                          Graphics::ResourceCreateMode::GetOrCreate));
            material.SetBlendMode(Graphics::BlendMode::AlphaTest);
            std::uint64_t index = 0;
            if (Graphics::HasOptimizedMeshManager())
                index = Engine::ComponentPool<Engine::Renderable>::Create(
                    material, Graphics::GetOptimizedMeshManager().GetUnitMesh());
            else
            {
                index = Engine::ComponentPool<Engine::Renderable>::Create();
                Engine::ComponentPool<Engine::Renderable>::GetTyped(index)->Material = material;
            }
            object.SetComponent(type, static_cast<std::int64_t>(index));
        }

        const std::vector<AddItem>& AddItems()
        {
            using glm::vec2;
            static const std::vector<AddItem> items{
                Item<Engine::Listener>("Audio", "Listener"),
                Item<Engine::Speaker>("Audio", "Speaker"),
                Item<CharacterMovementController>("Gameplay", "Character Movement Controller"),
                Item<Engine::CharacterInput>("Gameplay", "Character Input", false),
                Item<Engine::Health>("Gameplay", "Health", 100.0f, 0, 1.0f, 1.0f, 0.0f),
                Item<Engine::Combat>("Gameplay", "Combat"),
                Item<Engine::NodeMap>("Gameplay", "NodeMap"),
                Item<Engine::Spawner>("Gameplay", "Spawner", 5, 5, 5, std::vector<Engine::Spawner::SpawnSession>{}),
                Item<Engine::MovementC>("Gameplay", "Movement"),
                Item<Engine::Follow>("Gameplay", "Follow"),
                Item<Engine::AI>("Gameplay", "AI", 100.0f, 0.0f, 0.0f, 5.0f, 2.0f, 5.0f, vec2(0.0f), 0),
                Item<Engine::Bomb>("Gameplay", "Bomb"),
                Item<Engine::Laser>("Gameplay", "Laser"),
                Item<Engine::Explosion>("Gameplay", "Explosion"),
                Item<Engine::MonkeyAI>("Gameplay", "Monkey AI", 100.0f, 0),
                Item<Engine::ScoreText>("Gameplay", "ScoreText"),
                Item<Engine::Overtime>("Gameplay", "Overtime"),
                Item<Engine::ControlIcon>("Gameplay", "ControlIcon"),
                Item<Engine::ClickCheck>("Gameplay", "ClickCheck"),
                AddItem{"Graphics", "Renderable", &AddRenderable},
                Item<Engine::MotionBlurEffect>("Graphics", "MotionBlurEffect", glm::uvec2(64, 32),
                                               std::vector<glm::vec4>{}),
                Item<Engine::UI::UIComponent>("Graphics", "UI Component"),
                Item<Engine::UI::ImageToggler>("Graphics", "Image Toggler"),
                Item<Engine::SpineAnimator>("Graphics", "Spine Animator"),
                Item<Engine::ParticleSystem>("Graphics", "Particle System"),
                Item<Engine::Parallax>("Graphics", "Parallax"),
                Item<Engine::ShadowCaster>("Graphics", "Shadow Caster"),
                Item<Engine::VFXEmitter>("Graphics", "VFX Emitter", 0),
                Item<Engine::Light>("Graphics", "Light"),
                Item<Engine::AudioBump>("Graphics", "Audio Bump"),
                Item<Engine::RotateTowards>("Graphics", "Rotate Towards"),
                Item<Engine::ReviveEffect>("Graphics", "Revive Effect"),
                Item<Engine::UtiliMove>("Graphics", "UtiliMove"),
                Item<Engine::CameraTarget>("Camera", "Camera Target"),
                Item<Engine::CameraPathController>("Camera", "Camera Path Controller"),
                Item<Physics::ColliderCircle>("Physics", "Collider Circle", 1.0f, vec2(0.0f), false,
                                              Physics::ColliderGroup::DEFAULT_GROUP),
                Item<Physics::ColliderPolygon>("Physics", "Collider Polygon",
                                               std::vector<vec2>{vec2(50.0f, 50.0f), vec2(-50.0f, 50.0f),
                                                                 vec2(-50.0f, -50.0f), vec2(50.0f, -50.0f)}),
                Item<Physics::ColliderLine>("Physics", "Collider Line", vec2(-100.0f, 0.0f), vec2(100.0f, 0.0f), false,
                                            Physics::ColliderGroup::DEFAULT_GROUP),
                Item<Physics::RigidBody>("Physics", "RigidBody"),
                Item<Engine::LoadingScreen>("Engine", "Loading Screen Update"),
                Item<Engine::SplashScreenAnimator>("Engine", "Splash Screen Animator"),
            };
            return items;
        }

        void AddToSelection(const AddItem& item)
        {
            for (std::uint64_t id : GetSelection())
                if (Engine::GameObjectExists(id))
                    item.Add(Engine::GetGameObject(id));
            ForceSnapshot = true;
        }
    } // namespace

    bool AddComponentToSelection(std::string_view label)
    {
        for (const AddItem& item : AddItems())
            if (label == item.Label)
            {
                AddToSelection(item);
                return true;
            }
        return false;
    }

    void ShowAddComponentMenu()
    {
        if (Selection.empty())
            return;
        const std::vector<AddItem>& items = AddItems();
        for (std::size_t first = 0; first < items.size();)
        {
            std::size_t end = first;
            while (end < items.size() && std::strcmp(items[end].Menu, items[first].Menu) == 0)
                ++end;
            if (ImGui::BeginMenu(items[first].Menu))
            {
                for (std::size_t i = first; i < end; ++i)
                {
                    if (ImGui::MenuItem(items[i].Label))
                        AddToSelection(items[i]);
                    if (std::strcmp(items[i].Label, "Splash Screen Animator") == 0 && ImGui::IsItemHovered())
                        ImGui::SetTooltip("Made for the splash level: it plays the splash sequence and then\n"
                                          "switches to the main menu.");
                }
                ImGui::EndMenu();
            }
            first = end;
        }
    }
} // namespace Editor
