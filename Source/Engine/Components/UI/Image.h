#pragma once
// Engine::UI::Image: the UI element that draws one quad; also the default root of every UI tree
// and a grouping node when it does not draw.
#include "Engine/Components/UI/UIElement.h"

#include <memory>

namespace Engine::UI
{
    class Image : public UIElement
    {
    public:
        // The optional material (Graphics::Material) joins as the first argument and member with
        // the materials; until then the quad would draw with the default UI material.
        Image(glm::vec3 position, glm::vec2 scale, float rotation, bool shouldDraw);
        Image(const Image&) = default;

        std::unique_ptr<UIElement> Clone() const override;
        // The quad at the combined transform, when ShouldDraw is set (with the renderer).
        void Draw(const TransformValues& parentWorld) override;

        // When false the quad is not drawn; the children are drawn either way.
        bool ShouldDraw = true;
    };

    // No material, position 0, scale (1, 1), rotation 0, drawn.
    std::unique_ptr<Image> CreateDefaultImage();
} // namespace Engine::UI
