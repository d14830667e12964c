/*
 * Animates streaks: a CPU-side RGBA float pixel buffer scrolls left each logic update, by as many
 * columns as elapsed time and TraversalTime call for. The freed right-hand columns are filled with
 * weighted palette picks or copies of their left neighbour, and the buffer is uploaded to a
 * dynamic texture. That texture is the base texture of the effect's Material and of the owner's
 * Renderable, if any. Without a Renderable the effect draws the unit mesh itself at the owner's
 * Transform. SetResolution rebuilds buffer and texture, cleared to ClearColor. Column 0 of each
 * row therefore always holds the oldest pixel, which LoadingScreen reads.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/World/MotionBlurEffect.h"

#include "Engine/EngineEvents.h"
#include "Engine/FrameClock.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Game/World/Renderable.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Textures/ImageManip.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Log.h"
#include "Utility/Random.h"
#include "Utility/ReflectBuilders.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <memory>

// The inspector's view of the effect; level files use the component's own JSON form. The record
// of its resolution's type is one of the basic records.
template <> const Utility::ReflectTypeInfo& Utility::TypeInfoOf<glm::uvec2>();

// Probability is a relative integer weight, not a normalised chance; PickPaletteColor sums all
// weights.
UTILITY_REFLECT_CLASS(Engine::MotionBlurEffect::WheelColor, "Engine::MotionBlurEffect::WheelColor",
                      "struct Engine::MotionBlurEffect::WheelColor")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    UTILITY_REFLECT_MEMBER("Color", Color).Flags(Attributes::Color).Speed(0.0010000000474974513);
    UTILITY_REFLECT_MEMBER("Probability", Probability);
}

UTILITY_REFLECT_CLASS(Engine::MotionBlurEffect, "Engine::MotionBlurEffect", "class Engine::MotionBlurEffect")
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    // The minimum of 1 mirrors SetResolution, which refuses a zero width or height.
    UTILITY_REFLECT_MEMBER("Resolution", Resolution).Min(1);
    UTILITY_REFLECT_MEMBER("Color Switch Freq", ColorSwitchFrequency);
    UTILITY_REFLECT_MEMBER("Traversal Time", TraversalTime).Min(0);
    UTILITY_REFLECT_MEMBER("Clear Color", ClearColor).Flags(Attributes::Color).Speed(0.0010000000474974513);
    UTILITY_REFLECT_MEMBER("Color Palette", ColorPalette);
    UTILITY_REFLECT_MEMBER("Material", Material);
}

namespace Engine
{
    namespace
    {
        // Numbers the effect textures of the whole program in creation order.
        std::int32_t s_TextureCounter = 0;
    } // namespace

    // Every given colour gets weight 1. The resolution is set before the handlers are added, while
    // the component has no owner yet.
    MotionBlurEffect::MotionBlurEffect(glm::uvec2 resolution, const std::vector<glm::vec4>& colors)
    {
        // Plain alpha blending, unlike Light's additive mode.
        Material.SetBlendMode(Graphics::BlendMode::Blend);
        ColorPalette.reserve(colors.size());
        for (const glm::vec4& color : colors)
            ColorPalette.push_back(WheelColor{color, 1});
        SetResolution(resolution.x, resolution.y);
        AddEventHandler(Events::LogicUpdate, [](MotionBlurEffect& effect, const Event&) { effect.Update(); });
        AddEventHandler(Events::Draw, [](MotionBlurEffect& effect, const Event&) { effect.OnDraw(); });
    }

    void MotionBlurEffect::SetResolution(std::uint32_t width, std::uint32_t height)
    {
        // A zero size is logged and ignored; the old buffer, texture and Resolution stay as they
        // were.
        if (width == 0 || height == 0)
        {
            // Not yet attached (owner 0) during construction: the name is then empty.
            const std::string name = GameObjectExists(GetOwner()) ? GetGameObject(GetOwner()).GetName() : std::string();
            Utility::LogError() << "Attempted to set MotionBlurEffect size to [" << width << ", " << height
                                << "] on game object " << std::quoted(name) << std::endl;
            return;
        }
        // The name is chosen only once per component, so a later resize reuses it and
        // ReplaceIfDifferent updates the same texture.
        if (TextureName.empty())
            TextureName = "_MotionBlurTex" + std::to_string(s_TextureCounter++);

        auto config = std::make_shared<Graphics::TextureConfigDataEmpty>();
        config->Name = Utility::PooledString(TextureName);
        config->m_Format = Graphics::ImageFormat::RGBA_32f32f32f32f;
        config->m_MipCount = 1;
        config->m_Resolution = glm::uvec3(width, height, 1u);
        config->m_FillColor = ClearColor;
        // Rewritten from the pixel buffer at every update.
        config->m_Usage =
            Graphics::TextureUsage::ShaderInput | Graphics::TextureUsage::CPUWrite | Graphics::TextureUsage::Dynamic;

        Graphics::TextureBuffer buffer;
        buffer.SetResolution(config->m_Resolution, Graphics::TextureDimension::Tex2D);
        buffer.m_MipCount = 1;
        buffer.m_Format = config->m_Format;
        buffer.Allocate(nullptr);
        // The buffer starts filled with ClearColor, so a LoadingScreen's fade-in stays incomplete
        // until coloured columns reach column 0.
        Graphics::ImageManip::Fill(buffer.m_Format, buffer.GetLevel(0, 0).Data, glm::uvec2(width, height), ClearColor);

        // The texture manager exists from graphics start-up on; before it, only the processor
        // side is made.
        if (Graphics::HasTextureManager())
        {
            EffectTexture = Graphics::Texture(std::move(config), Graphics::ResourceCreateMode::ReplaceIfDifferent);
            Material.SetBaseTexture(EffectTexture);
        }
        // Resolution and the buffer change only after the texture has been rebuilt, and they
        // change even when no texture manager exists yet.
        Resolution = glm::uvec2(width, height);
        PixelBuffer = std::move(buffer);
    }

    // Weighted pick. Weights {1, 3} give sum 4: a draw below 1 returns the first colour, 1 to 3
    // the second. An empty palette gives opaque magenta; all-zero weights give the first colour.
    glm::vec4 MotionBlurEffect::PickPaletteColor() const
    {
        if (ColorPalette.empty())
            return glm::vec4(1.0f, 0.0f, 1.0f, 1.0f);
        std::uint64_t sum = 0;
        for (const WheelColor& entry : ColorPalette)
            sum += entry.Probability;
        if (sum == 0)
            return ColorPalette.front().Color;
        // Weights are 32-bit; their sum fits the draw's range unless the palette is enormous.
        std::uint64_t g = Utility::RandomInt(std::uint32_t(std::min<std::uint64_t>(sum, 0x100000000u) - 1));
        for (const WheelColor& entry : ColorPalette)
        {
            if (g < entry.Probability)
                return entry.Color;
            g -= entry.Probability;
        }
        return ColorPalette.back().Color;
    }

    // Each pass shifts by k = min(width - 1, steps) columns. Width 4 with steps 5 takes k = 3,
    // then k = 2. Width 1 gives k = 0, and the loop still ends because steps then drops by 1.
    void MotionBlurEffect::Scroll(std::int64_t steps)
    {
        const Graphics::TextureLevelView level = PixelBuffer.GetLevel(0, 0);
        const std::uint32_t width = level.Resolution.x;
        const std::uint32_t height = level.Resolution.y;
        if (width == 0 || height == 0)
            return;
        while (steps > 0)
        {
            const std::int64_t k = std::min<std::int64_t>(std::int64_t(width) - 1, steps);
            for (std::uint32_t row = 0; row < height; ++row)
            {
                glm::vec4* pixels = reinterpret_cast<glm::vec4*>(level.Data + row * level.RowPitch);
                // memmove because source and destination overlap within the row.
                std::memmove(pixels, pixels + k, std::size_t(std::int64_t(width) - k) * sizeof(glm::vec4));
                for (std::int64_t j = std::int64_t(width) - k; j < std::int64_t(width); ++j)
                {
                    const float x = Utility::RandomFloat(0.0f, 1.0f);
                    // Each new column turns to a palette colour with chance ColorSwitchFrequency.
                    // Otherwise it copies its left neighbour, so streaks continue. With k of 1,
                    // the last column keeps its old value, which the shift has also copied one
                    // column left.
                    if (ColorSwitchFrequency > x)
                        pixels[j] = PickPaletteColor();
                    else if (k > 1)
                        pixels[j] = pixels[j - 1];
                }
            }
            steps -= k > 0 ? k : 1;
        }
    }

    void MotionBlurEffect::Update()
    {
        // The Renderable's base texture is reset on every update, so it always shows this effect's
        // texture.
        const GameObject* owner = GameObjectExists(GetOwner()) ? &GetGameObject(GetOwner()) : nullptr;
        if (owner)
            if (Renderable* renderable = owner->GetComponent<Renderable>())
                renderable->Material.SetBaseTexture(EffectTexture);

        const Graphics::Texture::Snapshot texture = EffectTexture.GetTypedSnapshot();
        // Before a texture exists, time does not accumulate, so no backlog builds up.
        if (!texture.Data || Resolution.x == 0)
            return;

        TimeAccumulator += FrameTime;
        // Time per column is TraversalTime / width scaled by 1e9, the unit the accumulator shares
        // with FrameTime, and at least 1. TraversalTime 2 at width 200 gives 10,000,000. An
        // accumulator of 25,000,000 then makes 2 steps due and keeps 5,000,000.
        const std::int64_t step =
            std::max<std::int64_t>(1, std::int64_t(double(TraversalTime) / double(Resolution.x) * 1e9));
        std::int64_t due = TimeAccumulator / step;
        // The whole due count leaves the accumulator: a backlog kept beyond the clamp would never
        // be worked off while frames stay long (a traversal time of 0 makes every update due
        // millions of steps).
        TimeAccumulator -= due * step;
        // The clamp is logged only once per component.
        if (due > MaxStepsPerUpdate)
        {
            if (!m_ClampLogged)
            {
                Utility::LogInfo() << "Engine::MotionBlurEffect::Update(): Clamping MotionBlurEffect iterations from "
                                   << due << " to " << MaxStepsPerUpdate << std::endl;
                m_ClampLogged = true;
            }
            due = MaxStepsPerUpdate;
        }
        Scroll(due);

        // The upload happens only when the device-side texture exists; the scroll itself already
        // happened.
        if (texture.Data->m_Texture)
            Graphics::GetStateManager().UpdateTexture(texture.Data->m_Texture, PixelBuffer);
    }

    // A Renderable on the owner draws the texture instead, so the effect draws itself only without
    // one.
    void MotionBlurEffect::OnDraw()
    {
        const GameObject& owner = GetGameObject(GetOwner());
        if (owner.GetComponent<Renderable>() || !Graphics::HasRenderer())
            return;
        const Transform* transform = Engine::FindComponentOrReport<Transform>(owner, "Engine::MotionBlurEffect::Draw");
        if (!transform)
            return;
        Graphics::GetRenderer().Draw(transform->GetCombinedValues().GetMatrix(),
                                     Graphics::GetOptimizedMeshManager().GetUnitMesh(), Material);
    }
} // namespace Engine

// Explicit instantiation of the pool, for the extern template declared with the class.
template class Engine::ComponentPool<Engine::MotionBlurEffect>;
