#pragma once
// Engine::MotionBlurEffect: owns a small texture and animates it on the processor: every row
// scrolls towards column 0 and the pixels entering at the last column take colours drawn from a
// weighted palette, or repeat their neighbour. The loading screen uses it as its wipe.
#include "Engine/BaseComponent.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureBuffer.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
    class MotionBlurEffect : public BaseComponent<MotionBlurEffect>
    {
    public:
        static constexpr std::string_view TypeName = "class Engine::MotionBlurEffect";

        struct WheelColor
        {
            glm::vec4 Color{1.0f, 0.0f, 1.0f, 1.0f};
            std::uint32_t Probability = 1; // weight in the random choice
        };

        // Each colour joins the palette with Probability 1; then SetResolution.
        MotionBlurEffect(glm::uvec2 resolution, const std::vector<glm::vec4>& colors);
        MotionBlurEffect(const MotionBlurEffect&) = default;
        MotionBlurEffect& operator=(const MotionBlurEffect&) = delete;
        ~MotionBlurEffect() override = default;

        // (Re)creates the pixel buffer, filled with ClearColor, and the texture "_MotionBlurTex<n>"
        // (n taken from a program-wide counter on the first call and kept). A zero width or height
        // is refused with a warning and changes nothing.
        void SetResolution(std::uint32_t width, std::uint32_t height);

        std::vector<WheelColor> ColorPalette;
        // The default shader, BlendMode Blend and BaseTexture the effect texture.
        Graphics::Material Material;
        Graphics::Texture EffectTexture;
        glm::uvec2 Resolution{0u};
        Graphics::TextureBuffer PixelBuffer; // RGBA, one 32-bit float per channel
        float ColorSwitchFrequency = 0.1f;   // chance that a new pixel takes a palette colour
        glm::vec4 ClearColor{0.0f};
        std::string TextureName;          // empty until the first SetResolution
        float TraversalTime = 1.0f;       // seconds for a pixel to cross the texture
        std::int64_t TimeAccumulator = 0; // nanoseconds not yet turned into steps

        // Most scroll steps one update does; steps due beyond it are dropped.
        static constexpr std::int64_t MaxStepsPerUpdate = 100;

        // Scrolls every row by `steps` pixels towards column 0, in moves of at most width - 1,
        // painting the entering pixels.
        void Scroll(std::int64_t steps);
        // A palette colour drawn by weight: g uniform in [0, S) over the summed weights S picks
        // the entry whose cumulative range holds it, so a weight of 0 is never picked while
        // another entry has weight. All weights 0: the first entry; no entry: magenta.
        glm::vec4 PickPaletteColor() const;

        // What "LogicUpdate" runs: the rows scrolled by the steps due after the engine frame's
        // time (FrameTime) and the buffer uploaded. The Inspector runs it while the level does
        // not play, so the effect keeps moving while it is edited.
        void Update();

    private:
        bool m_ClampLogged = false; // the step clamp is reported once per effect

        // "Draw": the unit mesh with the material at the owner's Transform, unless a Renderable
        // shows the texture.
        void OnDraw();
    };
} // namespace Engine

extern template class Engine::ComponentPool<Engine::MotionBlurEffect>;
UTILITY_REFLECT_DECLARE(Engine::MotionBlurEffect::WheelColor)
UTILITY_REFLECT_DECLARE(Engine::MotionBlurEffect)
