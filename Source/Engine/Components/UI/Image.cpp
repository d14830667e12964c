#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/UI/Image.h"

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

    void Image::Draw(const TransformValues&)
    {
        // The unit quad at CombineTransforms(parent, Local) with the material (or the default UI
        // material) arrives here with the renderer.
    }

    std::unique_ptr<Image> CreateDefaultImage()
    {
        return std::make_unique<Image>(glm::vec3(0.0f), glm::vec2(1.0f), 0.0f, true);
    }
} // namespace Engine::UI
