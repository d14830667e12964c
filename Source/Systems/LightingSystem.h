#pragma once
// LightingSystem: the light pass and the frame's post-processing. On "Light/ShadowsDraw" the
// lights and shadow casters draw into "_rt_LightingBuffer", which the Simple shader samples to
// light sprites, but only in the world pass ("Draw", recorded by OnEvent for every event). On
// "BloomDraw" a five-level bloom chain is built from the frame, merged with it into
// "_rt_FullFrameFB0" and tone-mapped back into the back buffer.
#include "Engine/ISystem.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Rendering/RenderTarget.h"

#include <array>
#include <optional>

class LightingSystem : public Engine::BaseSystem<LightingSystem>
{
public:
    static constexpr std::size_t BloomLevels = 5;

    // Installs the world-pass query the Simple shader reads.
    LightingSystem();

    // The bloom material and the ten bloom buffers (made again on a second call).
    void Init() override;
    void Shutdown() override;
    void OnLevelLoad(std::string_view) override {}
    void OnLevelUnload(std::string_view) override {}
    // The world-pass flag becomes (the event is "Draw").
    void OnEvent(const Engine::Event& event) override;
    // "Light/ShadowsDraw" and "BloomDraw" run their passes; every other event gives 0.
    std::int32_t HandleEvent(const Engine::Event& event) override;

    // The flag the Simple shader's lighting term follows.
    static bool IsWorldPass();

    // "_rt_BloomBuffer_1/<divisor>_<1 for A, 2 for B>"; level 0 has divisor 2, each level doubles it.
    static Utility::PooledString BloomBufferName(std::size_t level, bool bufferB);
    const Graphics::RenderTarget& GetBloomBuffer(std::size_t level, bool bufferB) const;
    const std::optional<Graphics::Material>& GetBloomMaterial() const { return m_BloomMaterial; }

    // The single instance in the system list.
    static LightingSystem& Get();

private:
    std::int32_t DrawLights(const Engine::Event& event);
    std::int32_t DrawBloom();
    // Every parameter back to its default, then no depth test and no depth write.
    void ResetBloomMaterial();

    std::array<std::array<Graphics::RenderTarget, 2>, BloomLevels> m_BloomBuffers;
    std::optional<Graphics::Material> m_BloomMaterial;
};
