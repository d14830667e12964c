// The Particle System panel: the system's emitters with their offsets, settings and particle
// components, added and removed in place.
//
// The level's logic does not run while it is edited, so the panel runs the system itself: while
// it is expanded and the level is not playing, the system's own "LogicUpdate" runs once per frame
// with the frame's time, and the effect can be watched while it is edited. While it is collapsed
// and the editor is stopped, every emitter restarts, so the edited level keeps no particles left
// over from the preview.
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/Inspector/GameplayPanels.h"

#include "Editor/Inspector/FieldEditors.h"
#include "Editor/Inspector/PanelKit.h"
#include "Editor/Inspector/ScopedImGui.h"
#include "Editor/PlayState.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Engine/FrameClock.h"
#include "Game/World/ParticleSystem.h"
#include "Graphics/Particles/IParticleComponent.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Utility/ReflectBuilders.h"

#include <imgui.h>

#include <memory>
#include <string>

namespace Inspector
{
    namespace
    {
        namespace Particles = Graphics::ParticleComponents;

        // Indents so that a button with that text sits in the middle of the available width.
        class Centred
        {
        public:
            explicit Centred(const char* text)
                : m_Indent(ImGui::GetContentRegionAvail().x * 0.5f - ImGui::CalcTextSize(text).x * 0.5f)
            {
                ImGui::Indent(m_Indent);
            }
            ~Centred() { ImGui::Unindent(m_Indent); }
            Centred(const Centred&) = delete;
            Centred& operator=(const Centred&) = delete;

        private:
            float m_Indent;
        };

        // The emitter's particle components in type-index order, each removable from its node.
        void Components(Graphics::ParticleEmitter& emitter)
        {
            const ScopedTreeNode node(ImGui::TreeNode("Components"));
            if (!node)
                return;
            const auto& registry = Particles::GetComponentRegistry();
            for (std::uint64_t j = 0; j < registry.size(); ++j)
            {
                Particles::IParticleComponent* component = emitter.GetComponent(j);
                if (!component)
                    continue;
                const std::string name(component->GetClassType().Name);
                const ScopedID id(name);
                const ScopedTreeNode open(ImGui::TreeNodeEx("Component", 0, "%s", name.c_str()));
                if (!open)
                    continue;
                bool removed = false;
                if (ImGui::BeginPopupContextItem(nullptr, 1))
                {
                    removed = ImGui::MenuItem("Remove Component");
                    ImGui::EndPopup();
                }
                if (removed)
                    emitter.RemoveComponent(j);
                else
                    ClassFieldsEditor(component->GetReflectedObject(), component->GetClassType(), Hints());
            }
        }

        // One item per registered type; a type the emitter already has is dimmed and does nothing.
        void AddComponentButton(Graphics::ParticleEmitter& emitter)
        {
            const Centred centre("Add Particle Component");
            ImGui::Button("Add Particle Component");
            if (!ImGui::BeginPopupContextItem(nullptr, 0))
                return;
            const auto& registry = Particles::GetComponentRegistry();
            for (std::uint64_t j = 0; j < registry.size(); ++j)
            {
                const ScopedID id(registry[j].ClassType);
                const std::string name(registry[j].ClassType->Name);
                if (emitter.GetComponent(j))
                {
                    const ScopedAlpha dim(ImGui::GetStyle().Alpha * 0.5f);
                    ImGui::MenuItem(name.c_str());
                }
                else if (ImGui::MenuItem(name.c_str()))
                    if (auto component = Particles::CreateComponent(j))
                        emitter.AddComponent(std::move(component));
            }
            ImGui::EndPopup();
        }

        // False when the emitter was removed (the next entry then takes its index).
        bool Emitter(Engine::ParticleSystem& system, std::size_t index)
        {
            const std::string n = std::to_string(index + 1);
            const ScopedTreeNode node(ImGui::TreeNode(("Emitter " + n).c_str()));
            if (!node)
                return true;
            bool removed = false;
            if (ImGui::BeginPopupContextItem(nullptr, 1))
            {
                removed = ImGui::MenuItem("Remove Emitter");
                ImGui::EndPopup();
            }
            if (removed)
            {
                system.RemoveEmitter(index);
                return false;
            }
            Engine::ParticleSystem::Entry& entry = system.GetEmitters()[index];
            SameLineLabel("Offset");
            ImGui::DragFloat2(("##emitterPosOffset" + n).c_str(), &entry.Offset.x, 1.0f, 0.0f, 0.0f, "%.3f");
            ClassFieldsEditor(entry.Emitter.get(), Utility::GetClassData<Graphics::ParticleEmitter>(), Hints());
            Components(*entry.Emitter);
            AddComponentButton(*entry.Emitter);
            return true;
        }
    } // namespace

    void Inspect_ParticleSystem(Engine::ParticleSystem& system)
    {
        if (!ImGui::CollapsingHeader("Particle System"))
        {
            if (Editor::PlayState == Editor::Stopped)
                for (Engine::ParticleSystem::Entry& entry : system.GetEmitters())
                    entry.Emitter->Restart();
            return;
        }
        if (Editor::PlayState != Editor::Playing)
            system.HandleEvent(Engine::ValueEvent(Engine::Events::LogicUpdate, Engine::FrameSeconds()));
        if (RemoveComponentMenu(system))
            return;
        for (std::size_t i = 0; i < system.GetEmitters().size();)
            if (Emitter(system, i))
                ++i;
        const Centred centre("Add Emitter");
        if (ImGui::Button("Add Emitter"))
            system.AddEmitter(std::make_unique<Graphics::ParticleEmitter>(), glm::vec2(0.0f));
    }
} // namespace Inspector
