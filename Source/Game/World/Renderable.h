#pragma once
// Engine::Renderable: the plain sprite of the world, a material drawn on a mesh (normally the
// unit quad) at the owner's Transform. It can advance the material's texture frame over time,
// refresh the full-frame copy of the render target before drawing, or cover the whole screen.
#include "Engine/BaseComponent.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"

#include <string_view>

namespace Engine
{
    class Renderable : public BaseComponent<Renderable>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::Renderable";

        // The default material and the unit mesh (empty before graphics start-up).
        Renderable();
        Renderable(const Graphics::Material& material, const Graphics::OptimizedMesh& mesh);

        // Positive infinity when the material writes depth (drawn first); else the base rule.
        float GetDepth() const override;

        Graphics::Material Material;
        Graphics::OptimizedMesh Mesh;

        float AnimationTimescale = 0.0f; // texture frames per second; 0 leaves the frame alone
        bool UpdateFullFrameFB = false;  // copy the render target into "_rt_FullFrameFB1" first
        bool UseFullScreenMesh = false;  // draw the material over the whole screen

    private:
        // "LogicUpdate": the material's Frame parameter advanced by AnimationTimescale.
        void OnLogicUpdate(float frameSeconds);
        // "Draw": the mesh (or the full screen) drawn with the material.
        void OnDraw();
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::Renderable>;
