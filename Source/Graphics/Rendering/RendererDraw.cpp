/*
 * Submits the renderer's draws to the device. Draw(model, mesh, material) resolves the mesh, has
 * the material's shader bind itself with the model-view-projection matrix, sets blend, fill, depth
 * and stencil state from the material, and adds to the frame statistics. It then binds either the
 * optimized mesh's own GPU buffers or uploads the builder's data into the renderer's streaming
 * buffers, and issues the draw. The other Draw overloads only build a material and a matrix;
 * DrawScreenRect places the unit mesh inside the camera's view. CopyTo uses the device's copy when
 * it can, and otherwise draws a textured rectangle into the destination and rebinds the stack's
 * top entry.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// Draw submission of the Renderer: every draw of the program comes through Draw(model, mesh,
// material); the other draw operations and the render-target copies are built on it.
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/Renderer.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Utility/Log.h"

#include <glm/ext/matrix_transform.hpp>

namespace Graphics
{
    namespace
    {
        // A streaming buffer that could not be made is made again at the next draw; while it
        // cannot, draws that need it are skipped and the failure is reported once.
        bool EnsureStreamingBuffer(UnknownPtr<ID3D11Buffer>& buffer, D3D11_BIND_FLAG bind, const char* debugName,
                                   bool& reported)
        {
            // A buffer that already exists is reused for every later draw, so the creation below
            // runs at most once per success.
            if (buffer)
                return true;
            buffer = detail::CreateBuffer(8192, bind);
            if (buffer)
            {
                buffer.SetDebugName(debugName);
                // Clearing the flag on success means that a later failure after a recovery is
                // logged again.
                reported = false;
                return true;
            }
            // Only the first failure of a run of failures is logged; later draws fail silently
            // until creation succeeds.
            if (!reported)
                Utility::LogError() << "Renderer::Draw(): No streaming buffer \"" << debugName
                                    << "\"; draws of built meshes are skipped" << std::endl;
            reported = true;
            return false;
        }

        // One flag per kind of buffer, so a failing vertex buffer does not hide a failing index
        // buffer. The flags are file statics, shared by every Renderer instance.
        bool s_VertexBufferReported = false;
        bool s_IndexBufferReported = false;
    } // namespace

    bool Renderer::Draw(const glm::mat4& model, const IMesh& mesh, const Material& material)
    {
        // A mesh that is not Loaded yet (waiting, reloading, expired, failed) returns false
        // without a warning; only loaded but empty geometry warns below.
        const ResolvedMesh resolved = ResolveMesh(mesh);
        if (resolved.Snapshot.State != ResourceLoadState::Loaded)
            return false;
        const MeshBuilder* builder = resolved.Geometry;
        // An indexed mesh that has vertices but no indices counts as empty. This check also
        // guarantees n >= 1 further down.
        if (!builder || builder->GetVertexCount() == 0 || (builder->IsIndexed() && builder->GetIndices().empty()))
        {
            Utility::LogWarn() << "Drawing empty mesh" << std::endl;
            return false;
        }

        IStateAPI& state = GetStateManager();
        // The model matrix is applied to a vertex first, then the view, then the projection.
        const glm::mat4 mvp = m_Projection.m_Matrix * m_Camera.m_View * model;
        // A missing shader or a failed Bind returns before any blend, rasterizer or depth state is
        // changed here.
        if (!material.GetShader() || !material.GetShader()->Bind(state, mvp, material, *builder))
            return false;

        state.SetBlendMode(material.GetEnumParam(MaterialParams::BlendMode), 0);

        // Read, modify, write: rasterizer fields the material does not own keep their current
        // values.
        RasterizerDesc raster = state.GetRasterizerState();
        raster.Fill = material.GetEnumParam(MaterialParams::DrawMode);
        state.SetRasterizerState(raster);

        DepthStencilDesc depth = state.GetDepthStencilState();
        const bool writes = material.GetDepthWrite();
        // Test and write use Less with writing; test without write is TestOnly with Less; write
        // without test keeps writing but uses Always, so every fragment passes; neither gives
        // NoDepth and leaves DepthFunc as it was.
        if (material.GetParam(MaterialParams::DepthTest))
        {
            depth.Depth = writes ? DepthMode::TestAndWrite : DepthMode::TestOnly;
            depth.DepthFunc = CompareFunc::Less;
        }
        else if (writes)
        {
            depth.Depth = DepthMode::TestAndWrite;
            depth.DepthFunc = CompareFunc::Always;
        }
        else
            depth.Depth = DepthMode::NoDepth;
        // Applied after the material's choice, so it also suppresses the depth writes the material
        // asked for.
        if (m_ScreenSpace)
            depth.Depth = DepthMode::NoDepth;
        depth.StencilEnable = material.GetParam(MaterialParams::StencilEnable);
        // The stencil fields are only filled when the stencil is enabled. One material mask serves
        // as both the read mask and the write mask.
        if (depth.StencilEnable)
        {
            depth.StencilFunc = material.GetEnumParam(MaterialParams::StencilFunc);
            depth.StencilFailOp = material.GetEnumParam(MaterialParams::StencilOpStencilFail);
            depth.DepthFailOp = material.GetEnumParam(MaterialParams::StencilOpDepthFail);
            depth.PassOp = material.GetEnumParam(MaterialParams::StencilOpDepthPass);
            depth.StencilReadMask = material.GetParam(MaterialParams::StencilMask);
            depth.StencilWriteMask = material.GetParam(MaterialParams::StencilMask);
            depth.StencilRef = material.GetParam(MaterialParams::StencilRef);
        }
        state.SetDepthStencilState(depth);

        const bool indexed = builder->IsIndexed();
        // For example, an indexed mesh with 36 indices gives n = 36, whatever its vertex count.
        const std::uint32_t n =
            indexed ? static_cast<std::uint32_t>(builder->GetIndices().size()) : builder->GetVertexCount();
        m_Stats.m_VerticesOrIndices += n;
        const PrimitiveType type = builder->GetPrimitiveType();
        // Worked counts: 7 line-strip vertices give 6 segments, and 10 triangle indices give 3
        // triangles, because the remainder is dropped. Any other primitive type is not drawn.
        switch (type)
        {
        case PrimitiveType::Points:
            m_Stats.m_Primitives += n;
            break;
        case PrimitiveType::Lines:
            m_Stats.m_Primitives += n / 2;
            break;
        case PrimitiveType::LineStrip:
            m_Stats.m_Primitives += n - 1;
            break;
        case PrimitiveType::Triangles:
            m_Stats.m_Primitives += n / 3;
            break;
        default:
            return false;
        }
        // The topology is set only once the type has been accepted by the switch above.
        state.SetPrimitiveTopology(type);
        // No default case is needed here: every other type has already returned.
        switch (type)
        {
        case PrimitiveType::Points:
            ++m_Stats.m_PointDraws;
            break;
        case PrimitiveType::Lines:
            ++m_Stats.m_LineDraws;
            break;
        case PrimitiveType::LineStrip:
            ++m_Stats.m_LineStripDraws;
            break;
        case PrimitiveType::Triangles:
            ++m_Stats.m_TriangleDraws;
            break;
        }

        // Non-null snapshot data is read as OptimizedMeshData and its own GPU buffers are bound. A
        // mesh with no data is streamed from its builder on every draw.
        if (const auto optimized = std::static_pointer_cast<OptimizedMeshData>(resolved.Snapshot.Data))
        {
            state.SetVertexBuffer(optimized->m_VertexBuffer, builder->GetVertexStride(), 0);
            // The index format is 32-bit, matching the std::uint32_t indices the builder holds.
            state.SetIndexBuffer(optimized->m_IndexBuffer, IndexFormat::Index32, 0);
            ++m_Stats.m_StaticDraws;
        }
        else
        {
            if (!EnsureStreamingBuffer(m_VertexBuffer, D3D11_BIND_VERTEX_BUFFER,
                                       "DX VBO: Renderer Streaming Vertex Buffer", s_VertexBufferReported))
                return false;
            const auto vertices = builder->GetVertexData();
            // The whole vertex array is uploaded for each streamed draw; a failed upload skips the
            // draw.
            if (!state.UpdateBufferData(m_VertexBuffer, vertices.data(), vertices.size()))
                return false;
            state.SetVertexBuffer(m_VertexBuffer, builder->GetVertexStride(), 0);
            if (indexed)
            {
                if (!EnsureStreamingBuffer(m_IndexBuffer, D3D11_BIND_INDEX_BUFFER,
                                           "DX IBO: Renderer Streaming Index Buffer", s_IndexBufferReported))
                    return false;
                const std::vector<std::uint32_t>& indices = builder->GetIndices();
                // The size is in bytes: for example, 6 indices upload 24 bytes.
                if (!state.UpdateBufferData(m_IndexBuffer, indices.data(), indices.size() * sizeof(std::uint32_t)))
                    return false;
                state.SetIndexBuffer(m_IndexBuffer, IndexFormat::Index32, 0);
            }
            ++m_Stats.m_StreamedDraws;
        }

        state.CommitBlendState();
        if (indexed)
        {
            // The draw covers all n indices from the start of the buffer, with base vertex 0.
            m_Context->DrawIndexed(n, 0, 0);
            ++m_Stats.m_IndexedDrawCalls;
        }
        else
        {
            m_Context->Draw(n, 0);
            ++m_Stats.m_DrawCalls;
        }
        return true;
    }

    // A default-constructed material is used; the model matrix is placed as given.
    bool Renderer::Draw(const glm::mat4& model, const IMesh& mesh) { return Draw(model, mesh, Material()); }

    bool Renderer::Draw(const IMesh& mesh, const glm::vec4& color)
    {
        // The identity model matrix means the mesh's coordinates are used as world coordinates.
        Material material;
        material.SetColorScalar(color);
        return Draw(glm::mat4(1.0f), mesh, material);
    }

    bool Renderer::Draw(const IMesh& mesh) { return Draw(glm::mat4(1.0f), mesh, Material()); }

    // The debug overlay is blended and neither tests nor writes depth, so it shows over whatever
    // was drawn before.
    bool Renderer::DrawDebug(const IMesh& mesh, const glm::vec4& color)
    {
        Material material;
        material.SetBlendMode(BlendMode::Blend);
        material.SetColorScalar(color);
        material.DisableDepthTest();
        material.SetDepthWrite(AutoBool::False);
        return Draw(glm::mat4(1.0f), mesh, material);
    }

    bool Renderer::DrawScreenRect(const Material& material, const glm::vec2& position, const glm::vec2& size)
    {
        const float z = m_Projection.m_Zoom;
        const glm::vec2 view = m_Projection.m_ViewSize;
        const glm::vec2 framebuffer(m_FramebufferSize);
        // Framebuffer pixels are turned into world units. With zoom 1, a view of 1920x1080 and a
        // framebuffer of 960x540, a size of 100x50 becomes w = 200 and h = 100.
        const float w = z * view.x / framebuffer.x * size.x;
        const float h = z * view.y / framebuffer.y * size.y;
        // The rectangle's top-left corner sits at the top-left corner of the camera's view; a
        // position moves it right and down in framebuffer pixels.
        const glm::vec2 offset(z * view.x / framebuffer.x * position.x, z * view.y / framebuffer.y * position.y);
        // Continuing the example with the camera at (0,0) and position (0,0): the centre is (-860,
        // 490), so the rectangle spans x from -960 to -760 and y from 440 to 540, the view's
        // top-left corner.
        const glm::vec3 centre(m_Camera.m_Position.x - (z * view.x - w) / 2.0f + offset.x,
                               m_Camera.m_Position.y + (z * view.y - h) / 2.0f - offset.y, 0.0f);
        // The transform of an object at the centre with rotation and scale, centre point (0.5, 0.5).
        glm::mat4 model = glm::translate(glm::mat4(1.0f), centre);
        // The rectangle turns by the camera's rotation about its own centre. The scale is applied
        // last, so the unit mesh is stretched to w by h.
        model = glm::rotate(model, m_Camera.m_Rotation, glm::vec3(0.0f, 0.0f, 1.0f));
        model = glm::scale(model, glm::vec3(w, h, 1.0f));
        return Draw(model, GetOptimizedMeshManager().GetUnitMesh(), material);
    }

    bool Renderer::DrawFullscreen(const Material& material)
    {
        // The framebuffer's full pixel size from the origin covers the camera's whole view.
        return DrawScreenRect(material, {0.0f, 0.0f}, glm::vec2(m_FramebufferSize));
    }

    // ------------------------------------------------------------------------------------------
    // Render-target copies

    void Renderer::CopyTopTo(const RenderTarget& target)
    {
        // Nothing is copied when the stack is empty or its top entry holds no targets. The source
        // is always the first target of the top entry.
        if (m_RenderTargetStack.empty() || m_RenderTargetStack.back().empty())
            return;
        const RenderTarget& source = m_RenderTargetStack.back().front();
        const auto sourceTexture = std::static_pointer_cast<TextureData>(source.GetTexture().GetSnapshot().Data);
        const auto destinationTexture = std::static_pointer_cast<TextureData>(target.GetTexture().GetSnapshot().Data);
        // A texture that has no loaded data is skipped without a message.
        if (!sourceTexture || !destinationTexture)
            return;
        // The whole source is copied onto the whole destination; CopyTo may turn this into the
        // device's own copy.
        CopyTo(source, target, {0u, 0u}, glm::uvec2(sourceTexture->m_Resolution), {0u, 0u},
               glm::uvec2(destinationTexture->m_Resolution));
    }

    void Renderer::CopyTopTo(const RenderTarget& target, const glm::uvec2& sourcePosition, const glm::uvec2& sourceSize,
                             const glm::uvec2& destinationPosition, const glm::uvec2& destinationSize)
    {
        if (m_RenderTargetStack.empty() || m_RenderTargetStack.back().empty())
            return;
        // Positions and sizes are passed through unchanged, in texels.
        CopyTo(m_RenderTargetStack.back().front(), target, sourcePosition, sourceSize, destinationPosition,
               destinationSize);
    }

    void Renderer::CopyTo(const RenderTarget& source, const RenderTarget& destination, const glm::uvec2& sourcePosition,
                          const glm::uvec2& sourceSize, const glm::uvec2& destinationPosition,
                          const glm::uvec2& destinationSize)
    {
        const auto sourceData = std::static_pointer_cast<RenderTargetData>(source.GetSnapshot().Data);
        const auto destinationData = std::static_pointer_cast<RenderTargetData>(destination.GetSnapshot().Data);
        // A render target that has no loaded data leaves the destination untouched.
        if (!sourceData || !destinationData)
            return;
        const auto sourceTexture = std::static_pointer_cast<TextureData>(sourceData->m_Texture.GetSnapshot().Data);
        const auto destinationTexture =
            std::static_pointer_cast<TextureData>(destinationData->m_Texture.GetSnapshot().Data);
        if (!sourceTexture || !destinationTexture)
            return;
        // The whole of one level onto a texture of the same size and format is the device's own
        // copy: the draw below writes the same texels (sampled at their centres, no blending),
        // at the cost of a full-screen pass on a software rasterizer.
        const glm::uvec2 sourceResolution(sourceTexture->m_Resolution);
        // Any offset, partial size, size mismatch, format mismatch or extra mip level falls
        // through to the draw path below.
        if (sourcePosition == glm::uvec2(0u) && destinationPosition == glm::uvec2(0u) &&
            sourceSize == sourceResolution && destinationSize == sourceResolution &&
            sourceTexture->m_Resolution == destinationTexture->m_Resolution &&
            sourceTexture->m_Format == destinationTexture->m_Format && sourceTexture->m_MipCount == 1 &&
            destinationTexture->m_MipCount == 1 && sourceTexture->m_Texture && destinationTexture->m_Texture)
        {
            m_Context->CopyResource(destinationTexture->m_Texture.Get(), sourceTexture->m_Texture.Get());
            return;
        }

        Material material;
        // The material samples the source render target's texture, and depth testing is off.
        material.SetBaseTexture(sourceData->m_Texture);
        material.DisableDepthTest();
        // Bilinear, so the copy is exact on every rasterizer (Mesa's software one approximates
        // anisotropic filtering even at one texel per pixel).
        material.SetParam(MaterialParams::BaseTexture.m_Anisotropy, 0.0f);
        const glm::vec2 sourceTextureSize(sourceTexture->m_Resolution.x, sourceTexture->m_Resolution.y);
        // The pixel rectangle is turned into texture coordinates: on a 512x256 source, position
        // (128,64) and size (256,128) give translate (0.25,0.25) and scale (0.5,0.5).
        material.SetParam(MaterialParams::TextureTranslate, glm::vec2(sourcePosition) / sourceTextureSize);
        material.SetParam(MaterialParams::TextureScale, glm::vec2(sourceSize) / sourceTextureSize);

        IStateAPI& state = GetStateManager();
        UnknownPtr<ID3D11DepthStencilView> oldDepth;
        const UnknownPtr<ID3D11RenderTargetView> oldView = state.GetRenderTargets(&oldDepth);
        const UnknownPtr<ID3D11RenderTargetView> views[] = {destinationData->m_RenderTargetView};
        // Only the destination is bound, with no depth view, so the copy neither tests nor
        // disturbs any depth buffer.
        state.SetRenderTargets(std::begin(views), std::end(views), nullptr);
        const glm::vec2 destinationTextureSize(destinationTexture->m_Resolution.x, destinationTexture->m_Resolution.y);
        // The viewport spans the destination's full resolution, with a depth range of 0 to 1.
        state.SetViewport({0.0f, destinationTextureSize.y}, {destinationTextureSize.x, 0.0f}, 0.0f, 1.0f);
        DrawScreenRect(material, glm::vec2(destinationPosition), glm::vec2(destinationSize));
        // The top stack entry is bound again, so the draws that follow return to their own
        // targets.
        ApplyTopRenderTargets();
    }
} // namespace Graphics
