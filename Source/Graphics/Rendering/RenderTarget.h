#pragma once
// Render targets: colour textures the renderer draws into, each with a render-target view and,
// as its depth mode says, the manager's shared depth-stencil view, one of its own, or none. They
// are resources of the render-target manager, looked up by name; the colour texture of target N
// is the texture resource "N_texture", so materials can sample what was drawn.
//
// The manager keeps the four standard targets ("_rt_Backbuffer" wraps the swap chain's buffer 0,
// two full-frame targets and the lighting buffer) and one framebuffer-sized depth-stencil buffer,
// and rebuilds every target when the window's framebuffer changes size. Targets load when made
// and never expire, and neither do their colour textures (a render target's pixels cannot be
// loaded again once dropped).
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Resources/ResourceManager.h"
#include "Graphics/Textures/ImageFormat.h"
#include "Graphics/Textures/Texture.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Graphics
{
    enum class RenderTargetSizeMode : std::int32_t
    {
        Fixed = 0,              // m_Size
        Framebuffer = 1,        // the back buffer's size
        FramebufferDivided = 2, // the back buffer's size divided by m_Size (unsigned division)
    };

    enum class RenderTargetDepthMode : std::int32_t
    {
        None = 0,   // no depth-stencil view
        Shared = 1, // the manager's framebuffer-sized view
        Own = 2,    // a depth-stencil buffer of the target's own size
    };

    class RenderTargetConfig : public BaseResourceConfig
    {
    public:
        // Loads when created, never expires.
        RenderTargetConfig() = default;

        // Same kind, same size, modes, mips, format and name.
        bool Equals(const BaseResourceConfig& other) const override;
        std::shared_ptr<BaseResourceConfig> CloneResourceConfig() const override
        {
            return std::make_shared<RenderTargetConfig>(*this);
        }

        glm::uvec2 m_Size{0, 0}; // Fixed: width and height; FramebufferDivided: the divisors
        RenderTargetSizeMode m_SizeMode = RenderTargetSizeMode::Fixed;
        RenderTargetDepthMode m_DepthMode = RenderTargetDepthMode::Shared;
        bool m_Mips = false; // the colour texture gets a full mip chain
        ImageFormat m_Format = ImageFormat::RGBA_8u8u8u8u;
    };

    class RenderTargetData : public BaseResourceData
    {
    public:
        explicit RenderTargetData(Utility::PooledString name) : m_Name(name) {}
        // Releases the texture, then the depth-stencil view, then the render-target view.
        ~RenderTargetData() override;

        Utility::PooledString m_Name;
        UnknownPtr<ID3D11RenderTargetView> m_RenderTargetView; // mip level 0 of the colour texture
        UnknownPtr<ID3D11DepthStencilView> m_DepthStencilView;
        Texture m_Texture;
    };

    class RenderTarget : public Resource<RenderTargetConfig, RenderTargetData>
    {
    public:
        RenderTarget() = default;
        // The manager's target of the configuration's name, created when absent. Throws
        // std::bad_function_call while no render-target manager exists.
        explicit RenderTarget(std::shared_ptr<const RenderTargetConfig> config);

        // The colour texture; an empty handle while the target has no data.
        Texture GetTexture() const;
    };

    class RenderTargetManager : public ResourceManager<RenderTargetConfig, RenderTargetData>
    {
    public:
        // How often a failing swap-chain resize is tried, and the wait between tries.
        static constexpr int MaxResizeAttempts = 5;
        static constexpr int ResizeRetryMilliseconds = 20;

        RenderTargetManager() = default;
        // Finishes the loads still scheduled, then releases the shared depth-stencil view and
        // the four standard targets.
        ~RenderTargetManager() override;

        // The shared depth-stencil buffer and the four standard targets, at the back buffer's
        // size; call once the device and swap chain exist.
        void Init() override;
        // The colour texture and views of a target (loading thread; waits for the texture).
        bool CreateResourceData(const RenderTargetConfig& config, std::shared_ptr<RenderTargetData>& data) override;

        // The window's framebuffer changed size: resizes the swap chain and makes every target
        // again. A zero width or height (a minimised window) is ignored. When the swap chain
        // refuses the size after every attempt, the targets are made again at the old size with
        // an error line. True when the new size took effect.
        bool FramebufferSizeChanged(std::uint32_t width, std::uint32_t height);

        // The size of a target's colour texture by its size mode, or nothing (with an error
        // line) for an unknown mode or a divisor of 0.
        static std::optional<glm::uvec2> ComputeSize(const RenderTargetConfig& config, glm::uvec2 backbufferSize);
        // The swap chain's buffer size, (0, 0) when it cannot be read.
        static glm::uvec2 GetBackbufferSize();

        RenderTarget m_Backbuffer;                             // "_rt_Backbuffer"
        std::array<RenderTarget, 2> m_FullFrameFB;             // "_rt_FullFrameFB0", "_rt_FullFrameFB1"
        RenderTarget m_LightingBuffer;                         // "_rt_LightingBuffer"
        UnknownPtr<ID3D11DepthStencilView> m_DepthStencilView; // shared; of the back buffer's size
    };

    // A depth-stencil view over a new DepthStencil_24u8u texture of the size (negative sizes as
    // 0), or none when the device refuses it.
    UnknownPtr<ID3D11DepthStencilView> CreateDepthStencilBuffer(std::int32_t width, std::int32_t height);

    // The name of the swap chain's target, "_rt_Backbuffer".
    const Utility::PooledString& GetBackbufferTargetName();

    // The global instance. GetRenderTargetManager throws std::bad_optional_access while absent.
    bool HasRenderTargetManager();
    RenderTargetManager& GetRenderTargetManager();
    // Constructs the instance (replacing an earlier one); Init is the caller's next step once the
    // back buffer's size can be asked.
    RenderTargetManager& CreateRenderTargetManager();
    void DestroyRenderTargetManager();
} // namespace Graphics
