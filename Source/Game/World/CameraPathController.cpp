/*
 * Walks a list of camera nodes, one per logic update, by writing cam_force_center and
 * cam_force_zoom from the current node's position and zoom. The dwell timer at a node only counts
 * down while the renderer's view is within 0.5 of that node, so every node is reached before the
 * path moves on. Past the last node the forcing variables are emptied once, and the owner is
 * marked for destruction when DestroyWhenComplete is set.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/CameraPathController.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Game/World/Camera.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Utility/ConVar.h"

#include <glm/geometric.hpp>

#include <sstream>

namespace Engine
{
    CameraPathController::CameraPathController()
    {
        AddEventHandler(Events::LogicUpdate,
                        [](CameraPathController& path, const Event& event) { path.OnLogicUpdate(event.Value); });
    }

    void CameraPathController::OnLogicUpdate(float frameSeconds)
    {
        const std::uint64_t count = Nodes.size();
        // CurrentIndex is compared as unsigned so that only -1 and the valid indices enter the
        // walk; an index equal to the node count means the path is finished.
        if (CurrentIndex == -1 || std::uint64_t(CurrentIndex) < count)
        {
            // An empty path stays here forever: it never advances, never releases the camera and
            // never destroys its owner.
            if (Nodes.empty())
                return;
            // On the first frame CurrentIndex is -1 and Timer is -1, so nothing is forced and the
            // path falls through to advance to node 0 and load its dwell.
            if (CurrentIndex != -1)
            {
                const glm::vec3 node = Nodes[std::size_t(CurrentIndex)].Position;
                std::ostringstream center;
                center << node.x << ' ' << node.y;
                std::ostringstream zoom;
                zoom << node.z;
                Camera::ForceCenterVar().Set(glm::vec4(node.x, node.y, 0.0f, 0.0f), center.str());
                Camera::ForceZoomVar().Set(glm::vec4(node.z, 0.0f, 0.0f, 0.0f), zoom.str());
                // Frames run without a renderer only in tests of the engine's flow: no view arrives.
                if (Graphics::HasRenderer())
                {
                    const Graphics::IRenderer& renderer = Graphics::GetRenderer();
                    const glm::vec3 view(renderer.GetCameraPosition(), renderer.GetZoom());
                    // The distance is taken over x, y and zoom together, so a view at the right
                    // place but with the wrong zoom has not arrived yet.
                    if (glm::distance(node, view) <= 0.5f)
                        Timer -= frameSeconds;
                }
            }
            if (Timer > 0.0f)
                return;
            // Advancing past the last node leaves Timer as it is; the next frame sees CurrentIndex
            // equal to the count and takes the completion branch.
            ++CurrentIndex;
            if (std::uint64_t(CurrentIndex) < count)
                Timer = Nodes[std::size_t(CurrentIndex)].TimeAtNode;
            return;
        }
        // This runs on every frame after completion, not only once; only the release below is
        // guarded.
        if (DestroyWhenComplete && GameObjectExists(GetOwner()))
            GetGameObject(GetOwner()).SetDestroyFlag(true);
        // Released once: a controller that stays would otherwise keep anything else from forcing
        // the camera.
        if (Released)
            return;
        Camera::ForceCenterVar().Set(std::string_view());
        Camera::ForceZoomVar().Set(std::string_view());
        Released = true;
    }
} // namespace Engine

// The pool's definitions are compiled here, matching the extern template declaration in the
// header.
template class Engine::ComponentPool<Engine::CameraPathController>;
