#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/MotionBlurEffect.h"

#include "Engine/EngineEvents.h"
#include "Engine/GameObjectStore.h"
#include "Graphics/ImageManip.h"
#include "Graphics/TextureConfigDataEmpty.h"
#include "Graphics/TextureManager.h"
#include "Utility/Log.h"

#include <iomanip>
#include <memory>

namespace Engine
{
    namespace
    {
        // Numbers the effect textures of the whole program in creation order.
        std::int32_t s_TextureCounter = 0;
    } // namespace

    MotionBlurEffect::MotionBlurEffect(glm::uvec2 resolution, const std::vector<glm::vec4>& colors)
    {
        Material.SetBlendMode(Graphics::BlendMode::Blend);
        ColorPalette.reserve(colors.size());
        for (const glm::vec4& color : colors)
            ColorPalette.push_back(WheelColor{color, 1});
        SetResolution(resolution.x, resolution.y);
        AddEventHandler(Events::LogicUpdate, [](MotionBlurEffect& effect, const Event&) { effect.OnLogicUpdate(); });
        AddEventHandler(Events::Draw, [](MotionBlurEffect& effect, const Event&) { effect.OnDraw(); });
    }

    void MotionBlurEffect::SetResolution(std::uint32_t width, std::uint32_t height)
    {
        if (width == 0 || height == 0)
        {
            // Not yet attached (owner 0) during construction: the name is then empty.
            const std::string name = GameObjectExists(GetOwner()) ? GetGameObject(GetOwner()).GetName() : std::string();
            Utility::LogWarn() << "Attempted to set MotionBlurEffect size to [" << width << ", " << height
                               << "] on game object " << std::quoted(name) << std::endl;
            return;
        }
        if (TextureName.empty())
            TextureName = "_MotionBlurTex" + std::to_string(s_TextureCounter++);

        auto config = std::make_shared<Graphics::TextureConfigDataEmpty>();
        config->Name = Utility::PooledString(TextureName);
        config->m_Format = Graphics::ImageFormat::RGBA_32f32f32f32f;
        config->m_MipCount = 1;
        config->m_Resolution = glm::uvec3(width, height, 1u);
        config->m_FillColor = ClearColor;

        Graphics::TextureBuffer buffer;
        buffer.SetResolution(config->m_Resolution, Graphics::TextureDimension::Tex2D);
        buffer.m_MipCount = 1;
        buffer.m_Format = config->m_Format;
        buffer.Allocate(nullptr);
        Graphics::ImageManip::Fill(buffer.m_Format, buffer.GetLevel(0, 0).Data, glm::uvec2(width, height), ClearColor);

        // The texture manager exists from graphics start-up on; before it, only the processor
        // side is made.
        if (Graphics::HasTextureManager())
        {
            EffectTexture = Graphics::Texture(std::move(config), Graphics::ResourceCreateMode::ReplaceIfDifferent);
            Material.SetBaseTexture(EffectTexture);
        }
        Resolution = glm::uvec2(width, height);
        PixelBuffer = std::move(buffer);
    }

    void MotionBlurEffect::OnLogicUpdate()
    {
        // The Renderable's BaseTexture, the accumulated scroll steps (at most 100 per update) with
        // palette draws, and the upload of the buffer arrive here with materials and the device.
    }

    void MotionBlurEffect::OnDraw()
    {
        // The unit mesh drawn with the material at the Transform, or the missing Transform
        // reported, unless the owner has a Renderable.
    }
} // namespace Engine

template class Engine::ComponentPool<Engine::MotionBlurEffect>;
