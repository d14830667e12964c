/*
 * Draws a material on a mesh at the owner's Transform during Draw. During LogicUpdate it advances
 * the material's base-texture frame, unless the owner is in hit-stop. Materials that write depth
 * report infinite depth. Draw options allow refreshing the full-frame copy first, or covering the
 * whole screen.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/Renderable.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/Gameplay/Hitstop.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"

#include <limits>

namespace Engine
{
    Renderable::Renderable()
        : Renderable(Graphics::Material(), Graphics::HasOptimizedMeshManager()
                                               ? Graphics::GetOptimizedMeshManager().GetUnitMesh()
                                               : Graphics::OptimizedMesh())
    {
    }

    Renderable::Renderable(const Graphics::Material& material, const Graphics::OptimizedMesh& mesh)
        : Material(material), Mesh(mesh)
    {
        AddEventHandler(Events::Draw, [](Renderable& renderable, const Event&) { renderable.OnDraw(); });
        AddEventHandler(Events::LogicUpdate,
                        [](Renderable& renderable, const Event& event) { renderable.OnLogicUpdate(event.Value); });
    }

    float Renderable::GetDepth() const
    {
        if (Material.GetDepthWrite())
            return std::numeric_limits<float>::infinity();
        return BaseComponent<Renderable>::GetDepth();
    }

    void Renderable::OnLogicUpdate(float frameSeconds)
    {
        // The animation holds during hit-stop.
        if (GameObjectExists(GetOwner()) && GetGameObject(GetOwner()).GetComponent<Hitstop>())
            return;
        if (AnimationTimescale == 0.0f)
            return;
        const Graphics::MaterialParam<float>& frame = Graphics::MaterialParams::BaseTexture.m_Frame;
        // Frame accumulates as a float: a timescale of 12 over a 0.5 s frame adds 6.
        Material.SetParam(frame, Material.GetParam(frame) + AnimationTimescale * frameSeconds);
    }

    void Renderable::OnDraw()
    {
        // Without a renderer nothing is drawn.
        if (!GameObjectExists(GetOwner()) || !Graphics::HasRenderer())
            return;
        const Transform* transform = GetGameObject(GetOwner()).GetComponent<Transform>();
        // A missing Transform skips drawing even in full-screen mode, which never uses it.
        if (!transform)
            return;
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        if (UpdateFullFrameFB)
            renderer.CopyTopTo(Graphics::GetRenderTargetManager().m_FullFrameFB[1]);
        if (UseFullScreenMesh)
        {
            renderer.DrawFullscreen(Material);
            // Full-screen drawing ignores Mesh and the Transform matrix.
            return;
        }
        renderer.Draw(transform->GetCombinedValues().GetMatrix(), Mesh, Material);
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Renderable>;
