/*
 * Draws the lighting buffer, then the bloom chain, then the tone map. Init creates BloomLevels
 * pairs of render targets, with level n at the framebuffer size divided by 2 << n, and one reused
 * material. On LightShadowsDraw the component types draw their lights into the cleared lighting
 * buffer. On BloomDraw each level downsamples the previous result into its first buffer, blurs it
 * along X into the second, and blurs it back along Y into the first. The merge then adds each
 * level's first buffer onto the back buffer into FB0, and the tone map reads FB0. Console
 * variables tune threshold, intensity, saturation, opacity and radius.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Systems/LightingSystem.h"

#include "Engine/ComponentRegistry.h"
#include "Engine/EngineEvents.h"
#include "Engine/Event.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Shaders/BloomMergeShaderPS.h"
#include "Graphics/Shaders/BloomShaderPS.h"
#include "Graphics/Shaders/ShaderEnvironment.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/ConVar.h"

#include <glm/vec3.hpp>

#include <cmath>
#include <string>

namespace
{
    LightingSystem s_LightingSystem;

    // Non-zero makes the merge draw the bloom over black into the back buffer and skip the tone
    // map.
    Utility::ConVar l_bloom_debug("l_bloom_debug", "0");
    // Threshold and intensity each hold three numbers, which FirstThree reads as a vec3. Their
    // console values are applied at level 0 only.
    Utility::ConVar l_bloom_threshold("l_bloom_threshold", "1 1 1.2");
    Utility::ConVar l_bloom_intensity("l_bloom_intensity", "0.65 0.65 0.65");
    // Kept for saved settings; no pass reads it.
    Utility::ConVar l_bloom_power("l_bloom_power", "1");
    Utility::ConVar l_bloom_saturation("l_bloom_saturation", "1");
    Utility::ConVar l_bloom_opacity("l_bloom_opacity", "1");
    // Passed as the blur radius at every level. A whole number lets the threshold move onto the
    // first downsample.
    Utility::ConVar l_bloom_radius_scale("l_bloom_radius_scale", "1");

    glm::vec3 FirstThree(const Utility::ConVar& var) { return glm::vec3(var.GetValues()); }

    // A texture without snapshot data is treated as empty: bloom returns early for the back buffer
    // or FB0, and the merge skips such levels.
    bool HasData(const Graphics::Texture& texture) { return texture.GetSnapshot().Data != nullptr; }

    // The passes sample one texel per pixel or less: anisotropic filtering adds nothing there,
    // and Mesa's blurs beyond the blur's own weights.
    void NoAnisotropy(Graphics::Material& material)
    {
        material.SetParam(Graphics::MaterialParams::BaseTexture.m_Anisotropy, 0.0f);
    }

    // Pushes the target alone, draws one full-screen pass with the material, and pops the target
    // when pop leaves scope.
    void DrawInto(const Graphics::RenderTarget& target, const Graphics::Material& material)
    {
        Graphics::IRenderer& renderer = Graphics::GetRenderer();
        renderer.PushRenderTargets({&target, 1});
        Graphics::RenderTargetScope pop;
        renderer.DrawFullscreen(material);
    }
} // namespace

LightingSystem::LightingSystem() : BaseSystem(Engine::SystemOrder::Lighting) {}

LightingSystem& LightingSystem::Get() { return s_LightingSystem; }

bool LightingSystem::IsWorldPass() { return Graphics::GetShaderEnvironment().WorldPass; }

// Level 1, second buffer gives "_rt_BloomBuffer_1/4_2"; the number matches the size divisor set in
// Init.
Utility::PooledString LightingSystem::BloomBufferName(std::size_t level, bool bufferB)
{
    return Utility::PooledString("_rt_BloomBuffer_1/" + std::to_string(2u << level) + (bufferB ? "_2" : "_1"));
}

const Graphics::RenderTarget& LightingSystem::GetBloomBuffer(std::size_t level, bool bufferB) const
{
    // at throws for a level at or beyond BloomLevels; bufferB picks the second buffer of the pair.
    return m_BloomBuffers.at(level)[bufferB ? 1 : 0];
}

void LightingSystem::Init()
{
    m_BloomMaterial.reset();
    m_BloomMaterial.emplace(&Graphics::GetShaderLibrary().GetSimple());
    for (int b = 0; b < 2; ++b)
        for (std::size_t level = 0; level < BloomLevels; ++level)
        {
            auto config = std::make_shared<Graphics::RenderTargetConfig>();
            config->Name = BloomBufferName(level, b == 1);
            config->m_SizeMode = Graphics::RenderTargetSizeMode::FramebufferDivided;
            // The divisor is 2 at level 0, 4 at level 1 and 8 at level 2, halving each level.
            config->m_Size = glm::uvec2(2u << level);
            // The chain never tests depth; a shared framebuffer-sized depth buffer would not fit.
            config->m_DepthMode = Graphics::RenderTargetDepthMode::None;
            config->m_Format = Graphics::ImageFormat::RGB_11f11f10f;
            config->m_Mips = false;
            config->AllowExpiration = false;
            config->LazyLoad = false;
            Graphics::RenderTarget& slot = m_BloomBuffers[level][b];
            // The old target is released before the new one with the same name is made.
            slot = Graphics::RenderTarget();
            slot = Graphics::RenderTarget(std::move(config));
        }
}

void LightingSystem::Shutdown()
{
    m_BloomMaterial.reset();
    for (auto& level : m_BloomBuffers)
        for (Graphics::RenderTarget& buffer : level)
            buffer = Graphics::RenderTarget();
}

void LightingSystem::OnEvent(const Engine::Event& event)
{
    // WorldPass is true only while the Draw event is being passed on, and IsWorldPass reports it.
    Graphics::GetShaderEnvironment().WorldPass = event.Name == Engine::Events::Draw;
}

std::int32_t LightingSystem::HandleEvent(const Engine::Event& event)
{
    // Frames run without a renderer only in tests of the engine's event flow: there is nothing to
    // draw into, and the event goes on as if no system took it.
    if (!Graphics::HasRenderer())
        return 0;
    if (event.Name == Engine::Events::LightShadowsDraw)
        return DrawLights(event);
    if (event.Name == Engine::Events::BloomDraw)
        return DrawBloom();
    return 0;
}

std::int32_t LightingSystem::DrawLights(const Engine::Event& event)
{
    Graphics::IRenderer& renderer = Graphics::GetRenderer();
    renderer.BeginGPUEvent(0, event.Name.Str());
    Graphics::GPUEventScope close;
    const Graphics::RenderTarget& lighting = Graphics::GetRenderTargetManager().m_LightingBuffer;
    renderer.PushRenderTargets({&lighting, 1});
    Graphics::RenderTargetScope pop;
    // Only colour is cleared, to transparent black, so the buffer holds only what the components
    // draw this frame.
    renderer.SetClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    renderer.Clear(true, false, false);
    renderer.SetLetterboxViewport();
    // The component types draw their lights while the lighting buffer is pushed. The scopes then
    // pop it and close the GPU event, in reverse order of creation.
    Engine::DispatchToComponentTypes(event);
    return 1;
}

void LightingSystem::ResetBloomMaterial()
{
    // value() throws if Init has not made the material. This is called before each shader stage,
    // so each stage starts from the same parameters, depth state and filtering.
    Graphics::Material& material = m_BloomMaterial.value();
    material.ResetParams();
    material.DisableDepthTest();
    material.SetDepthWrite(Graphics::AutoBool::False);
    NoAnisotropy(material);
}

std::int32_t LightingSystem::DrawBloom()
{
    Graphics::RenderTargetManager& targets = Graphics::GetRenderTargetManager();
    const Graphics::Texture backbuffer = targets.m_Backbuffer.GetTexture();
    const Graphics::Texture frame0 = targets.m_FullFrameFB[0].GetTexture();
    // Bloom has nothing to read or merge into until both the back buffer and FB0 have contents, so
    // it returns 0 without drawing.
    if (!HasData(backbuffer) || !HasData(frame0))
        return 0;

    using namespace Graphics;
    IRenderer& renderer = GetRenderer();
    const ShaderLibrary& shaders = GetShaderLibrary();
    renderer.BeginGPUEvent(0, "Bloom");
    GPUEventScope closeBloom;

    Material& bloom = m_BloomMaterial.value();
    ResetBloomMaterial();
    bloom.SetShader(shaders.GetBloom());
    bloom.ClampBaseTextureToEdge();

    // With whole-texel tap offsets every tap of the X blur reads a texel centre, so the threshold
    // applied once to each texel of the first downsample gives the blur the very values it would
    // threshold on each of its taps.
    const float radius = l_bloom_radius_scale.GetFloat();
    // A radius of 1.0 takes the thresholded downsample; a radius of 1.5 thresholds inside the X
    // blur instead.
    const bool thresholdOnDownsample = radius == std::floor(radius);
    Texture previous = backbuffer;
    // Each level reads previous: the back buffer for level 0, and the last level's blurred first
    // buffer after that. Each level leaves its own result in its first buffer.
    for (std::size_t level = 0; level < BloomLevels; ++level)
    {
        const RenderTarget& a = m_BloomBuffers[level][0];
        const RenderTarget& b = m_BloomBuffers[level][1];

        if (level == 0 && thresholdOnDownsample)
        {
            renderer.SetGPUMarker("Downsample from previous -> threshold+boost -> Bloom[0]");
            bloom.SetParam(BloomShaderParams::Blur, false);
            bloom.SetParam(BloomShaderParams::Threshold, FirstThree(l_bloom_threshold));
            bloom.SetParam(BloomShaderParams::Saturation, l_bloom_saturation.GetFloat());
            bloom.SetParam(BloomShaderParams::FirstPass, true);
            bloom.SetBaseTexture(previous);
            DrawInto(a, bloom);
            // The downsample ran the bloom shader with Blur off, so it is turned back on for the
            // blur passes of every level.
            bloom.SetParam(BloomShaderParams::Blur, true);
        }
        else
        {
            renderer.SetGPUMarker("Downsample from previous -> Bloom[0]");
            // Each level uses a fresh plain material, since only the base texture and fixed depth
            // state matter for a straight downsample.
            Material downsample(&shaders.GetSimple());
            downsample.DisableDepthTest();
            downsample.SetDepthWrite(AutoBool::False);
            downsample.SetBaseTexture(previous);
            NoAnisotropy(downsample);
            DrawInto(a, downsample);
        }

        bloom.SetParam(BloomShaderParams::Radius, radius);

        renderer.SetGPUMarker("Bloom[0] -> threshold+boost+X blur -> Bloom[1]");
        bloom.SetEnumParam(BloomShaderParams::BloomDirection, BloomShaderPS::Direction::X);
        if (level == 0)
        {
            bloom.SetParam(BloomShaderParams::Threshold, FirstThree(l_bloom_threshold));
            bloom.SetParam(BloomShaderParams::Intensity, FirstThree(l_bloom_intensity));
            bloom.SetParam(BloomShaderParams::Saturation, l_bloom_saturation.GetFloat());
            // FirstPass is set here only when the downsample has not already applied the
            // threshold.
            bloom.SetParam(BloomShaderParams::FirstPass, !thresholdOnDownsample);
        }
        else
        {
            // Deeper levels already hold thresholded, boosted light, so they blur with neutral
            // values.
            bloom.SetParam(BloomShaderParams::Threshold, glm::vec3(0.0f));
            bloom.SetParam(BloomShaderParams::Intensity, glm::vec3(1.0f));
            bloom.SetParam(BloomShaderParams::Saturation, 1.0f);
            bloom.SetParam(BloomShaderParams::FirstPass, false);
        }
        bloom.SetBaseTexture(a.GetTexture());
        DrawInto(b, bloom);

        renderer.SetGPUMarker("Bloom[1] -> Y blur -> Bloom[0]");
        bloom.SetEnumParam(BloomShaderParams::BloomDirection, BloomShaderPS::Direction::Y);
        // The Y pass must not threshold or boost again, whatever the X pass at level 0 set.
        bloom.SetParam(BloomShaderParams::Intensity, glm::vec3(1.0f));
        bloom.SetParam(BloomShaderParams::Threshold, glm::vec3(0.0f));
        bloom.SetParam(BloomShaderParams::FirstPass, false);
        bloom.SetBaseTexture(b.GetTexture());
        DrawInto(a, bloom);

        previous = a.GetTexture();
    }

    renderer.SetGPUMarker("Merge with backbuffer and write to fb0");
    ResetBloomMaterial();
    bloom.SetShader(shaders.GetBloomMerge());
    bloom.SetParam(BloomMergeShaderParams::BloomOpacity, l_bloom_opacity.GetFloat());
    bloom.ClampBaseTextureToEdge();
    const bool debug = l_bloom_debug.GetInt() != 0;
    const RenderTarget* mergeTarget = &targets.m_FullFrameFB[0];
    // The clear goes to whatever target is current before the push below. The merge then draws
    // over the black texture into the back buffer, so only the bloom shows.
    if (debug)
    {
        renderer.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        renderer.Clear(true, false, false);
        mergeTarget = &targets.m_Backbuffer;
        bloom.SetBaseTexture(GetTextureManager().m_BlackTexture.value());
    }
    else
    {
        bloom.SetBaseTexture(backbuffer);
    }
    bool merged = false;
    {
        renderer.PushRenderTargets({mergeTarget, 1});
        RenderTargetScope pop;
        for (std::size_t k = 0; k < BloomLevels; ++k)
        {
            const Texture texture = m_BloomBuffers[k][0].GetTexture();
            // Levels without data are not bound to the merge.
            if (HasData(texture))
                bloom.SetParam(BloomMergeShaderParams::BloomTexture(k), texture);
        }
        merged = renderer.DrawFullscreen(bloom);
    }
    // A failed merge returns 0 and skips the tone map.
    if (!merged)
        return 0;
    // The debug view stays in the back buffer, and no tone map follows it.
    if (debug)
        return 1;

    renderer.BeginGPUEvent(0, "Tonemap");
    GPUEventScope closeTonemap;
    // The tone map and everything drawn after it in this frame go into FB1, from which the gamma
    // pass at the end of the frame reads without a copy of the back buffer; without that pass, into
    // the back buffer.
    const RenderTarget& toneTarget =
        renderer.SetFrameTarget(targets.m_FullFrameFB[1]) ? targets.m_FullFrameFB[1] : targets.m_Backbuffer;
    renderer.PushRenderTargets({&toneTarget, 1});
    RenderTargetScope pop;
    ResetBloomMaterial();
    bloom.SetShader(shaders.GetTonemap());
    bloom.DisableDepthTest();
    bloom.SetDepthWrite(AutoBool::False);
    // The tone map reads the merged frame from FB0.
    bloom.SetBaseTexture(frame0);
    renderer.DrawFullscreen(bloom);
    return 1;
}
