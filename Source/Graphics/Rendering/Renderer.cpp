/*
 * Runs the frame on the device's immediate context: a 2D camera and orthographic projection, a
 * stack of render-target sets, and the BeginFrame/EndFrame pair that clears, optionally corrects
 * gamma and presents. The stack's bottom entry is the back buffer, or a redirected frame target
 * set by SetFrameTarget, and is viewed through a 16:9 letterbox; pushed entries are viewed at
 * their full size. GPU events and markers go to the debug annotation interface and, when
 * SetPassTimer installed a callback, are timed on the CPU as nested spans. One global renderer
 * exists at a time, and an installed override takes precedence over it. A window listener resizes
 * every render target through the global render-target manager.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Rendering/Renderer.h"

#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/ImageFormatInfo.h"
#include "Utility/Assert.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"
#include "Utility/Text.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <chrono>
#include <cmath>
#include <optional>

namespace Graphics
{
    namespace
    {
        // Read on every PresentFrame, so a change applies from the next present.
        Utility::ConVar r_vsync("r_vsync", "1",
                                "Sync interval of Present: 0 presents at once, 1 waits for one vertical blank.");

        // 50 ms in nanoseconds, the threshold of the BeginFrame and EndFrame scope timers.
        constexpr std::int64_t k_FrameStepReportNs = 50'000'000;
        // 16:9, the shape ComputeLetterbox fits into the target.
        constexpr float k_SixteenByNine = 1.7777778f;

        // GetRenderer and HasRenderer check the override first, so an installed override hides
        // this instance without destroying it.
        std::optional<Renderer> s_Renderer;
        IRenderer* s_RendererOverride = nullptr;

        // Presenting stops when the device was removed or reset; the engine's frame ends the run.
        bool s_DeviceLost = false;

        // The back buffer's texture data; null before it exists.
        std::shared_ptr<TextureData> BackbufferData()
        {
            // Null while the back-buffer target or its texture has no data; throws while no
            // render-target manager exists.
            return GetRenderTargetManager().m_Backbuffer.GetTexture().GetTypedSnapshot().Data;
        }

        // The end of the frame corrects gamma only on a floating-point back buffer.
        bool TakesGammaPass(const TextureData* backbuffer)
        {
            // Null-safe, so callers may pass the result of BackbufferData directly.
            return backbuffer && ImageFormatInfo::IsFloatingPoint(backbuffer->m_Format);
        }

        // The callback gets a span's name, its nesting depth and its length in nanoseconds; the
        // wait function, when set, runs before each clock reading.
        PassTimer s_PassTimer = nullptr;
        void (*s_PassWait)() = nullptr;

        // Only differences of these readings are reported, so the clock's epoch does not matter.
        std::int64_t PassClock()
        {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }
    } // namespace

    // A null timer turns pass timing off; a null wait makes the readings skip waiting.
    void SetPassTimer(PassTimer timer, void (*wait)())
    {
        s_PassTimer = timer;
        s_PassWait = wait;
    }

    // With no override and no renderer, value() throws std::bad_optional_access.
    IRenderer& GetRenderer() { return s_RendererOverride ? *s_RendererOverride : s_Renderer.value(); }
    bool HasRenderer() { return s_RendererOverride || s_Renderer.has_value(); }
    void SetRendererOverride(IRenderer* renderer) { s_RendererOverride = renderer; }
    Renderer& CreateRenderer(Window& window)
    {
        // The old renderer, and with it its window listener, is destroyed before the new one is
        // constructed.
        s_Renderer.reset();
        return s_Renderer.emplace(window);
    }
    void DestroyRenderer() { s_Renderer.reset(); }
    bool IsDeviceLost() { return s_DeviceLost; }

    Renderer::Renderer(Window& window) : m_Window(window)
    {
        D3D11_FEATURE_DATA_THREADING threading{};
        // Driver threading support is only logged; nothing below depends on it.
        if (FAILED(GetDevice()->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, sizeof(threading))))
            Utility::LogError() << "Failed to check for driver multithreading support, who knows what experience "
                                   "you'll have..."
                                << std::endl;
        else if (threading.DriverConcurrentCreates)
            Utility::LogInfo() << "Driver (supposedly) supports concurrent creates for D3D11 resources!" << std::endl;
        else
            Utility::LogWarn() << "Driver does not support concurrent creates for D3D11 resources-- you may have a "
                                  "stuttery mess"
                               << std::endl;

        // Both matrices hold values before anything draws.
        UpdateViewMatrix();
        UpdateProjection();

        m_Context = GetImmediateContext();
        m_Annotation = m_Context.QueryAs<ID3DUserDefinedAnnotation>();

        // The lambda captures nothing and reaches the targets through the global manager, so a
        // render-target manager must exist whenever the window reports a new size.
        m_ListenerId = m_Window.AddListener(
            [](Window&, std::int32_t width, std::int32_t height)
            {
                RenderTargetManager& manager = GetRenderTargetManager();
                // A minimised window reports 0x0: the targets keep their size until it comes back.
                if (width <= 0 || height <= 0)
                    return;
                manager.FramebufferSizeChanged(width, height);
            });

        // Streaming buffers of size 8192 for immediate draws, named for graphics debuggers.
        m_VertexBuffer = detail::CreateBuffer(8192, D3D11_BIND_VERTEX_BUFFER);
        m_VertexBuffer.SetDebugName("DX VBO: Renderer Streaming Vertex Buffer");
        m_IndexBuffer = detail::CreateBuffer(8192, D3D11_BIND_INDEX_BUFFER);
        m_IndexBuffer.SetDebugName("DX IBO: Renderer Streaming Index Buffer");
    }

    Renderer::~Renderer()
    {
        // The listener goes first, so no resize callback reaches a half-destroyed renderer.
        m_Window.RemoveListener(m_ListenerId);
        m_RenderTargetStack.clear();
        m_IndexBuffer.Reset();
        m_VertexBuffer.Reset();
        m_Annotation.Reset();
        m_Context.Reset();
    }

    // ------------------------------------------------------------------------------------------
    // Camera and projection

    void Renderer::UpdateViewMatrix()
    {
        const glm::vec2 p = m_Camera.m_Position;
        const float r = m_Camera.m_Rotation;
        // Eye at z = -1 looking toward z = 0 along +z in left-handed space; the up vector (sin r,
        // cos r) gives +y at r = 0 and +x at r = pi/2.
        m_Camera.m_View =
            glm::lookAtLH(glm::vec3(p, -1.0f), glm::vec3(p, 0.0f), glm::vec3(std::sin(r), std::cos(r), 0));
    }

    void Renderer::UpdateProjection()
    {
        // Half extents of the visible area: a view size of 1920x1080 at zoom 2 gives hw = 1920 and
        // hh = 1080, so a larger zoom shows more of the world.
        const float hw = m_Projection.m_Zoom * m_Projection.m_ViewSize.x / 2.0f;
        const float hh = m_Projection.m_Zoom * m_Projection.m_ViewSize.y / 2.0f;
        // With the eye at z = -1, depths 0.9 to 101.1 keep world z from -0.1 to 100.1.
        m_Projection.m_Matrix = glm::orthoLH_ZO(-hw, hw, -hh, hh, 0.9f, 101.1f);
    }

    void Renderer::SetCamera(const glm::vec2& position, float rotation)
    {
        m_Camera.m_Position = position;
        m_Camera.m_Rotation = rotation;
        UpdateViewMatrix();
    }

    void Renderer::SetCameraPosition(const glm::vec2& position)
    {
        m_Camera.m_Position = position;
        UpdateViewMatrix();
    }

    void Renderer::SetViewSize(const glm::vec2& size)
    {
        m_Projection.m_ViewSize = size;
        UpdateProjection();
    }

    void Renderer::SetZoom(float zoom)
    {
        m_Projection.m_Zoom = zoom;
        UpdateProjection();
    }

    void Renderer::SetScreenSpace(bool enable)
    {
        m_ScreenSpace = enable;
        if (enable)
        {
            // The current state is saved, then replaced by a 1920x1080 view centred on (960, 540),
            // so positions from 0 to 1920 by 0 to 1080 cover the view.
            m_SavedCamera = m_Camera;
            m_SavedProjection = m_Projection;
            m_Camera.m_Position = {960.0f, 540.0f};
            m_Camera.m_Rotation = 0.0f;
            UpdateViewMatrix();
            m_Projection.m_ViewSize = {1920.0f, 1080.0f};
            m_Projection.m_Zoom = 1.0f;
            UpdateProjection();
        }
        else
        {
            // The saved structs hold their matrices too, so restoring them needs no update call.
            m_Camera = m_SavedCamera;
            m_Projection = m_SavedProjection;
        }
    }

    // ------------------------------------------------------------------------------------------
    // Letterbox, viewport, scissor

    void Renderer::ComputeLetterbox(glm::vec2 size, glm::vec2& first, glm::vec2& second)
    {
        float width = 0.0f, height = 0.0f, left = 0.0f, top = 0.0f;
        // A target narrower than 16:9 gets bars above and below, a wider one gets bars at the
        // sides. For 1920x1200 (ratio 1.6): width 1920, height 1080, top 60, giving first (0,
        // 1140) and second (1920, 60). For 2560x1080: width 1920, left 320, giving first (320,
        // 1080) and second (2240, 0).
        if (size.x / size.y < k_SixteenByNine)
        {
            width = size.x;
            height = size.x / k_SixteenByNine;
            top = (size.y - height) / 2.0f;
        }
        else
        {
            width = size.y * k_SixteenByNine;
            height = size.y;
            left = (size.x - width) / 2.0f;
        }
        // first is the left and bottom edges, second the right and top, the corner order
        // SetViewport takes throughout this code.
        first = {left, top + height};
        second = {left + width, top};
    }

    glm::uvec2 Renderer::GetBackbufferSize() const
    {
        DXGI_SWAP_CHAIN_DESC desc{};
        // (0, 0) when there is no swap chain or its description cannot be read.
        if (!GetSwapChain() || FAILED(GetSwapChain()->GetDesc(&desc)))
            return {0u, 0u};
        return {desc.BufferDesc.Width, desc.BufferDesc.Height};
    }

    void Renderer::GetLetterboxRect(glm::vec2& first, glm::vec2& second) const
    {
        const glm::uvec2 size = GetBackbufferSize();
        // A zero size would divide by zero in ComputeLetterbox, so an empty rect is returned
        // instead.
        if (size.x == 0 || size.y == 0)
        {
            first = second = {0.0f, 0.0f};
            return;
        }
        ComputeLetterbox(glm::vec2(size), first, second);
    }

    void Renderer::SetLetterboxViewport()
    {
        glm::vec2 first, second;
        GetLetterboxRect(first, second);
        GetStateManager().SetViewport(first, second, 0.0f, 1.0f);
    }

    void Renderer::SetScissorRect(const glm::ivec2& first, const glm::ivec2& second)
    {
        // Stored as a D3D11 rect (left, top, right, bottom): first gives the left and bottom edges
        // and second the right and top, matching the letterbox corners.
        m_ScissorRect = {first.x, second.y, second.x, first.y};
    }

    void Renderer::EnableScissor(bool enable)
    {
        if (enable)
        {
            // The rect is read at this call, so a later SetScissorRect takes effect only through
            // another EnableScissor(true).
            const D3D11_RECT rect{m_ScissorRect.x, m_ScissorRect.y, m_ScissorRect.z, m_ScissorRect.w};
            m_Context->RSSetScissorRects(1, &rect);
        }
        else
            m_Context->RSSetScissorRects(0, nullptr);
    }

    // ------------------------------------------------------------------------------------------
    // Render-target stack

    void Renderer::ApplyTopRenderTargets()
    {
        // Needs a non-empty stack; each caller pushes or checks first, and PopRenderTargets never
        // removes the base entry.
        const std::vector<RenderTarget>& entry = m_RenderTargetStack.back();
        UnknownPtr<ID3D11RenderTargetView> views[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
        UnknownPtr<ID3D11DepthStencilView> depth;
        std::optional<glm::uvec2> size;
        // Entries past the device's simultaneous target count are ignored.
        const std::size_t count = std::min<std::size_t>(entry.size(), D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT);
        for (std::size_t i = 0; i < count; ++i)
        {
            const ResourceSnapshot snapshot = entry[i].GetSnapshot();
            const auto data = std::static_pointer_cast<RenderTargetData>(snapshot.Data);
            if (!data)
                continue;
            // The depth-stencil view comes from the first target only, even when its texture has
            // no data.
            if (i == 0)
                depth = data->m_DepthStencilView;
            const ResourceSnapshot texture = data->m_Texture.GetSnapshot();
            const auto textureData = std::static_pointer_cast<TextureData>(texture.Data);
            // A target without texture data leaves its slot null but keeps the later targets in
            // their slots.
            if (!textureData)
                continue;
            views[i] = data->m_RenderTargetView;
            // The viewport takes the size of the first entry that has texture data, or (0, 0) when
            // none has.
            if (!size)
                size = glm::uvec2(textureData->m_Resolution.x, textureData->m_Resolution.y);
        }
        IStateAPI& state = GetStateManager();
        state.SetRenderTargets(views, views + count, depth);
        const glm::uvec2 s = size.value_or(glm::uvec2(0u));
        // Only the base entry is letterboxed; a pushed entry, such as an offscreen target, is
        // drawn over its full size.
        if (m_RenderTargetStack.size() == 1)
        {
            glm::vec2 first, second;
            ComputeLetterbox(glm::vec2(s), first, second);
            state.SetViewport(first, second, 0.0f, 1.0f);
        }
        else
            state.SetViewport({0.0f, float(s.y)}, {float(s.x), 0.0f}, 0.0f, 1.0f);
        // GammaPass uses this as the size of the rectangle it draws.
        m_FramebufferSize = s;
    }

    void Renderer::PushRenderTargets(std::span<const RenderTarget> targets)
    {
        // The handles are copied into a new entry, so the caller's span need not outlive the push.
        m_RenderTargetStack.emplace_back(targets.begin(), targets.end());
        ApplyTopRenderTargets();
    }

    void Renderer::SetRenderTargets(std::span<const RenderTarget> targets)
    {
        // An empty stack takes the targets as its first entry rather than failing.
        if (m_RenderTargetStack.empty())
        {
            PushRenderTargets(targets);
            return;
        }
        // Replaces the top entry in place; the stack depth stays the same.
        m_RenderTargetStack.back().assign(targets.begin(), targets.end());
        ApplyTopRenderTargets();
    }

    void Renderer::PopRenderTargets()
    {
        // The base entry stays: a pop too many is reported and ignored.
        RC_FAIL_COND_MSG(m_RenderTargetStack.size() <= 1,
                         "Renderer::PopRenderTargets(): Unbalanced pop of the render-target stack");
        // Removing the top entry re-applies the one beneath it.
        m_RenderTargetStack.pop_back();
        ApplyTopRenderTargets();
    }

    bool Renderer::SetFrameTarget(const RenderTarget& target)
    {
        if (m_RenderTargetStack.empty())
            return false;
        const std::shared_ptr<TextureData> backbuffer = BackbufferData();
        const std::shared_ptr<TextureData> frame = target.GetTexture().GetTypedSnapshot().Data;
        // A redirect is accepted only when the gamma pass would run and the target can stand in
        // for the back buffer: same format, same resolution, a single mip.
        if (!TakesGammaPass(backbuffer.get()) || !frame || frame->m_Format != backbuffer->m_Format ||
            frame->m_Resolution != backbuffer->m_Resolution || frame->m_MipCount != 1)
            return false;
        // The base entry now draws into the target; while entries are pushed above it, the change
        // applies when they are popped.
        m_RenderTargetStack.front().assign(1, target);
        m_FrameRedirected = true;
        if (m_RenderTargetStack.size() == 1)
            ApplyTopRenderTargets();
        return true;
    }

    void Renderer::RestoreFrameTarget()
    {
        if (!m_FrameRedirected || m_RenderTargetStack.empty())
            return;
        m_FrameRedirected = false;
        // The base entry returns to the back buffer, which is re-applied only when it is on top.
        m_RenderTargetStack.front().assign(1, GetRenderTargetManager().m_Backbuffer);
        if (m_RenderTargetStack.size() == 1)
            ApplyTopRenderTargets();
    }

    // ------------------------------------------------------------------------------------------
    // Frame

    void Renderer::Clear(bool color, bool depth, bool stencil)
    {
        // Before the first BeginFrame there is nothing to clear.
        if (m_RenderTargetStack.empty())
            return;
        IStateAPI& state = GetStateManager();
        // Depth clears to 1 and stencil to 0; a null pointer leaves that part uncleared.
        const float clearDepth = 1.0f;
        const std::uint32_t clearStencil = 0;
        for (const RenderTarget& target : m_RenderTargetStack.back())
        {
            const auto data = std::static_pointer_cast<RenderTargetData>(target.GetSnapshot().Data);
            if (!data)
                continue;
            if (color)
                state.ClearRenderTarget(data->m_RenderTargetView, m_ClearColor);
            // Targets without a depth-stencil view clear colour only.
            if ((depth || stencil) && data->m_DepthStencilView)
                state.ClearDepthStencil(data->m_DepthStencilView, depth ? &clearDepth : nullptr,
                                        stencil ? &clearStencil : nullptr);
        }
    }

    void Renderer::BeginFrame()
    {
        Utility::ScopeTimer timer("Renderer::BeginFrame");
        timer.threshold = k_FrameStepReportNs;
        BeginGPUEvent(0, "Renderer::BeginFrame");
        IStateAPI& state = GetStateManager();
        state.BeginFrame();
        m_Stats = FrameStats{};
        state.SetStats(&m_Stats);
        // A redirect left over from the previous frame is undone, so SetFrameTarget must be called
        // again after each BeginFrame.
        RestoreFrameTarget();
        // The first frame pushes the back buffer as the base entry; later frames re-apply the
        // stack they inherit.
        if (m_RenderTargetStack.empty())
        {
            const RenderTarget backbuffer = GetRenderTargetManager().m_Backbuffer;
            PushRenderTargets(std::span(&backbuffer, 1));
        }
        else
            ApplyTopRenderTargets();
        SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        Clear(true, true, true);
        // Each frame starts with no scissor rect.
        m_Context->RSSetScissorRects(0, nullptr);
        EndGPUEvent();
    }

    void Renderer::GammaPass()
    {
        RenderTargetManager& manager = GetRenderTargetManager();
        // A back buffer that is not floating point needs no correction; only an active redirect is
        // undone.
        if (!TakesGammaPass(BackbufferData().get()))
        {
            RestoreFrameTarget();
            return;
        }
        Material material(&GetShaderLibrary().GetFixGamma());
        if (m_FrameRedirected)
        {
            // The frame is in the frame target: the gamma pass reads it from there into the back
            // buffer.
            const RenderTarget frame = m_RenderTargetStack.front().front();
            RestoreFrameTarget();
            material.SetBaseTexture(frame.GetTexture());
        }
        else
        {
            // The pass cannot read the texture it writes: the back buffer is copied first.
            const RenderTarget& fullFrame = manager.m_FullFrameFB[0];
            // Without the copy target's data the frame is presented uncorrected.
            if (!fullFrame.GetSnapshot().Data)
                return;
            CopyTopTo(fullFrame);
            material.SetBaseTexture(fullFrame.GetTexture());
        }
        // Bilinear, so the pass reads each pixel exactly on every rasterizer (as in CopyTo).
        material.SetParam(MaterialParams::BaseTexture.m_Anisotropy, 0.0f);
        material.DisableDepthTest();
        material.SetDepthWrite(AutoBool::False);
        // Covers the whole back buffer, bars included, instead of the letterbox viewport.
        const glm::uvec2 size = GetBackbufferSize();
        GetStateManager().SetViewport({0.0f, float(size.y)}, {float(size.x), 0.0f}, 0.0f, 1.0f);
        // Spans the size ApplyTopRenderTargets last recorded.
        DrawScreenRect(material, {0.0f, 0.0f}, glm::vec2(m_FramebufferSize));
    }

    void Renderer::PresentFrame()
    {
        // After a device loss no further present is tried.
        if (s_DeviceLost)
            return;
        const HRESULT hr = GetSwapChain()->Present(static_cast<UINT>(r_vsync.GetInt()), 0);
        // Only device removal or reset counts as a loss; other failing results are ignored.
        if (hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET)
        {
            auto& error = Utility::LogError();
            error << "Renderer::EndFrame(): Present failed, the graphics device was removed or reset (HRESULT ";
            PrintHRESULT(error, hr) << "); ending the run." << std::endl;
            s_DeviceLost = true;
            m_Window.RequestQuit();
        }
    }

    void Renderer::EndFrame()
    {
        Utility::ScopeTimer timer("Renderer::EndFrame");
        timer.threshold = k_FrameStepReportNs;
        BeginGPUEvent(0, "Renderer::EndFrame");
        // The gamma pass writes the back buffer, so it must run before the present.
        GammaPass();
        PresentFrame();
        EndGPUEvent();
    }

    // ------------------------------------------------------------------------------------------
    // GPU events and mips

    void Renderer::BeginGPUEvent(std::uint32_t, std::string_view name)
    {
        // Annotations are sent only while GetStatus reports a listening tool.
        if (m_Annotation && m_Annotation->GetStatus())
            m_Annotation->BeginEvent(Utility::ToWideString(name).c_str());
        if (!s_PassTimer)
            return;
        // A new event closes the open marker span, so markers never span an event border.
        EndMarkerSpan();
        if (s_PassWait)
            s_PassWait();
        // Events nested deeper than m_OpenPasses can hold are counted but not timed, which keeps
        // EndGPUEvent's count balanced.
        if (m_OpenPassCount < int(m_OpenPasses.size()))
            m_OpenPasses[std::size_t(m_OpenPassCount)] = {name, PassClock()};
        ++m_OpenPassCount;
    }

    void Renderer::SetGPUMarker(std::string_view name)
    {
        if (m_Annotation && m_Annotation->GetStatus())
            m_Annotation->SetMarker(Utility::ToWideString(name).c_str());
        if (!s_PassTimer)
            return;
        // A marker starts a span that ends at the next marker or event border.
        EndMarkerSpan();
        // The span is reported at the event depth open when it ends.
        m_Marker = {name, PassClock()};
    }

    void Renderer::EndMarkerSpan()
    {
        // An empty name means no span is open, so a marker with an empty name is never reported.
        if (m_Marker.Name.empty())
            return;
        if (s_PassWait)
            s_PassWait();
        s_PassTimer(m_Marker.Name, m_OpenPassCount, PassClock() - m_Marker.Start);
        m_Marker = {};
    }

    void Renderer::EndGPUEvent()
    {
        if (m_Annotation && m_Annotation->GetStatus())
            m_Annotation->EndEvent();
        // An unmatched EndGPUEvent is ignored for timing.
        if (!s_PassTimer || m_OpenPassCount == 0)
            return;
        EndMarkerSpan();
        if (s_PassWait)
            s_PassWait();
        // The decrement gives back the slot BeginGPUEvent wrote: the first event is stored at 0
        // and raises the count to 1, and its end lowers the count to 0 and reads slot 0.
        const int depth = --m_OpenPassCount;
        if (depth < int(m_OpenPasses.size()))
            s_PassTimer(m_OpenPasses[std::size_t(depth)].Name, depth,
                        PassClock() - m_OpenPasses[std::size_t(depth)].Start);
    }

    void Renderer::GenerateMips(const Texture& texture)
    {
        const auto data = std::static_pointer_cast<TextureData>(texture.GetSnapshot().Data);
        // A texture without data is left as it is; the mips come from its shader resource view.
        if (data)
            GetStateManager().GenerateMips(data->GetShaderResourceView());
    }
} // namespace Graphics
