#pragma once
// Renderer: the implementation of Graphics::IRenderer over the render-state cache. Made by
// graphics start-up over the main window (after the state cache, the managers and the shader
// library), destroyed first at shut-down. Main thread only.
//
// Frame: BeginFrame (state cache reset, statistics zeroed, the back-buffer entry bound and
// cleared), the frame's draws, EndFrame (gamma pass into the back buffer, Present). Drawing
// lives in RendererDraw.cpp.
#include "Graphics/Device/UnknownPtr.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"

#include <array>
#include <deque>
#include <vector>

namespace Graphics
{
    class Window;

    class Renderer final : public IRenderer
    {
    public:
        explicit Renderer(Window& window);
        ~Renderer() override;
        Renderer(const Renderer&) = delete;
        Renderer& operator=(const Renderer&) = delete;

        void BeginFrame() override;
        void EndFrame() override;

        void SetClearColor(float r, float g, float b, float a) override { m_ClearColor = {r, g, b, a}; }
        void SetClearColor(const glm::vec3& color, float alpha) override { m_ClearColor = glm::vec4(color, alpha); }
        void SetClearColor(const glm::vec4& color) override { m_ClearColor = color; }
        void Clear(bool color, bool depth, bool stencil) override;

        void SetScissorRect(const glm::ivec2& first, const glm::ivec2& second) override;
        void EnableScissor(bool enable) override;

        void SetCamera(const glm::vec2& position, float rotation) override;
        glm::vec2 GetCameraPosition() const override { return m_Camera.m_Position; }
        void SetCameraPosition(const glm::vec2& position) override;
        void SetViewSize(const glm::vec2& size) override;
        const glm::vec2& GetViewSize() const override { return m_Projection.m_ViewSize; }
        float GetZoom() const override { return m_Projection.m_Zoom; }
        void SetZoom(float zoom) override;

        void GetLetterboxRect(glm::vec2& first, glm::vec2& second) const override;
        void SetLetterboxViewport() override;
        void SetScreenSpace(bool enable) override;

        bool Draw(const glm::mat4& model, const IMesh& mesh, const Material& material) override;
        bool Draw(const glm::mat4& model, const IMesh& mesh) override;
        bool Draw(const IMesh& mesh, const glm::vec4& color) override;
        bool Draw(const IMesh& mesh) override;
        bool DrawDebug(const IMesh& mesh, const glm::vec4& color) override;
        bool DrawScreenRect(const Material& material, const glm::vec2& position, const glm::vec2& size) override;
        bool DrawFullscreen(const Material& material) override;

        void BeginGPUEvent(std::uint32_t tag, std::string_view name) override;
        void SetGPUMarker(std::string_view name) override;
        void EndGPUEvent() override;

        glm::uvec2 GetBackbufferSize() const override;
        void CopyTopTo(const RenderTarget& target, const glm::uvec2& sourcePosition, const glm::uvec2& sourceSize,
                       const glm::uvec2& destinationPosition, const glm::uvec2& destinationSize) override;
        void CopyTopTo(const RenderTarget& target) override;
        glm::uvec2 GetFramebufferSize() const override { return m_FramebufferSize; }

        void PushRenderTargets(std::span<const RenderTarget> targets) override;
        void SetRenderTargets(std::span<const RenderTarget> targets) override;
        void PopRenderTargets() override;
        bool SetFrameTarget(const RenderTarget& target) override;

        void GenerateMips(const Texture& texture) override;
        FrameStats& GetFrameStats() override { return m_Stats; }

        const glm::mat4& GetViewMatrix() const { return m_Camera.m_View; }
        const glm::mat4& GetProjectionMatrix() const { return m_Projection.m_Matrix; }
        std::size_t GetRenderTargetStackDepth() const { return m_RenderTargetStack.size(); }

        // The 16:9 box of a size: first corner (left, top offset + height), second (right, top offset).
        static void ComputeLetterbox(glm::vec2 size, glm::vec2& first, glm::vec2& second);

    private:
        struct Camera
        {
            glm::mat4 m_View{1.0f};
            float m_Rotation = 0.0f;
            glm::vec2 m_Position{0.0f};
        };
        struct Projection
        {
            glm::mat4 m_Matrix{1.0f};
            glm::vec2 m_ViewSize{1920.0f, 1080.0f};
            float m_Zoom = 1.0f;
        };

        void UpdateViewMatrix();
        void UpdateProjection();
        void ApplyTopRenderTargets();
        void CopyTo(const RenderTarget& source, const RenderTarget& destination, const glm::uvec2& sourcePosition,
                    const glm::uvec2& sourceSize, const glm::uvec2& destinationPosition,
                    const glm::uvec2& destinationSize);
        void GammaPass();
        // The base entry back on the back buffer, after SetFrameTarget.
        void RestoreFrameTarget();
        void PresentFrame();

        Window& m_Window;
        UnknownPtr<ID3D11DeviceContext> m_Context;
        UnknownPtr<ID3DUserDefinedAnnotation> m_Annotation;
        UnknownPtr<ID3D11Buffer> m_VertexBuffer;
        UnknownPtr<ID3D11Buffer> m_IndexBuffer;
        std::deque<std::vector<RenderTarget>> m_RenderTargetStack;
        glm::uvec2 m_FramebufferSize{0u};
        Camera m_Camera;
        Projection m_Projection;
        glm::vec4 m_ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
        // Kept while screen space is on.
        Camera m_SavedCamera;
        Projection m_SavedProjection;
        // Screen space (the UI) draws over the world whatever the world's depth: its order is the
        // order of its draws, so a layer never hides behind a sprite nearer the camera.
        bool m_ScreenSpace = false;
        // Set by SetFrameTarget until the frame ends: the base entry is not the back buffer.
        bool m_FrameRedirected = false;
        glm::ivec4 m_ScissorRect{-1, -1, -1, -1}; // left, top, right, bottom
        FrameStats m_Stats;
        std::int32_t m_ListenerId = -1;
        // Open GPU events while a pass timer is set.
        struct OpenPass
        {
            std::string_view Name;
            std::int64_t Start;
        };
        std::array<OpenPass, 16> m_OpenPasses{};
        int m_OpenPassCount = 0;
        OpenPass m_Marker{}; // the span since the last GPU marker; no name: none
        void EndMarkerSpan();
    };

    // Measurement of the renderer's passes, the spans of its GPU events (the frame benchmark):
    // when a timer is set, each event that ends reports its name, its nesting depth (0 outermost)
    // and its time, and so does the span from each GPU marker to the next marker or event border; wait, when given,
    // runs before the span starts and before it ends (a tool passes one that waits for the GPU, so each span holds its
    // own GPU work). Null stops it; set between frames.
    using PassTimer = void (*)(std::string_view pass, int depth, std::int64_t nanoseconds);
    void SetPassTimer(PassTimer timer, void (*wait)() = nullptr);

    // Graphics start-up and shut-down: a new renderer over the window in place of any earlier one,
    // and its destruction (nothing when there is none).
    Renderer& CreateRenderer(Window& window);
    void DestroyRenderer();
} // namespace Graphics
