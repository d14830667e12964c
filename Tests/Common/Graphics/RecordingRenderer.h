/*
 * Every draw overload builds a DrawCall through MakeCall and hands it to Record. Record stamps the
 * call with the name of the render target then on top of a private stack, and appends both the
 * call and a "draw" entry to Calls. This lets a test check the order of draws among pushes, pops,
 * events and clears. Pushes, sets and pops keep that stack of names in step with the caller's
 * target changes. Camera, zoom, view size and clear colour are plain fields that the matching
 * methods set and read back, while the back-buffer and frame-buffer sizes are fixed at 1600 x 900.
 */
#pragma once
// A renderer that draws nothing and records what it is asked to do: every draw with its model
// matrix, a copy of its material and, for a built mesh, the positions, colours and texture
// coordinates of its vertices; GPU events and markers, render-target pushes and pops, clears and
// copies as a list of calls. Needs no device. Callers that take a renderer get it directly;
// GlobalRecordingRenderer also stands in for the program's renderer while it lives
// (Graphics::SetRendererOverride), for code that draws through Graphics::GetRenderer.
// NullRenderer takes the draws without looking at them (benchmarks of what callers do).
// Header only.
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/IMesh.h"
#include "Graphics/Meshes/MeshBuilder.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Rendering/RenderTarget.h"

#include <glm/mat4x4.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace TestSupport
{
    class RecordingRenderer : public Graphics::IRenderer
    {
    public:
        // Attributes that a mesh does not enable keep these zero defaults.
        struct Vertex
        {
            glm::vec3 Position{0.0f};
            glm::vec4 Color{0.0f};
            glm::vec2 TexCoord{0.0f};
        };
        // Each draw adds one entry to Draws, in call order, so the n-th "draw" in Calls belongs to
        // Draws[n].
        struct DrawCall
        {
            // Mesh covers ordinary draws, colour draws and DrawScreenRect.
            enum Kind
            {
                Mesh,
                Debug,
                Fullscreen
            };
            // The model matrix stays identity for every draw made without one.
            glm::mat4 Model{1.0f};
            Graphics::Material Material;  // the draw's material; a default one for draws without
            std::vector<Vertex> Vertices; // of a built mesh
            Kind What = Mesh;
            glm::vec4 Color{1.0f}; // the colour of debug and colour draws
            // This points at the caller's mesh and does not own it, so it is usable only while
            // that mesh lives; it is null for screen-rect and fullscreen draws.
            const Graphics::IMesh* MeshPointer = nullptr;
            std::string Target; // the render target on top of the stack when drawn
        };

        RecordingRenderer() = default;
        // Copying is deleted; MeshPointer refers to meshes the caller owns, and the global
        // subclass registers this object's own address.
        RecordingRenderer(const RecordingRenderer&) = delete;
        RecordingRenderer& operator=(const RecordingRenderer&) = delete;

        std::vector<DrawCall> Draws;
        // "event:<name>", "end", "marker:<name>", "push:<target>", "pop", "clear", "letterbox",
        // "copy:<target>", "draw", "frame:<target>".
        std::vector<std::string> Calls;
        std::vector<glm::vec4> ClearColors; // the clear colour at each colour clear
        // DrawFullscreen returns this value, so a test can make a fullscreen draw report failure.
        bool FullscreenResult = true;
        bool AcceptsFrameTarget = false; // what SetFrameTarget answers

        // These are stored only to be read back; nothing that is recorded depends on them.
        glm::vec2 Camera{0.0f};
        float Zoom = 1.0f;
        glm::vec2 ViewSize{1920.0f, 1080.0f};
        glm::vec4 ClearColor{0.0f};

        // Vertices are moved in, so the list from VerticesOf is not copied a second time.
        static DrawCall MakeCall(const glm::mat4& model, const Graphics::Material& material,
                                 std::vector<Vertex> vertices)
        {
            DrawCall call;
            call.Model = model;
            call.Material = material;
            call.Vertices = std::move(vertices);
            return call;
        }

        // Both the mesh's address and a copy of its vertices are kept, so a test can check which
        // mesh was drawn and what it held.
        bool Draw(const glm::mat4& model, const Graphics::IMesh& mesh, const Graphics::Material& material) override
        {
            DrawCall call = MakeCall(model, material, VerticesOf(mesh));
            call.MeshPointer = &mesh;
            Record(std::move(call));
            return true;
        }
        bool Draw(const glm::mat4& model, const Graphics::IMesh& mesh) override
        {
            DrawCall call = MakeCall(model, Graphics::Material(), VerticesOf(mesh));
            call.MeshPointer = &mesh;
            Record(std::move(call));
            return true;
        }
        // A colour draw records an identity model, a default material and the colour in Color.
        bool Draw(const Graphics::IMesh& mesh, const glm::vec4& color) override
        {
            DrawCall call = MakeCall(glm::mat4(1.0f), Graphics::Material(), VerticesOf(mesh));
            call.Color = color;
            call.MeshPointer = &mesh;
            Record(std::move(call));
            return true;
        }
        // This goes through the virtual overload that takes a model matrix, so a subclass that
        // overrides that overload also sees these draws.
        bool Draw(const Graphics::IMesh& mesh) override { return Draw(glm::mat4(1.0f), mesh); }
        bool DrawDebug(const Graphics::IMesh& mesh, const glm::vec4& color) override
        {
            DrawCall call = MakeCall(glm::mat4(1.0f), Graphics::Material(), VerticesOf(mesh));
            call.What = DrawCall::Debug;
            call.Color = color;
            call.MeshPointer = &mesh;
            Record(std::move(call));
            return true;
        }
        // Position and size are ignored; only the material is kept, and What stays Mesh.
        bool DrawScreenRect(const Graphics::Material& material, const glm::vec2&, const glm::vec2&) override
        {
            Record(MakeCall(glm::mat4(1.0f), material, {}));
            return true;
        }
        // The draw is recorded even when FullscreenResult is false.
        bool DrawFullscreen(const Graphics::Material& material) override
        {
            DrawCall call = MakeCall(glm::mat4(1.0f), material, {});
            call.What = DrawCall::Fullscreen;
            Record(std::move(call));
            return FullscreenResult;
        }

        // Frame boundaries leave no entry in Calls.
        void BeginFrame() override {}
        void EndFrame() override {}
        // Each overload only stores the colour; only the value held at a colour Clear is captured.
        void SetClearColor(float r, float g, float b, float a) override { ClearColor = {r, g, b, a}; }
        void SetClearColor(const glm::vec3& color, float alpha) override { ClearColor = glm::vec4(color, alpha); }
        void SetClearColor(const glm::vec4& color) override { ClearColor = color; }
        // Depth and stencil flags are ignored; ClearColors gains an entry only for colour clears,
        // so it can be shorter than the number of "clear" entries in Calls.
        void Clear(bool color, bool, bool) override
        {
            Calls.push_back("clear");
            if (color)
                ClearColors.push_back(ClearColor);
        }
        void SetScissorRect(const glm::ivec2&, const glm::ivec2&) override {}
        void EnableScissor(bool) override {}
        // The float argument is ignored.
        void SetCamera(const glm::vec2& position, float) override { Camera = position; }
        glm::vec2 GetCameraPosition() const override { return Camera; }
        void SetCameraPosition(const glm::vec2& position) override { Camera = position; }
        void SetViewSize(const glm::vec2& size) override { ViewSize = size; }
        const glm::vec2& GetViewSize() const override { return ViewSize; }
        float GetZoom() const override { return Zoom; }
        void SetZoom(float zoom) override { Zoom = zoom; }
        // The corners are fixed for a 1600 x 900 back buffer whatever ViewSize is: first (0, 900),
        // second (1600, 0).
        void GetLetterboxRect(glm::vec2& first, glm::vec2& second) const override
        {
            first = {0.0f, 900.0f};
            second = {1600.0f, 0.0f};
        }
        void SetLetterboxViewport() override { Calls.push_back("letterbox"); }
        void SetScreenSpace(bool) override {}

        // The numeric argument is ignored; only the name is logged.
        void BeginGPUEvent(std::uint32_t, std::string_view name) override
        {
            Calls.push_back("event:" + std::string(name));
        }
        void SetGPUMarker(std::string_view name) override { Calls.push_back("marker:" + std::string(name)); }
        void EndGPUEvent() override { Calls.push_back("end"); }

        glm::uvec2 GetBackbufferSize() const override { return {1600, 900}; }
        // This overload, which takes regions, logs a plain "copy" with no target name.
        void CopyTopTo(const Graphics::RenderTarget&, const glm::uvec2&, const glm::uvec2&, const glm::uvec2&,
                       const glm::uvec2&) override
        {
            Calls.push_back("copy");
        }
        void CopyTopTo(const Graphics::RenderTarget& target) override { Calls.push_back("copy:" + NameOf(target)); }
        glm::uvec2 GetFramebufferSize() const override { return {1600, 900}; }

        // Only the first target names the entry; an empty span pushes an empty name, so draws made
        // then record an empty Target rather than the back-buffer name.
        void PushRenderTargets(std::span<const Graphics::RenderTarget> targets) override
        {
            const std::string name = targets.empty() ? std::string() : NameOf(targets.front());
            Calls.push_back("push:" + name);
            m_Stack.push_back(name);
        }
        // This replaces the top name without adding to Calls; with nothing pushed it does nothing,
        // so later draws still record the back buffer.
        void SetRenderTargets(std::span<const Graphics::RenderTarget> targets) override
        {
            if (!m_Stack.empty())
                m_Stack.back() = targets.empty() ? std::string() : NameOf(targets.front());
        }
        // Popping an empty stack still logs "pop", and the stack stays empty.
        void PopRenderTargets() override
        {
            Calls.push_back("pop");
            if (!m_Stack.empty())
                m_Stack.pop_back();
        }
        // Recorded; taken only when the test says so (there is no gamma pass here to take the
        // frame from elsewhere).
        bool SetFrameTarget(const Graphics::RenderTarget& target) override
        {
            Calls.push_back("frame:" + NameOf(target));
            return AcceptsFrameTarget;
        }
        void GenerateMips(const Graphics::Texture&) override {}
        // The stats are never updated here; they stay value-initialised unless a caller writes to
        // them.
        Graphics::FrameStats& GetFrameStats() override { return m_Stats; }

        // Lets a test check that pushes and pops balance: for example, the depth is 0 after two
        // pushes and two pops.
        std::size_t StackDepth() const { return m_Stack.size(); }

        // An empty target gives an empty name.
        static std::string NameOf(const Graphics::RenderTarget& target)
        {
            return target.IsEmpty() ? std::string() : target.GetSharedData()->GetName().Str();
        }

    private:
        // Only a MeshBuilder keeps its vertex bytes on the CPU; any other mesh gives an empty
        // list.
        static std::vector<Vertex> VerticesOf(const Graphics::IMesh& mesh)
        {
            std::vector<Vertex> vertices;
            const auto* builder = dynamic_cast<const Graphics::MeshBuilder*>(&mesh);
            if (!builder)
                return vertices;
            const auto bytes = builder->GetVertexData();
            // Returns the attribute's byte offset within a vertex, or -1 when it is disabled,
            // which skips its copy below.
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
                // Vertex i starts i strides into the data, so with a 36-byte stride vertex 2
                // starts at byte 72; each attribute is read at its offset from there.
                const std::uint8_t* vertex = bytes.data() + std::size_t(i) * builder->GetVertexStride();
                Vertex v;
                // The copies read 12, 16 and 8 bytes as three, four and two floats.
                if (position >= 0)
                    std::memcpy(&v.Position, vertex + position, sizeof(v.Position));
                if (color >= 0)
                    std::memcpy(&v.Color, vertex + color, sizeof(v.Color));
                if (texCoord >= 0)
                    std::memcpy(&v.TexCoord, vertex + texCoord, sizeof(v.TexCoord));
                vertices.push_back(v);
            }
            return vertices;
        }

        void Record(DrawCall call)
        {
            // With nothing pushed, draws are recorded as going to the back buffer, named
            // "_rt_Backbuffer".
            call.Target = m_Stack.empty() ? std::string("_rt_Backbuffer") : m_Stack.back();
            Calls.push_back("draw");
            Draws.push_back(std::move(call));
        }

        std::vector<std::string> m_Stack;
        Graphics::FrameStats m_Stats{};
    };

    // Stands in for the program's renderer while it lives.
    class GlobalRecordingRenderer : public RecordingRenderer
    {
    public:
        // The override holds from construction to destruction; the destructor sets it to null
        // rather than restoring any earlier renderer.
        GlobalRecordingRenderer() { Graphics::SetRendererOverride(this); }
        ~GlobalRecordingRenderer() override { Graphics::SetRendererOverride(nullptr); }
    };

    class NullRenderer final : public RecordingRenderer
    {
    public:
        // Only this overload, which takes a model and a material, skips VerticesOf and Record; the
        // using-declaration keeps the other Draw overloads visible, and those still record.
        bool Draw(const glm::mat4&, const Graphics::IMesh&, const Graphics::Material&) override { return true; }
        using RecordingRenderer::Draw;
    };
} // namespace TestSupport
