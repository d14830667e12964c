#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/Renderable.h"

#include "Engine/EngineEvents.h"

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

    void Renderable::OnLogicUpdate(float)
    {
        // The Frame parameter advance, held during hit-stop, arrives here with the materials.
    }

    void Renderable::OnDraw()
    {
        // The full-frame copy, the full-screen draw or the mesh draw arrive here with the renderer.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::Renderable>;
