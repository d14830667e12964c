#pragma once
// Engine::UI::Image: the UI element that draws one quad; also the default root of every UI tree
// and a grouping node when it does not draw.
#include "Game/UI/UIElement.h"
#include "Graphics/Materials/Material.h"

#include <memory>
#include <optional>

namespace Engine::UI
{
    class Image : public UIElement
    {
    public:
        // Without a material the quad draws with the default UI material.
        Image(std::optional<Graphics::Material> material, glm::vec3 position, glm::vec2 scale, float rotation,
              bool shouldDraw);
        Image(glm::vec3 position, glm::vec2 scale, float rotation, bool shouldDraw);
        Image(const Image&) = default;

        std::unique_ptr<UIElement> Clone() const override;
        // The quad at the combined transform, when ShouldDraw is set (with the renderer).
        void Draw(const TransformValues& parentWorld) override;

        // When false the quad is not drawn; the children are drawn either way.
        bool ShouldDraw = true;
        std::optional<Graphics::Material> Material;
    };

    // No material, position 0, scale (1, 1), rotation 0, drawn.
    std::unique_ptr<Image> CreateDefaultImage();
} // namespace Engine::UI
