#pragma once
// A renderer that draws nothing and records what it is asked to do: GPU events and markers,
// render-target pushes and pops, clears and every draw with a copy of its material. Installed
// as the program's renderer while it lives (Graphics::SetRendererOverride). Header only.
#include "Graphics/IMesh.h"
#include "Graphics/IRenderer.h"
#include "Graphics/Material.h"
#include "Graphics/RenderTarget.h"

#include <optional>
#include <string>
#include <vector>

namespace TestSupport
{
    class RecordingRenderer : public Graphics::IRenderer
    {
    public:
        struct DrawCall
        {
            enum Kind
            {
                Mesh,
                Debug,
                Fullscreen
            } What;
            glm::mat4 Model{1.0f};
            std::optional<Graphics::Material> Material; // none for debug and plain draws
            glm::vec4 Color{1.0f};
            const Graphics::IMesh* MeshPointer = nullptr;
            std::string Target; // the render target on top of the stack when drawn
        };

        RecordingRenderer() { Graphics::SetRendererOverride(this); }
        ~RecordingRenderer() override { Graphics::SetRendererOverride(nullptr); }
        RecordingRenderer(const RecordingRenderer&) = delete;
        RecordingRenderer& operator=(const RecordingRenderer&) = delete;

        // "event:<name>", "end", "marker:<name>", "push:<target>", "pop", "clear", "draw".
        std::vector<std::string> Calls;
        std::vector<DrawCall> Draws;
        std::vector<glm::vec4> ClearColors; // the clear colour at each colour clear
        bool FullscreenResult = true;

        glm::vec2 Camera{0.0f};
        float Zoom = 1.0f;
        glm::vec2 ViewSize{1920.0f, 1080.0f};
        glm::vec4 ClearColor{0.0f};

        void BeginFrame() override {}
        void EndFrame() override {}
        void SetClearColor(float r, float g, float b, float a) override { ClearColor = {r, g, b, a}; }
        void SetClearColor(const glm::vec3& color, float alpha) override { ClearColor = glm::vec4(color, alpha); }
        void SetClearColor(const glm::vec4& color) override { ClearColor = color; }
        void Clear(bool color, bool, bool) override
        {
            Calls.push_back("clear");
            if (color)
                ClearColors.push_back(ClearColor);
        }
        void SetScissorRect(const glm::ivec2&, const glm::ivec2&) override {}
        void EnableScissor(bool) override {}
        void SetCamera(const glm::vec2& position, float) override { Camera = position; }
        glm::vec2 GetCameraPosition() const override { return Camera; }
        void SetCameraPosition(const glm::vec2& position) override { Camera = position; }
        void SetViewSize(const glm::vec2& size) override { ViewSize = size; }
        const glm::vec2& GetViewSize() const override { return ViewSize; }
        float GetZoom() const override { return Zoom; }
        void SetZoom(float zoom) override { Zoom = zoom; }
        void GetLetterboxRect(glm::vec2& first, glm::vec2& second) const override
        {
            first = {0.0f, 900.0f};
            second = {1600.0f, 0.0f};
        }
        void SetLetterboxViewport() override { Calls.push_back("letterbox"); }
        void SetScreenSpace(bool) override {}

        bool Draw(const glm::mat4& model, const Graphics::IMesh& mesh, const Graphics::Material& material) override
        {
            Record({DrawCall::Mesh, model, material, glm::vec4(1.0f), &mesh, {}});
            return true;
        }
        bool Draw(const glm::mat4& model, const Graphics::IMesh& mesh) override
        {
            Record({DrawCall::Mesh, model, std::nullopt, glm::vec4(1.0f), &mesh, {}});
            return true;
        }
        bool Draw(const Graphics::IMesh& mesh, const glm::vec4& color) override
        {
            Record({DrawCall::Mesh, glm::mat4(1.0f), std::nullopt, color, &mesh, {}});
            return true;
        }
        bool Draw(const Graphics::IMesh& mesh) override
        {
            Record({DrawCall::Mesh, glm::mat4(1.0f), std::nullopt, glm::vec4(1.0f), &mesh, {}});
            return true;
        }
        bool DrawDebug(const Graphics::IMesh& mesh, const glm::vec4& color) override
        {
            Record({DrawCall::Debug, glm::mat4(1.0f), std::nullopt, color, &mesh, {}});
            return true;
        }
        bool DrawScreenRect(const Graphics::Material& material, const glm::vec2&, const glm::vec2&) override
        {
            Record({DrawCall::Mesh, glm::mat4(1.0f), material, glm::vec4(1.0f), nullptr, {}});
            return true;
        }
        bool DrawFullscreen(const Graphics::Material& material) override
        {
            Record({DrawCall::Fullscreen, glm::mat4(1.0f), material, glm::vec4(1.0f), nullptr, {}});
            return FullscreenResult;
        }

        void BeginGPUEvent(std::uint32_t, std::string_view name) override
        {
            Calls.push_back("event:" + std::string(name));
        }
        void SetGPUMarker(std::string_view name) override { Calls.push_back("marker:" + std::string(name)); }
        void EndGPUEvent() override { Calls.push_back("end"); }

        glm::uvec2 GetBackbufferSize() const override { return {1600, 900}; }
        void CopyTopTo(const Graphics::RenderTarget&, const glm::uvec2&, const glm::uvec2&, const glm::uvec2&,
                       const glm::uvec2&) override
        {
            Calls.push_back("copy");
        }
        void CopyTopTo(const Graphics::RenderTarget& target) override { Calls.push_back("copy:" + NameOf(target)); }
        glm::uvec2 GetFramebufferSize() const override { return {1600, 900}; }

        void PushRenderTargets(std::span<const Graphics::RenderTarget> targets) override
        {
            const std::string name = targets.empty() ? std::string() : NameOf(targets.front());
            Calls.push_back("push:" + name);
            m_Stack.push_back(name);
        }
        void SetRenderTargets(std::span<const Graphics::RenderTarget> targets) override
        {
            if (!m_Stack.empty())
                m_Stack.back() = targets.empty() ? std::string() : NameOf(targets.front());
        }
        void PopRenderTargets() override
        {
            Calls.push_back("pop");
            if (!m_Stack.empty())
                m_Stack.pop_back();
        }
        void GenerateMips(const Graphics::Texture&) override {}
        Graphics::FrameStats& GetFrameStats() override { return m_Stats; }

        std::size_t StackDepth() const { return m_Stack.size(); }

        static std::string NameOf(const Graphics::RenderTarget& target)
        {
            return target.IsEmpty() ? std::string() : target.GetSharedData()->GetName().Str();
        }

    private:
        void Record(DrawCall call)
        {
            call.Target = m_Stack.empty() ? std::string("_rt_Backbuffer") : m_Stack.back();
            Calls.push_back("draw");
            Draws.push_back(std::move(call));
        }

        std::vector<std::string> m_Stack;
        Graphics::FrameStats m_Stats{};
    };
} // namespace TestSupport
