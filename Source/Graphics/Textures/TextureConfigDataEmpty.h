#pragma once
// A texture of a given shape without file data (render targets, effect textures), optionally
// filled with one colour.
#include "Graphics/Textures/BaseTextureConfig.h"
#include "Graphics/Textures/ImageFormat.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace Graphics
{
    class TextureConfigDataEmpty : public BaseTextureConfig
    {
    public:
        TextureConfigDataEmpty() = default;
        TextureConfigDataEmpty(const TextureConfigDataEmpty&) = default;
        TextureConfigDataEmpty& operator=(const TextureConfigDataEmpty&) = default;

        // m_MipCount and m_Resolution, then the base comparison (m_Format, m_Usage and
        // m_FillColor are not compared).
        bool Equals(const BaseResourceConfig& other) const override;
        std::shared_ptr<BaseTextureConfig> Clone() const override;
        // The texture's data at this shape. The device texture (with the fill colour as its
        // initial pixels) joins with the device's texture creation.
        std::shared_ptr<TextureData> CreateTextureData() const override;

        ImageFormat m_Format = ImageFormat::Invalid;
        std::uint8_t m_Usage = TextureUsage::ShaderInput;
        std::optional<glm::vec4> m_FillColor;
        std::uint8_t m_MipCount = 255; // set by the creator
        // Width, height and the number of slices (array slices times depth); set by the creator.
        glm::uvec3 m_Resolution{std::numeric_limits<std::uint32_t>::max()};
    };
} // namespace Graphics
