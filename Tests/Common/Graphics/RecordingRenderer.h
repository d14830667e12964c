#pragma once
// A renderer that records what components submit through Draw(model, mesh, material) instead of
// drawing: the model matrix, a copy of the material, and the positions, colours and texture
// coordinates of a built mesh's vertices. Needs no device; every other operation does nothing.
// NullRenderer takes the draws without looking at them (benchmarks of what callers do).
#include "Graphics/IRenderer.h"
#include "Graphics/Material.h"
#include "Graphics/MeshBuilder.h"
#include "Graphics/VertexAttribute.h"

#include <glm/mat4x4.hpp>

#include <cstring>
#include <vector>

namespace TestSupport
{
    class RecordingRenderer : public Graphics::IRenderer
    {
    public:
        struct Vertex
        {
            glm::vec3 Position{0.0f};
            glm::vec4 Color{0.0f};
            glm::vec2 TexCoord{0.0f};
        };
        struct DrawCall
        {
            glm::mat4 Model{1.0f};
            Graphics::Material Material;
            std::vector<Vertex> Vertices;
        };

        std::vector<DrawCall> Draws;

        bool Draw(const glm::mat4& model, const Graphics::IMesh& mesh, const Graphics::Material& material) override
        {
            DrawCall call{model, material, {}};
            if (const auto* builder = dynamic_cast<const Graphics::MeshBuilder*>(&mesh))
            {
                const auto bytes = builder->GetVertexData();
                const auto offset = [&](const Graphics::VertexAttributeBase& attribute) -> int
                {
                    const auto& state = builder->GetAttribState(attribute);
                    return state.m_Enabled ? int(state.m_Offset) : -1;
                };
                const int position = offset(Graphics::VertexAttributes::Position);
                const int color = offset(Graphics::VertexAttributes::Color);
                const int texCoord = offset(Graphics::VertexAttributes::TexCoord);
                for (std::uint32_t i = 0; i < builder->GetVertexCount(); ++i)
                {
                    const std::uint8_t* vertex = bytes.data() + std::size_t(i) * builder->GetVertexStride();
                    Vertex v;
                    if (position >= 0)
                        std::memcpy(&v.Position, vertex + position, sizeof(v.Position));
                    if (color >= 0)
                        std::memcpy(&v.Color, vertex + color, sizeof(v.Color));
                    if (texCoord >= 0)
                        std::memcpy(&v.TexCoord, vertex + texCoord, sizeof(v.TexCoord));
                    call.Vertices.push_back(v);
                }
            }
            Draws.push_back(std::move(call));
            return true;
        }

        void BeginFrame() override {}
        void EndFrame() override {}
        void SetClearColor(float, float, float, float) override {}
        void SetClearColor(const glm::vec3&, float) override {}
        void SetClearColor(const glm::vec4&) override {}
        void Clear(bool, bool, bool) override {}
        void SetScissorRect(const glm::ivec2&, const glm::ivec2&) override {}
        void EnableScissor(bool) override {}
        void SetCamera(const glm::vec2&, float) override {}
        glm::vec2 GetCameraPosition() const override { return {}; }
        void SetCameraPosition(const glm::vec2&) override {}
        void SetViewSize(const glm::vec2&) override {}
        const glm::vec2& GetViewSize() const override { return m_ViewSize; }
        float GetZoom() const override { return 1.0f; }
        void SetZoom(float) override {}
        void GetLetterboxRect(glm::vec2&, glm::vec2&) const override {}
        void SetLetterboxViewport() override {}
        void SetScreenSpace(bool) override {}
        bool Draw(const glm::mat4&, const Graphics::IMesh&) override { return false; }
        bool Draw(const Graphics::IMesh&, const glm::vec4&) override { return false; }
        bool Draw(const Graphics::IMesh&) override { return false; }
        bool DrawDebug(const Graphics::IMesh&, const glm::vec4&) override { return false; }
        bool DrawScreenRect(const Graphics::Material&, const glm::vec2&, const glm::vec2&) override { return false; }
        bool DrawFullscreen(const Graphics::Material&) override { return false; }
        void BeginGPUEvent(std::uint32_t, std::string_view) override {}
        void SetGPUMarker(std::string_view) override {}
        void EndGPUEvent() override {}
        glm::uvec2 GetBackbufferSize() const override { return {1600, 900}; }
        void CopyTopTo(const Graphics::RenderTarget&, const glm::uvec2&, const glm::uvec2&, const glm::uvec2&,
                       const glm::uvec2&) override
        {
        }
        void CopyTopTo(const Graphics::RenderTarget&) override {}
        glm::uvec2 GetFramebufferSize() const override { return {1600, 900}; }
        void PushRenderTargets(std::span<const Graphics::RenderTarget>) override {}
        void SetRenderTargets(std::span<const Graphics::RenderTarget>) override {}
        void PopRenderTargets() override {}
        void GenerateMips(const Graphics::Texture&) override {}
        Graphics::FrameStats& GetFrameStats() override { return m_Stats; }

    private:
        glm::vec2 m_ViewSize{1920.0f, 1080.0f};
        Graphics::FrameStats m_Stats{};
    };

    class NullRenderer final : public RecordingRenderer
    {
    public:
        bool Draw(const glm::mat4&, const Graphics::IMesh&, const Graphics::Material&) override { return true; }
        using RecordingRenderer::Draw;
    };
} // namespace TestSupport
