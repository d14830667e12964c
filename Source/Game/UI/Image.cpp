/*
 * Draws a UI image as the shared unit quad, placed by combining its parent's world transform with
 * its own local one and drawn with its material or a default one. Nothing is drawn unless a
 * renderer and an optimized mesh manager both exist. CreateDefaultImage builds a visible image at
 * the origin with unit scale and no material.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/Image.h"

#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/IRenderer.h"

namespace Engine::UI
{
    Image::Image(std::optional<Graphics::Material> material, glm::vec3 position, glm::vec2 scale, float rotation,
                 bool shouldDraw)
        : UIElement(position, scale, rotation), ShouldDraw(shouldDraw), Material(std::move(material))
    {
    }

    Image::Image(glm::vec3 position, glm::vec2 scale, float rotation, bool shouldDraw)
        : Image(std::nullopt, position, scale, rotation, shouldDraw)
    {
    }

    std::unique_ptr<UIElement> Image::Clone() const { return std::make_unique<Image>(*this); }

    // Returns quietly when hidden or when either graphics service is not set up.
    void Image::Draw(const TransformValues& parentWorld)
    {
        if (!ShouldDraw || !Graphics::HasRenderer() || !Graphics::HasOptimizedMeshManager())
            return;
        const glm::mat4 model = CombineTransforms(parentWorld, Local).GetMatrix();
        const Graphics::IMesh& quad = Graphics::GetOptimizedMeshManager().GetUnitMesh();
        // With no material set, a default-constructed one is made for this draw only.
        if (Material)
            Graphics::GetRenderer().Draw(model, quad, *Material);
        else
            Graphics::GetRenderer().Draw(model, quad, Graphics::Material());
    }

    std::unique_ptr<Image> CreateDefaultImage()
    {
        return std::make_unique<Image>(glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true);
    }
} // namespace Engine::UI
