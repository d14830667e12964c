#pragma once
// Graphics::IRenderer: the one object through which the program draws. It owns the frame (begin,
// clear, end with the gamma pass, present), the 2D camera with its orthographic projection, the
// stack of render targets draws go to, GPU debug events and the frame statistics. The only
// implementation is Renderer (Renderer.h); GetRenderer reaches the single instance.
//
// Main thread only. World units: with the default camera a view of 1920x1080 units centred on
// the camera position, y upwards; depths -0.1 to 100.1 are visible.
#include "Graphics/Device/FrameStats.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <string_view>

namespace Graphics
{
    class IMesh;
    class Material;
    class RenderTarget;
    class Texture;

    class IRenderer
    {
    public:
        virtual ~IRenderer() = default;

        virtual void BeginFrame() = 0;
        virtual void EndFrame() = 0;

        virtual void SetClearColor(float r, float g, float b, float a) = 0;
        virtual void SetClearColor(const glm::vec3& color, float alpha) = 0;
        virtual void SetClearColor(const glm::vec4& color) = 0;
        virtual void Clear(bool color, bool depth, bool stencil) = 0;

        virtual void SetScissorRect(const glm::ivec2& first, const glm::ivec2& second) = 0;
        virtual void EnableScissor(bool enable) = 0;

        virtual void SetCamera(const glm::vec2& position, float rotation) = 0;
        virtual glm::vec2 GetCameraPosition() const = 0;
        virtual void SetCameraPosition(const glm::vec2& position) = 0;
        virtual void SetViewSize(const glm::vec2& size) = 0;
        virtual const glm::vec2& GetViewSize() const = 0;
        virtual float GetZoom() const = 0;
        virtual void SetZoom(float zoom) = 0;

        // The 16:9 box of the back buffer: first the corner with the smaller x and larger y.
        virtual void GetLetterboxRect(glm::vec2& first, glm::vec2& second) const = 0;
        virtual void SetLetterboxViewport() = 0;
        virtual void SetScreenSpace(bool enable) = 0;

        // Each returns true when a draw call was issued.
        virtual bool Draw(const glm::mat4& model, const IMesh& mesh, const Material& material) = 0;
        virtual bool Draw(const glm::mat4& model, const IMesh& mesh) = 0;
        virtual bool Draw(const IMesh& mesh, const glm::vec4& color) = 0;
        virtual bool Draw(const IMesh& mesh) = 0;
        virtual bool DrawDebug(const IMesh& mesh, const glm::vec4& color) = 0;
        virtual bool DrawScreenRect(const Material& material, const glm::vec2& position, const glm::vec2& size) = 0;
        virtual bool DrawFullscreen(const Material& material) = 0;

        // Open GPU events are closed innermost first (GPUEventScope does it at scope end).
        virtual void BeginGPUEvent(std::uint32_t tag, std::string_view name) = 0;
        virtual void SetGPUMarker(std::string_view name) = 0;
        virtual void EndGPUEvent() = 0;

        virtual glm::uvec2 GetBackbufferSize() const = 0;
        virtual void CopyTopTo(const RenderTarget& target, const glm::uvec2& sourcePosition,
                               const glm::uvec2& sourceSize, const glm::uvec2& destinationPosition,
                               const glm::uvec2& destinationSize) = 0;
        virtual void CopyTopTo(const RenderTarget& target) = 0;
        virtual glm::uvec2 GetFramebufferSize() const = 0;

        // Pushes and pops stay balanced; the entry at the base is the back buffer for the run, except
        // from SetFrameTarget to the end of that frame.
        virtual void PushRenderTargets(std::span<const RenderTarget> targets) = 0;
        virtual void SetRenderTargets(std::span<const RenderTarget> targets) = 0;
        virtual void PopRenderTargets() = 0;
        // Everything drawn on the base entry from now until the frame ends goes into target (the
        // size and format of the back buffer) instead of the back buffer, and the end of the frame
        // takes the gamma pass from it straight into the back buffer, where it would otherwise
        // copy the back buffer first. False, changing nothing, when the frame would not end with
        // the gamma pass or target does not match. The next frame starts on the back buffer.
        virtual bool SetFrameTarget(const RenderTarget& target) = 0;

        virtual void GenerateMips(const Texture& texture) = 0;
        virtual FrameStats& GetFrameStats() = 0;
    };

    // The renderer; std::bad_optional_access while there is none.
    IRenderer& GetRenderer();
    bool HasRenderer();
    // While set, GetRenderer returns this renderer instead (and HasRenderer is true): tests and
    // tools record what the systems draw. Null restores the real one.
    void SetRendererOverride(IRenderer* renderer);

    // Closes the innermost GPU event when the scope ends.
    class GPUEventScope
    {
    public:
        GPUEventScope() = default;
        ~GPUEventScope() noexcept(false) { GetRenderer().EndGPUEvent(); }
        GPUEventScope(const GPUEventScope&) = delete;
        GPUEventScope& operator=(const GPUEventScope&) = delete;
    };

    // Pops the render-target stack when the scope ends; code that pushes targets makes one to pop
    // them again, so an early return or an exception leaves the stack balanced.
    class RenderTargetScope
    {
    public:
        RenderTargetScope() = default;
        ~RenderTargetScope() noexcept(false) { GetRenderer().PopRenderTargets(); }
        RenderTargetScope(const RenderTargetScope&) = delete;
        RenderTargetScope& operator=(const RenderTargetScope&) = delete;
    };
} // namespace Graphics
