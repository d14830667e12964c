/*
 * Turns the immediate context's Direct3D 11 calls into GL calls on the device thread. Setters
 * record state in reference-counted slots and raise dirty flags or bitmasks; PrepareDraw turns the
 * dirty parts into GL state just before a draw, so a setter that repeats the current value costs
 * nothing. DYNAMIC constant buffers are written into a uniform ring from a CPU shadow copy.
 * Consecutive draws that differ only in the vertex stage's b0 constants are held in m_Merged and
 * issued later as one instanced draw. Every state change, copy, clear or annotation first calls
 * FlushMerged, so the held draws always run with the state they were recorded under.
 */
#include "Platform/D3D11/D3D11DeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace D3D11Layer
{
    namespace
    {
        // Stands in for a null rasterizer state: solid fill, back-face culling, clockwise front
        // faces, depth clip on, no scissor.
        constexpr D3D11_RASTERIZER_DESC k_DefaultRasterizer{
            D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, FALSE, FALSE};
        // Stencil face used by the default depth-stencil state: keep on every outcome and always
        // pass.
        constexpr D3D11_DEPTH_STENCILOP_DESC k_DefaultStencilOp{D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                                                D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
        // Stands in for a null depth-stencil state: depth test LESS with writes on, stencil off,
        // read and write masks 0xff.
        constexpr D3D11_DEPTH_STENCIL_DESC k_DefaultDepthStencil{
            TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0xff,
            0xff, k_DefaultStencilOp,         k_DefaultStencilOp};
        // Builds the blend state used when none is bound: all eight targets unblended (ONE, ZERO,
        // ADD) with all four channels written.
        D3D11_BLEND_DESC MakeDefaultBlend()
        {
            // Value-initialized so AlphaToCoverageEnable and IndependentBlendEnable start FALSE.
            D3D11_BLEND_DESC d{};
            // D3D11_BLEND_DESC holds eight target descs, so a loop fills them rather than an
            // initializer list.
            for (D3D11_RENDER_TARGET_BLEND_DESC& rt : d.RenderTarget)
                rt = {FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
                      D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
            return d;
        }
        // Made once at static initialization and read by ApplyBlend whenever m_Blend is null.
        const D3D11_BLEND_DESC k_DefaultBlend = MakeDefaultBlend();

        // UTF-16 event names to UTF-8 for GL.
        std::string Narrow(LPCWSTR text)
        {
            // A null name gives an empty string, so debug groups and markers still get a valid
            // zero-length label.
            std::string out;
            // Checked before the loop, which would otherwise read through the null pointer.
            if (!text)
                return out;
            // Walks UTF-16 code units up to the terminating zero; p is advanced a second time
            // inside the loop when a surrogate pair is consumed.
            for (const char16_t* p = text; *p; ++p)
            {
                // Widened to 32 bits because a combined surrogate pair exceeds 0xffff.
                std::uint32_t c = *p;
                // A high surrogate followed by a low one becomes one code point, e.g. 0xD83D
                // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; if p[1] is the terminator
                // the test fails and the unit is encoded on its own.
                if (c >= 0xd800 && c < 0xdc00 && p[1] >= 0xdc00 && p[1] < 0xe000)
                    c = 0x10000 + ((c - 0xd800) << 10) + (*++p - 0xdc00);
                // Standard UTF-8 lengths: below 0x80 one byte, below 0x800 two (0xE9 becomes 0xC3
                // 0xA9), below 0x10000 three, otherwise four (0x1F600 becomes 0xF0 0x9F 0x98
                // 0x80).
                if (c < 0x80)
                    out += static_cast<char>(c);
                else if (c < 0x800)
                    out += {static_cast<char>(0xc0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3f))};
                else if (c < 0x10000)
                    out += {static_cast<char>(0xe0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3f)),
                            static_cast<char>(0x80 | (c & 0x3f))};
                else
                    out += {static_cast<char>(0xf0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3f)),
                            static_cast<char>(0x80 | ((c >> 6) & 0x3f)), static_cast<char>(0x80 | (c & 0x3f))};
            }
            // A lone surrogate has no pair partner and comes out as a three-byte sequence of its
            // own value.
            return out;
        }

        // GL_POINTS is 0, so an unusable topology is k_NoMode.
        constexpr GLenum k_NoMode = 0xffffffffu;
        // Maps the five plain list and strip topologies to GL modes; undefined, adjacency and
        // patch-list topologies return k_NoMode, which PrepareDraw rejects.
        GLenum ModeOf(D3D11_PRIMITIVE_TOPOLOGY topology)
        {
            // IssueDraw and the instanced draws call this again at draw time, so its result is
            // never cached.
            switch (topology)
            {
            // GL_POINTS is zero, so a zero return cannot mean failure; that is why k_NoMode
            // exists.
            case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
                return GL_POINTS;
            // Each case below maps one-to-one with no change in vertex order.
            case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
                return GL_LINES;
            case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
                return GL_LINE_STRIP;
            case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST:
                return GL_TRIANGLES;
            case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
                return GL_TRIANGLE_STRIP;
            // Also reached by D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED, the value ClearState leaves.
            default:
                return k_NoMode;
            }
        }
    } // namespace

    // Needs the device's GL context current on the calling thread, since it creates GL objects
    // directly.
    DeviceContext::DeviceContext(Device& device)
        : ComImpl("ID3D11DeviceContext", D3D11_MESSAGE_ID_LIVE_CONTEXT), m_Device(device)
    {
        // Three framebuffers with separate jobs: m_DrawFbo for draws, m_ClearFbo for one-off
        // clears, m_ReadFbo as the blit source in PresentToWindow, so a clear or present never
        // disturbs the draw attachments.
        glCreateFramebuffers(1, &m_DrawFbo);
        glCreateFramebuffers(1, &m_ClearFbo);
        glCreateFramebuffers(1, &m_ReadFbo);
        // One program pipeline stays bound for the context's lifetime; PrepareDraw and FlushMerged
        // only swap its stages.
        glCreateProgramPipelines(1, &m_Pipeline);
        // m_EmptyVao is bound for draws made without an input layout.
        glCreateVertexArrays(1, &m_EmptyVao);
        // These bindings are made once here; later code uses direct-state-access calls and does
        // not rebind them.
        glBindProgramPipeline(m_Pipeline);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_DrawFbo);
        // Direct3D's conventions: top-left origin of render targets, depth 0..1.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // Writes to sRGB views are encoded, as Direct3D does for *_SRGB render targets.
        glEnable(GL_FRAMEBUFFER_SRGB);
        // Lets a vertex shader write gl_PointSize, which point-list draws need.
        glEnable(GL_PROGRAM_POINT_SIZE);
        // The uniform ring holds DYNAMIC constant buffer contents; Map and CanMerge check
        // m_Ring.Ready() before using it.
        m_Ring.Create(k_RingBytes);
        // RC_D3D11_MERGE_DRAWS=0 issues every draw on its own (to compare the pictures).
        const char* merge = std::getenv("RC_D3D11_MERGE_DRAWS");
        // An unset variable or any value other than "0" leaves merging on.
        m_MergeDraws = !merge || std::strcmp(merge, "0") != 0;
        // Labels go through the device, which applies them at once on the device thread or queues
        // them.
        device.LabelGL(GL_FRAMEBUFFER, m_DrawFbo, "D3D11 layer: draw framebuffer");
        device.LabelGL(GL_BUFFER, m_Ring.Name(), "D3D11 layer: uniform ring");
    }

    // Runs on the device thread with the context current, since GL objects are deleted directly.
    DeviceContext::~DeviceContext()
    {
        // Comes first so held merged draws are issued and every bound object's reference is
        // released while the GL objects are still alive.
        ClearState();
        glDeleteFramebuffers(1, &m_DrawFbo);
        glDeleteFramebuffers(1, &m_ClearFbo);
        glDeleteFramebuffers(1, &m_ReadFbo);
        glDeleteProgramPipelines(1, &m_Pipeline);
        glDeleteVertexArrays(1, &m_EmptyVao);
        // The ring is destroyed last, after ClearState's FlushMerged may have written to it.
        m_Ring.Destroy();
    }

    // The device is handed out with an added reference that the caller must release; a null out
    // pointer does nothing.
    void DeviceContext::GetDevice(ID3D11Device** device)
    {
        if (!device)
            return;
        m_Device.AddRefImpl();
        *device = &m_Device;
    }

    // Forwards to the device, which stores the message only on a debug device.
    void DeviceContext::Post(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                             const char* text)
    {
        m_Device.Post(category, severity, id, text);
    }

    // ------------------------------------------------------------------------------------------
    // Input assembler
    void DeviceContext::IASetInputLayout(ID3D11InputLayout* layout)
    {
        // A no-op for the layout already bound, so repeated calls neither flush merged draws nor
        // rebuild the vertex array.
        if (m_Layout.Get() == layout)
            return;
        // Held merged draws were recorded with the old layout and must go to GL before it changes.
        FlushMerged();
        m_Layout.Assign(static_cast<InputLayout*>(layout));
        // Makes PrepareDraw rebind vertex buffers on the new layout's vertex array.
        m_InputDirty = true;
    }

    // Each slot is compared on its own, so rebinding an identical buffer, stride and offset causes
    // no flush.
    void DeviceContext::IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers,
                                           const UINT* strides, const UINT* offsets)
    {
        // Written so startSlot + count cannot overflow: with 32 slots, start 30 and count 3 fails
        // because 3 > 32 - 30.
        if (startSlot >= m_VertexBuffers.size() || count > m_VertexBuffers.size() - startSlot)
        {
            Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_IASETVERTEXBUFFERS_BUFFERS_EMPTY,
                 "ID3D11DeviceContext::IASetVertexBuffers: slot range beyond the 32 input slots; call dropped.");
            // The whole call is dropped; no slot in the range changes.
            return;
        }
        // A null buffers array clears every slot in the range; null strides or offsets read as 0.
        for (UINT i = 0; i < count; ++i)
        {
            VertexBinding& b = m_VertexBuffers[startSlot + i];
            // The cast assumes every ID3D11Buffer passed in is this layer's Buffer.
            Buffer* buffer = buffers ? static_cast<Buffer*>(buffers[i]) : nullptr;
            if (buffer && !(buffer->Desc().BindFlags & D3D11_BIND_VERTEX_BUFFER))
            {
                Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR,
                     D3D11_MESSAGE_ID_DEVICE_IASETVERTEXBUFFERS_BUFFERS_EMPTY,
                     "ID3D11DeviceContext::IASetVertexBuffers: a buffer without D3D11_BIND_VERTEX_BUFFER is bound as "
                     "null.");
                // The slot is still written, but with null, so earlier contents do not stay bound.
                buffer = nullptr;
            }
            const UINT stride = strides ? strides[i] : 0, offset = offsets ? offsets[i] : 0;
            // Unchanged slots skip the flush, which keeps merged draws running across redundant
            // calls.
            if (b.Buf.Get() == buffer && b.Stride == stride && b.Offset == offset)
                continue;
            FlushMerged();
            b.Buf.Assign(buffer);
            b.Stride = stride;
            b.Offset = offset;
            // Only the flag is set here; glVertexArrayVertexBuffer runs in PrepareDraw.
            m_InputDirty = true;
        }
    }

    // A wrong bind flag or a format other than R16_UINT or R32_UINT binds null; a null buffer is
    // accepted with any format.
    void DeviceContext::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset)
    {
        Buffer* b = static_cast<Buffer*>(buffer);
        if (b && (!(b->Desc().BindFlags & D3D11_BIND_INDEX_BUFFER) ||
                  (format != DXGI_FORMAT_R16_UINT && format != DXGI_FORMAT_R32_UINT)))
        {
            Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_IASETINDEXBUFFER_FORMAT_INVALID,
                 "ID3D11DeviceContext::IASetIndexBuffer: the buffer lacks D3D11_BIND_INDEX_BUFFER or the format is "
                 "not R16_UINT/R32_UINT; bound as null.");
            b = nullptr;
        }
        // Any format other than R32_UINT maps to 16-bit indices, so an unbinding call with
        // DXGI_FORMAT_UNKNOWN still gets a valid type.
        const GLenum type = format == DXGI_FORMAT_R32_UINT ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // m_IndexSize is not compared because it always follows m_IndexType.
        if (m_IndexBuffer.Get() == b && m_IndexType == type && m_IndexOffset == offset)
            return;
        FlushMerged();
        m_IndexBuffer.Assign(b);
        m_IndexType = type;
        // Bytes per index, used to turn a start index into a byte offset, e.g. start 6 with R16
        // gives 12 bytes.
        m_IndexSize = format == DXGI_FORMAT_R32_UINT ? 4 : 2;
        m_IndexOffset = offset;
        m_InputDirty = true;
    }

    // Topology is not checked here; an unusable one is rejected by PrepareDraw at draw time.
    void DeviceContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology)
    {
        if (m_Topology == topology)
            return;
        // IssueDraw reads m_Topology when held draws are issued, so they must go before it
        // changes.
        FlushMerged();
        m_Topology = topology;
    }

    // ------------------------------------------------------------------------------------------
    // Shader stages
    void DeviceContext::VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT)
    {
        // Class-instance arguments are ignored; only the shader object matters.
        if (m_VS.Get() == shader)
            return;
        FlushMerged();
        m_VS.Assign(static_cast<VertexShader*>(shader));
        // Texture and sampler units depend on each shader's pair list, so both the program and the
        // units are redone at the next draw.
        m_ProgramDirty = m_UnitsDirty = true;
    }

    // Binding a geometry shader also disables draw merging, since CanMerge requires m_GS to be
    // null.
    void DeviceContext::GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT)
    {
        if (m_GS.Get() == shader)
            return;
        FlushMerged();
        m_GS.Assign(static_cast<GeometryShader*>(shader));
        m_ProgramDirty = m_UnitsDirty = true;
    }

    // A null pixel shader is allowed; PrepareDraw then installs program 0 for the fragment stage.
    void DeviceContext::PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT)
    {
        if (m_PS.Get() == shader)
            return;
        FlushMerged();
        m_PS.Assign(static_cast<PixelShader*>(shader));
        m_ProgramDirty = m_UnitsDirty = true;
    }

    // Any value other than Vertex or Geometry returns the pixel shader.
    Shader* DeviceContext::StageShader(Stage stage) const
    {
        switch (stage)
        {
        case Stage::Vertex:
            return m_VS.Get();
        case Stage::Geometry:
            return m_GS.Get();
        default:
            return m_PS.Get();
        }
    }

    namespace
    {
        // Each stage's own setter names and message ids, so a diagnostic names the call that was made.
        struct StageMessages
        {
            // Setter names used as prefixes in the text of range errors.
            const char* ShaderResources;
            const char* Samplers;
            const char* ConstantBuffers;
            // Message ids for an out-of-range call and for a view that aliases a bound target.
            D3D11_MESSAGE_ID ViewsEmpty;
            D3D11_MESSAGE_ID ViewsHazard;
            D3D11_MESSAGE_ID SamplersEmpty;
            D3D11_MESSAGE_ID BuffersEmpty;
        };

        // Indexed by the Stage value: 0 vertex, 1 geometry, 2 pixel.
        constexpr StageMessages k_StageMessages[k_StageCount] = {
            {"ID3D11DeviceContext::VSSetShaderResources", "ID3D11DeviceContext::VSSetSamplers",
             "ID3D11DeviceContext::VSSetConstantBuffers", D3D11_MESSAGE_ID_DEVICE_VSSETSHADERRESOURCES_VIEWS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_VSSETSHADERRESOURCES_HAZARD, D3D11_MESSAGE_ID_DEVICE_VSSETSAMPLERS_SAMPLERS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_VSSETCONSTANTBUFFERS_BUFFERS_EMPTY},
            {"ID3D11DeviceContext::GSSetShaderResources", "ID3D11DeviceContext::GSSetSamplers",
             "ID3D11DeviceContext::GSSetConstantBuffers", D3D11_MESSAGE_ID_DEVICE_GSSETSHADERRESOURCES_VIEWS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_GSSETSHADERRESOURCES_HAZARD, D3D11_MESSAGE_ID_DEVICE_GSSETSAMPLERS_SAMPLERS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_GSSETCONSTANTBUFFERS_BUFFERS_EMPTY},
            {"ID3D11DeviceContext::PSSetShaderResources", "ID3D11DeviceContext::PSSetSamplers",
             "ID3D11DeviceContext::PSSetConstantBuffers", D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_VIEWS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_HAZARD, D3D11_MESSAGE_ID_DEVICE_PSSETSAMPLERS_SAMPLERS_EMPTY,
             D3D11_MESSAGE_ID_DEVICE_PSSETCONSTANTBUFFERS_BUFFERS_EMPTY},
        };

        // Prefixes a message with the name of the call made, e.g.
        // "ID3D11DeviceContext::PSSetSamplers: ...".
        std::string StageText(const char* method, const char* text) { return std::string(method) + ": " + text; }
    } // namespace

    // Compares texture identity, so a shader-resource view and a render-target view of the same
    // texture collide even when they cover different mips or slices.
    bool DeviceContext::IsBoundAsTarget(const Texture& texture) const
    {
        for (const Ref<RenderTargetView>& t : m_Targets)
            if (t && &t->Tex() == &texture)
                return true;
        return m_Depth && &m_Depth->Tex() == &texture;
    }

    // Views are compared and stored per slot; only changed slots flush merged draws and mark units
    // dirty.
    void DeviceContext::SetShaderResources(Stage stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views)
    {
        StageState& s = m_Stages[static_cast<UINT>(stage)];
        const StageMessages& messages = k_StageMessages[static_cast<UINT>(stage)];
        // Same overflow-free range check as IASetVertexBuffers, here against 128 slots.
        if (start >= s.Views.size() || count > s.Views.size() - start)
        {
            Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR, messages.ViewsEmpty,
                 StageText(messages.ShaderResources, "slot range beyond the 128 slots; call dropped.").c_str());
            return;
        }
        for (UINT i = 0; i < count; ++i)
        {
            // A null array unbinds every slot in the range.
            ShaderResourceView* v = views ? static_cast<ShaderResourceView*>(views[i]) : nullptr;
            // A texture bound as a render target or depth target cannot also be sampled, so the
            // view is replaced with null and a warning is posted.
            if (v && IsBoundAsTarget(v->Tex()))
            {
                Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_WARNING, messages.ViewsHazard,
                     StageText(messages.ShaderResources,
                               "the resource is bound as a render target; the slot is set to NULL.")
                         .c_str());
                v = nullptr;
            }
            if (s.Views[start + i].Get() != v)
            {
                FlushMerged();
                s.Views[start + i].Assign(v);
                // Units are rebound from each shader's pair list in PrepareDraw, not here.
                m_UnitsDirty = true;
            }
        }
    }

    // No validation of sampler objects beyond the slot range; null entries unbind.
    void DeviceContext::SetSamplers(Stage stage, UINT start, UINT count, ID3D11SamplerState* const* samplers)
    {
        StageState& s = m_Stages[static_cast<UINT>(stage)];
        // Checked against the 16 sampler slots.
        if (start >= s.Samplers.size() || count > s.Samplers.size() - start)
        {
            const StageMessages& messages = k_StageMessages[static_cast<UINT>(stage)];
            Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR, messages.SamplersEmpty,
                 StageText(messages.Samplers, "slot range beyond the 16 slots; call dropped.").c_str());
            return;
        }
        for (UINT i = 0; i < count; ++i)
        {
            // A null samplers array clears the whole range.
            SamplerState* sampler = samplers ? static_cast<SamplerState*>(samplers[i]) : nullptr;
            if (s.Samplers[start + i].Get() != sampler)
            {
                FlushMerged();
                s.Samplers[start + i].Assign(sampler);
                m_UnitsDirty = true;
            }
        }
    }

    // Changes are tracked per slot in s.DirtyBuffers so PrepareDraw rebinds only those slots.
    void DeviceContext::SetConstantBuffers(Stage stage, UINT start, UINT count, ID3D11Buffer* const* buffers)
    {
        StageState& s = m_Stages[static_cast<UINT>(stage)];
        const StageMessages& messages = k_StageMessages[static_cast<UINT>(stage)];
        // Checked against the 14 constant-buffer slots of a stage.
        if (start >= s.Buffers.size() || count > s.Buffers.size() - start)
        {
            Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR, messages.BuffersEmpty,
                 StageText(messages.ConstantBuffers, "slot range beyond the 14 slots; call dropped.").c_str());
            return;
        }
        for (UINT i = 0; i < count; ++i)
        {
            Buffer* b = buffers ? static_cast<Buffer*>(buffers[i]) : nullptr;
            // Buffers lacking the constant-buffer bind flag are stored as null, with an error
            // posted.
            if (b && !(b->Desc().BindFlags & D3D11_BIND_CONSTANT_BUFFER))
            {
                Post(
                    D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR, messages.BuffersEmpty,
                    StageText(messages.ConstantBuffers, "a buffer without D3D11_BIND_CONSTANT_BUFFER is bound as null.")
                        .c_str());
                b = nullptr;
            }
            // Skipping unchanged slots keeps their dirty bit clear and merged draws running.
            if (s.Buffers[start + i].Get() == b)
                continue;
            FlushMerged();
            // Slot n sets bit n, e.g. slot 3 sets 0x8; PrepareDraw clears the mask as it binds.
            s.DirtyBuffers |= 1u << (start + i);
            s.Buffers[start + i].Assign(b);
        }
    }

    // ------------------------------------------------------------------------------------------
    // Rasterizer and output merger
    void DeviceContext::RSSetState(ID3D11RasterizerState* state)
    {
        // A null state is allowed; ApplyRasterizer then uses k_DefaultRasterizer.
        if (m_Rasterizer.Get() == state)
            return;
        FlushMerged();
        m_Rasterizer.Assign(static_cast<RasterizerState*>(state));
        // GL state is applied in PrepareDraw via ApplyRasterizer.
        m_RasterDirty = true;
    }

    // Applied to GL at once rather than through a dirty flag, so the context must be current
    // first.
    void DeviceContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports)
    {
        m_Device.MakeCurrent();
        // A count of 0 or a null array keeps the previous viewport.
        if (count == 0 || !viewports)
            return;
        // Only viewport 0 is used: the engine draws with one.
        const D3D11_VIEWPORT& v = viewports[0];
        // m_ViewportSet makes the first call always apply, whatever m_Viewport held.
        if (m_ViewportSet && std::memcmp(&m_Viewport, &v, sizeof(v)) == 0)
            return;
        FlushMerged();
        // Viewport 0 is set on GL in the same units Direct3D uses; the upper-left clip origin set
        // in the constructor makes TopLeftY measure from the top.
        glViewportIndexedf(0, v.TopLeftX, v.TopLeftY, v.Width, v.Height);
        glDepthRangeIndexed(0, v.MinDepth, v.MaxDepth);
        m_Viewport = v;
        m_ViewportSet = true;
    }

    // Applied at once like the viewport; the scissor test itself is switched by the rasterizer
    // state's ScissorEnable.
    void DeviceContext::RSSetScissorRects(UINT count, const D3D11_RECT* rects)
    {
        m_Device.MakeCurrent();
        // With no rectangle the scissor becomes empty, so draws with scissor enabled write
        // nothing.
        const D3D11_RECT r = count == 0 || !rects ? D3D11_RECT{0, 0, 0, 0} : rects[0];
        if (m_ScissorSet && std::memcmp(&m_Scissor, &r, sizeof(r)) == 0)
            return;
        FlushMerged();
        // Width and height clamp at zero, e.g. left 10 and right 4 give width 0 rather than a
        // negative value GL would reject.
        glScissorIndexed(0, r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
        m_Scissor = r;
        m_ScissorSet = true;
    }

    // Count beyond 8 drops the call; slots from count to 7 are unbound, as is depth when null.
    void DeviceContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                           ID3D11DepthStencilView* depth)
    {
        // m_Targets holds the eight simultaneous render targets.
        if (count > m_Targets.size())
        {
            Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_OMSETRENDERTARGETS_INVALIDVIEW,
                 "ID3D11DeviceContext::OMSetRenderTargets: more than 8 render targets; call dropped.");
            return;
        }
        // Compares all eight slots, so binding one target where two were bound is a change.
        bool same = m_Depth.Get() == depth;
        for (UINT i = 0; i < m_Targets.size(); ++i)
            same = same && m_Targets[i].Get() == (i < count && views ? views[i] : nullptr);
        if (same)
            return;
        // Held merged draws wrote to the old targets and must be issued before they change.
        FlushMerged();
        for (UINT i = 0; i < m_Targets.size(); ++i)
            m_Targets[i].Assign(i < count && views ? static_cast<RenderTargetView*>(views[i]) : nullptr);
        m_Depth.Assign(static_cast<DepthStencilView*>(depth));
        // A resource is never read and written at once: drop its shader-resource bindings.
        for (StageState& s : m_Stages)
            for (Ref<ShaderResourceView>& v : s.Views)
                if (v && IsBoundAsTarget(v->Tex()))
                {
                    // Reset rather than reassigned, so the view's reference is released and its
                    // texture unit rebinds to 0.
                    v.Reset();
                    m_UnitsDirty = true;
                    Post(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_WARNING,
                         D3D11_MESSAGE_ID_DEVICE_OMSETRENDERTARGETS_HAZARD,
                         "ID3D11DeviceContext::OMSetRenderTargets: a bound render target was bound as shader "
                         "resource; that slot is set to NULL.");
                }
        // ApplyFramebuffer reattaches everything to m_DrawFbo at the next draw.
        m_FramebufferDirty = true;
    }

    // Each returned view carries an added reference the caller must release; slots without a view,
    // including any past eight, get null.
    void DeviceContext::OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views, ID3D11DepthStencilView** depth)
    {
        for (UINT i = 0; views && i < count; ++i)
        {
            RenderTargetView* v = i < m_Targets.size() ? m_Targets[i].Get() : nullptr;
            if (v)
                v->AddRefImpl();
            views[i] = v;
        }
        if (depth)
        {
            if (m_Depth)
                m_Depth->AddRefImpl();
            *depth = m_Depth.Get();
        }
    }

    // The sample mask argument is ignored.
    void DeviceContext::OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT)
    {
        // A null blend factor means (1, 1, 1, 1).
        const FLOAT ones[4] = {1, 1, 1, 1};
        const FLOAT* factor = blendFactor ? blendFactor : ones;
        // Both the state object and all four factor values must match for the call to be skipped.
        if (m_Blend.Get() == state && std::memcmp(m_BlendFactor, factor, sizeof(m_BlendFactor)) == 0)
            return;
        FlushMerged();
        m_Blend.Assign(static_cast<BlendState*>(state));
        std::memcpy(m_BlendFactor, factor, sizeof(m_BlendFactor));
        // glBlendColor and per-target blending are set in ApplyBlend.
        m_BlendDirty = true;
    }

    // The reference value is stored whole here; ApplyDepthStencil uses only its low eight bits.
    void DeviceContext::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef)
    {
        if (m_DepthStencil.Get() == state && m_StencilRef == stencilRef)
            return;
        FlushMerged();
        m_DepthStencil.Assign(static_cast<DepthStencilState*>(state));
        m_StencilRef = stencilRef;
        m_DepthDirty = true;
    }

    // Attaches a view's texture, mip and optional layer; an empty Attachment detaches the point.
    void DeviceContext::Attach(GLuint fbo, GLenum point, const Attachment& a)
    {
        // A null texture detaches, which ApplyFramebuffer uses for empty slots.
        if (!a.Tex)
        {
            glNamedFramebufferTexture(fbo, point, 0, 0);
            return;
        }
        // The texture may have been created off the device thread and not yet have a GL name.
        a.Tex->EnsureRealized();
        // A negative layer attaches the whole mip (all layers); zero or more attaches that single
        // layer of an array or 3D texture.
        if (a.Layer < 0)
            glNamedFramebufferTexture(fbo, point, a.Tex->Name(), static_cast<GLint>(a.Mip));
        else
            glNamedFramebufferTextureLayer(fbo, point, a.Tex->Name(), static_cast<GLint>(a.Mip), a.Layer);
    }

    // Rebuilds m_DrawFbo from the eight target slots and the depth view, then records whether
    // draws can proceed.
    void DeviceContext::ApplyFramebuffer()
    {
        // Sized for all eight slots; every entry is written in the loop below.
        GLenum drawBuffers[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
        bool any = false;
        for (UINT i = 0; i < m_Targets.size(); ++i)
        {
            Attach(m_DrawFbo, GL_COLOR_ATTACHMENT0 + i, m_Targets[i] ? m_Targets[i]->Target() : Attachment{});
            // Empty slots get GL_NONE so fragment outputs for them are discarded rather than
            // written.
            drawBuffers[i] = m_Targets[i] ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
            any = any || m_Targets[i];
        }
        glNamedFramebufferDrawBuffers(m_DrawFbo, static_cast<GLsizei>(m_Targets.size()), drawBuffers);
        Attach(m_DrawFbo, GL_DEPTH_STENCIL_ATTACHMENT, m_Depth ? m_Depth->Target() : Attachment{});
        // A framebuffer with no attachments at all counts as unusable even if GL calls it
        // complete; PrepareDraw then skips draws.
        m_FramebufferOk = (any || m_Depth) &&
                          glCheckNamedFramebufferStatus(m_DrawFbo, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Cleared even when the framebuffer is unusable, so the error repeats each draw until the
        // targets change.
        m_FramebufferDirty = false;
    }

    // Translates the bound or default rasterizer desc into GL state; also run after clears and
    // present, which change the scissor test.
    void DeviceContext::ApplyRasterizer()
    {
        const D3D11_RASTERIZER_DESC& d = m_Rasterizer ? m_Rasterizer->Desc() : k_DefaultRasterizer;
        // Wireframe becomes GL_LINE for both faces; any other fill mode is solid.
        glPolygonMode(GL_FRONT_AND_BACK, d.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
        if (d.CullMode == D3D11_CULL_NONE)
            glDisable(GL_CULL_FACE);
        else
        {
            glEnable(GL_CULL_FACE);
            glCullFace(d.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
        }
        // With the upper-left clip origin GL judges winding as Direct3D does.
        glFrontFace(d.FrontCounterClockwise ? GL_CCW : GL_CW);
        // Polygon offset is enabled only when some bias is set, e.g. DepthBias 0 and slope 0
        // disable it.
        if (d.DepthBias || d.SlopeScaledDepthBias)
        {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            // Clamp is honored only when nonzero and the extension is present; otherwise the bias
            // is applied unclamped.
            if (d.DepthBiasClamp != 0.0f && epoxy_has_gl_extension("GL_ARB_polygon_offset_clamp"))
                glPolygonOffsetClamp(d.SlopeScaledDepthBias, static_cast<float>(d.DepthBias), d.DepthBiasClamp);
            else
                glPolygonOffset(d.SlopeScaledDepthBias, static_cast<float>(d.DepthBias));
        }
        else
        {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
        }
        // Depth clip off is expressed as GL depth clamping.
        if (d.DepthClipEnable)
            glDisable(GL_DEPTH_CLAMP);
        else
            glEnable(GL_DEPTH_CLAMP);
        // Scissor enable lives in the rasterizer state, so RSSetState toggles the GL test.
        if (d.ScissorEnable)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        m_RasterDirty = false;
    }

    // Blend is set per GL draw buffer for all eight targets, whether bound or not.
    void DeviceContext::ApplyBlend()
    {
        // A null state uses k_DefaultBlend.
        const D3D11_BLEND_DESC& d = m_Blend ? m_Blend->Desc() : k_DefaultBlend;
        for (GLuint i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
        {
            // Without IndependentBlendEnable every target uses RenderTarget[0].
            const D3D11_RENDER_TARGET_BLEND_DESC& rt = d.RenderTarget[d.IndependentBlendEnable ? i : 0];
            if (rt.BlendEnable)
            {
                glEnablei(GL_BLEND, i);
                glBlendFuncSeparatei(i, ToGL(rt.SrcBlend), ToGL(rt.DestBlend), ToGL(rt.SrcBlendAlpha),
                                     ToGL(rt.DestBlendAlpha));
                glBlendEquationSeparatei(i, ToGL(rt.BlendOp), ToGL(rt.BlendOpAlpha));
            }
            else
                glDisablei(GL_BLEND, i);
            // Bits 1, 2, 4 and 8 are red, green, blue and alpha, e.g. 0x7 writes color and leaves
            // alpha untouched.
            const UINT8 m = rt.RenderTargetWriteMask;
            glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
        }
        // The factor from OMSetBlendState feeds BLEND_FACTOR operands.
        glBlendColor(m_BlendFactor[0], m_BlendFactor[1], m_BlendFactor[2], m_BlendFactor[3]);
        m_BlendDirty = false;
    }

    // Translates the bound or default depth-stencil desc into GL.
    void DeviceContext::ApplyDepthStencil()
    {
        // A null state uses k_DefaultDepthStencil.
        const D3D11_DEPTH_STENCIL_DESC& d = m_DepthStencil ? m_DepthStencil->Desc() : k_DefaultDepthStencil;
        if (d.DepthEnable)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(ToGL(d.DepthFunc));
            // Any write mask other than ALL disables depth writes.
            glDepthMask(d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL);
        }
        else
        {
            // Direct3D: no depth test means no depth write either.
            glDisable(GL_DEPTH_TEST);
            // GL would still allow writes with the test off only if the mask stayed on, so it is
            // cleared.
            glDepthMask(GL_FALSE);
        }
        if (d.StencilEnable)
        {
            glEnable(GL_STENCIL_TEST);
            // Only eight stencil bits exist, e.g. a reference of 0x1FF is used as 0xFF.
            const GLint ref = static_cast<GLint>(m_StencilRef & 0xff);
            glStencilFuncSeparate(GL_FRONT, ToGL(d.FrontFace.StencilFunc), ref, d.StencilReadMask);
            glStencilFuncSeparate(GL_BACK, ToGL(d.BackFace.StencilFunc), ref, d.StencilReadMask);
            glStencilOpSeparate(GL_FRONT, ToGL(d.FrontFace.StencilFailOp), ToGL(d.FrontFace.StencilDepthFailOp),
                                ToGL(d.FrontFace.StencilPassOp));
            glStencilOpSeparate(GL_BACK, ToGL(d.BackFace.StencilFailOp), ToGL(d.BackFace.StencilDepthFailOp),
                                ToGL(d.BackFace.StencilPassOp));
            // The write mask is applied to both faces alike.
            glStencilMask(d.StencilWriteMask);
        }
        else
        {
            glDisable(GL_STENCIL_TEST);
            // A zero write mask keeps stencil untouched while the test is off.
            glStencilMask(0);
        }
        m_DepthDirty = false;
    }

    // ------------------------------------------------------------------------------------------
    // Clears ignore scissor and write masks in Direct3D; the masks are put back at the next draw.
    void DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4])
    {
        // Clears run immediately, so the context must be current.
        m_Device.MakeCurrent();
        // A null view or color array does nothing.
        if (!view || !color)
            return;
        // Held merged draws must reach GL before the clear so the order of writes holds.
        FlushMerged();
        // Realizes objects queued from other threads before the view's texture is attached.
        if (m_Device.HasPending())
            m_Device.ProcessPending();
        // The separate clear framebuffer leaves m_DrawFbo and its completeness untouched.
        Attach(m_ClearFbo, GL_COLOR_ATTACHMENT0, static_cast<RenderTargetView*>(view)->Target());
        // Both the scissor test and the color mask on draw buffer 0 would otherwise limit the GL
        // clear; PrepareDraw restores them through the dirty flags set below.
        glDisable(GL_SCISSOR_TEST);
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearNamedFramebufferfv(m_ClearFbo, GL_COLOR, 0, color);
        // Detached so m_ClearFbo keeps no reference to the texture between clears.
        glNamedFramebufferTexture(m_ClearFbo, GL_COLOR_ATTACHMENT0, 0, 0);
        // Rasterizer state holds the scissor test and blend state holds the color masks.
        m_RasterDirty = m_BlendDirty = true;
    }

    // Depth, stencil or both are cleared according to flags; with neither flag set the call does
    // nothing.
    void DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil)
    {
        m_Device.MakeCurrent();
        // A null view is ignored.
        if (!view || !(flags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL)))
            return;
        FlushMerged();
        if (m_Device.HasPending())
            m_Device.ProcessPending();
        Attach(m_ClearFbo, GL_DEPTH_STENCIL_ATTACHMENT, static_cast<DepthStencilView*>(view)->Target());
        glDisable(GL_SCISSOR_TEST);
        // GL clears honor the depth and stencil write masks, so both are opened fully first.
        glDepthMask(GL_TRUE);
        glStencilMask(0xff);
        // Widened to GLint because the GL clear calls take an int value.
        const GLint s = stencil;
        // Both flags use the combined depth-stencil clear; a single flag clears only that aspect.
        if ((flags & D3D11_CLEAR_DEPTH) && (flags & D3D11_CLEAR_STENCIL))
            glClearNamedFramebufferfi(m_ClearFbo, GL_DEPTH_STENCIL, 0, depth, s);
        else if (flags & D3D11_CLEAR_DEPTH)
            glClearNamedFramebufferfv(m_ClearFbo, GL_DEPTH, 0, &depth);
        else
            glClearNamedFramebufferiv(m_ClearFbo, GL_STENCIL, 0, &s);
        // Detached for the same reason as the color clear.
        glNamedFramebufferTexture(m_ClearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        // Restores the scissor test and the depth and stencil masks at the next draw.
        m_RasterDirty = m_DepthDirty = true;
    }

    // ------------------------------------------------------------------------------------------
    // Resources
    HRESULT DeviceContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT,
                               D3D11_MAPPED_SUBRESOURCE* mapped)
    {
        // A null resource or output pointer fails before anything is written to mapped.
        if (!resource || !mapped)
            return E_INVALIDARG;
        *mapped = {};
        // Buffers and textures take different paths; a resource that is neither fails on the
        // texture path.
        if (Buffer* b = AsBuffer(resource))
        {
            // Only DYNAMIC buffers map, only subresource 0, and only for WRITE_DISCARD or
            // WRITE_NO_OVERWRITE.
            if (b->Desc().Usage != D3D11_USAGE_DYNAMIC || subresource != 0 ||
                (type != D3D11_MAP_WRITE_DISCARD && type != D3D11_MAP_WRITE_NO_OVERWRITE))
            {
                Post(D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION, D3D11_MESSAGE_SEVERITY_ERROR,
                     D3D11_MESSAGE_ID_BUFFER_MAP_INVALIDMAPTYPE,
                     "ID3D11DeviceContext::Map: buffers map only when DYNAMIC, subresource 0, with WRITE_DISCARD or "
                     "WRITE_NO_OVERWRITE.");
                return E_INVALIDARG;
            }
            m_Device.MakeCurrent();
            // Ring-backed buffers are written through their CPU shadow; Unmap then decides whether
            // the ring needs a new copy, so no GL map or flush happens here.
            if (b->IsRingBacked() && m_Ring.Ready())
                mapped->pData = b->Shadow();
            else
            {
                // Held draws may read this buffer, so they must be issued before its storage is
                // mapped.
                FlushMerged();
                // Only the bytes the caller writes reach the storage; WRITE_DISCARD lets the driver
                // give fresh storage when draws still read the old contents.
                b->EnsureRealized();
                // DISCARD invalidates the old contents; NO_OVERWRITE maps without synchronizing,
                // leaving the caller to avoid bytes in use.
                const GLbitfield access =
                    GL_MAP_WRITE_BIT |
                    (type == D3D11_MAP_WRITE_DISCARD ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
                // Maps the whole buffer; on failure the call returns E_OUTOFMEMORY with pData left
                // null.
                mapped->pData = glMapNamedBufferRange(b->Name(), 0, b->Desc().ByteWidth, access);
                if (!mapped->pData)
                    return E_OUTOFMEMORY;
            }
            // A buffer is one row and one slice, so both pitches equal its byte width.
            mapped->RowPitch = mapped->DepthPitch = b->Desc().ByteWidth;
            return S_OK;
        }
        // Subresources beyond the texture's count fail without a message.
        Texture* t = AsTexture(resource);
        if (!t || subresource >= t->SubresourceCount())
            return E_INVALIDARG;
        // Held draws may read this texture, so they are issued first.
        FlushMerged();
        const D3D11_USAGE usage = t->Layout().Usage;
        const bool read = type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE;
        // DYNAMIC textures accept only WRITE_DISCARD; STAGING accepts READ through READ_WRITE, and
        // the read types require CPU read access.
        const bool ok = (usage == D3D11_USAGE_DYNAMIC && type == D3D11_MAP_WRITE_DISCARD) ||
                        (usage == D3D11_USAGE_STAGING && type >= D3D11_MAP_READ && type <= D3D11_MAP_READ_WRITE &&
                         (!read || (t->Layout().CPUAccessFlags & D3D11_CPU_ACCESS_READ)));
        if (!ok)
        {
            Post(D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_TEXTURE2D_MAP_INVALIDMAPTYPE,
                 "ID3D11DeviceContext::Map: textures map when DYNAMIC (WRITE_DISCARD) or STAGING (READ/WRITE with the "
                 "matching CPU access); this device does not map DEFAULT textures.");
            return E_INVALIDARG;
        }
        // Subresources count mips first, e.g. with 4 mips subresource 6 is mip 2 of slice 1.
        const UINT mip = subresource % t->Layout().MipLevels;
        // The caller writes the texture's CPU copy; for DYNAMIC textures Unmap uploads it.
        mapped->pData = t->CpuData(subresource).data();
        mapped->RowPitch = t->RowPitch(mip);
        mapped->DepthPitch = t->SlicePitch(mip);
        return S_OK;
    }

    // A resource that is neither a buffer nor a DYNAMIC texture is ignored.
    void DeviceContext::Unmap(ID3D11Resource* resource, UINT subresource)
    {
        m_Device.MakeCurrent();
        if (Buffer* b = AsBuffer(resource))
        {
            // Only DYNAMIC buffers are ever mapped.
            if (b->Desc().Usage != D3D11_USAGE_DYNAMIC)
                return;
            // Pairs with Map: buffers mapped through GL are unmapped through GL.
            if (!b->IsRingBacked() || !m_Ring.Ready())
            {
                glUnmapNamedBuffer(b->Name());
                return;
            }
            // The per-draw constants of merged draws are taken by the next draw. Unchanged
            // contents need neither space nor a new binding.
            if (b == m_Merged.Source || RingHoldsShadow(*b))
                return;
            // The ring is about to receive a new copy, so held draws using the previous binding go
            // first.
            FlushMerged();
            // Writes the shadow into fresh ring space and marks every slot holding this buffer for
            // rebinding.
            WriteToRing(*b);
            return;
        }
        // Other texture usages keep their data in the CPU copy, so nothing is uploaded for them.
        Texture* t = AsTexture(resource);
        if (t && t->Layout().Usage == D3D11_USAGE_DYNAMIC && subresource < t->SubresourceCount())
        {
            FlushMerged();
            t->EnsureRealized();
            // Same subresource-to-mip split as Map, used for the pitches.
            const UINT mip = subresource % t->Layout().MipLevels;
            // A null box uploads the whole subresource from the CPU copy.
            t->UploadBox(subresource, nullptr, t->CpuData(subresource).data(), t->RowPitch(mip), t->SlicePitch(mip));
        }
    }

    // Writes caller data into a DEFAULT buffer or a DEFAULT color texture; errors post a message
    // and write nothing.
    void DeviceContext::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                          const void* data, UINT rowPitch, UINT depthPitch)
    {
        m_Device.MakeCurrent();
        // Null resource or data does nothing and posts no message.
        if (!resource || !data)
            return;
        FlushMerged();
        if (Buffer* b = AsBuffer(resource))
        {
            const D3D11_BUFFER_DESC& d = b->Desc();
            // Without a box the whole buffer is written.
            const UINT left = box ? box->left : 0, right = box ? box->right : d.ByteWidth;
            // Rejects non-DEFAULT buffers, a nonzero subresource, an empty or inverted box, a box
            // past the end, and any box on a constant buffer.
            if (d.Usage != D3D11_USAGE_DEFAULT || subresource != 0 || left >= right || right > d.ByteWidth ||
                (box && (d.BindFlags & D3D11_BIND_CONSTANT_BUFFER)))
            {
                Post(D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION, D3D11_MESSAGE_SEVERITY_ERROR,
                     D3D11_MESSAGE_ID_UPDATESUBRESOURCE_INVALIDDESTINATIONBOX,
                     "ID3D11DeviceContext::UpdateSubresource: the buffer is not DEFAULT or the box is invalid; "
                     "nothing written.");
                return;
            }
            // Offset and length in bytes, e.g. a box of 16..48 uploads 32 bytes at offset 16.
            b->Upload(left, right - left, data);
            return;
        }
        Texture* t = AsTexture(resource);
        // A null texture, a non-DEFAULT usage, a subresource out of range or a depth-stencil
        // format is refused.
        if (!t || t->Layout().Usage != D3D11_USAGE_DEFAULT || subresource >= t->SubresourceCount() ||
            t->Format().DepthStencil)
        {
            Post(D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_UPDATESUBRESOURCE_INVALIDDESTINATIONSUBRESOURCE,
                 "ID3D11DeviceContext::UpdateSubresource: the destination is no DEFAULT color texture subresource; "
                 "nothing written.");
            return;
        }
        const UINT mip = subresource % t->Layout().MipLevels;
        // Each box edge must be nonempty and inside the mip's width, height and depth.
        if (box && (box->left >= box->right || box->top >= box->bottom || box->front >= box->back ||
                    box->right > t->MipWidth(mip) || box->bottom > t->MipHeight(mip) || box->back > t->MipDepth(mip)))
        {
            Post(D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_UPDATESUBRESOURCE_INVALIDDESTINATIONBOX,
                 "ID3D11DeviceContext::UpdateSubresource: the box is empty or outside the subresource.");
            return;
        }
        t->EnsureRealized();
        // A zero row pitch means rows are packed at the mip's own pitch; the depth pitch is passed
        // as given.
        t->UploadBox(subresource, box, data, rowPitch ? rowPitch : t->RowPitch(mip), depthPitch);
    }

    // Copies a whole resource of matching kind, size and format; a buffer pair that fails its
    // checks falls through to the texture checks and is reported there.
    void DeviceContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source)
    {
        m_Device.MakeCurrent();
        // Held draws may read the source or write the destination, so they are issued first.
        FlushMerged();
        Texture* dst = AsTexture(destination);
        Texture* src = AsTexture(source);
        if (Buffer* bd = AsBuffer(destination))
        {
            Buffer* bs = AsBuffer(source);
            // Buffers must differ, have the same byte width, and the destination must not be
            // IMMUTABLE.
            if (bs && bs != bd && bs->Desc().ByteWidth == bd->Desc().ByteWidth &&
                bd->Desc().Usage != D3D11_USAGE_IMMUTABLE)
            {
                bs->EnsureRealized();
                bd->EnsureRealized();
                glCopyNamedBufferSubData(bs->Name(), bd->Name(), 0, 0, bs->Desc().ByteWidth);
                // The ring copy of a ring-backed destination would be stale after the copy.
                if (bd->IsRingBacked())
                {
                    // The copy is in the GL buffer now; its slots bind that again.
                    bd->RingSlice() = {};
                    // Every slot holding the destination is rebound at the next draw.
                    MarkBound(*bd);
                }
                return;
            }
        }
        // Layouts match when dimension, sizes, array size and mip count agree; usage and format
        // are checked separately.
        const auto same = [](const TextureLayout& a, const TextureLayout& b)
        {
            return a.Dimension == b.Dimension && a.Width == b.Width && a.Height == b.Height && a.Depth == b.Depth &&
                   a.ArraySize == b.ArraySize && a.MipLevels == b.MipLevels;
        };
        // Formats need only the same bytes per block, so a typeless format and a typed one of the
        // same size may copy.
        if (!dst || !src || dst == src || !same(dst->Layout(), src->Layout()) ||
            dst->Format().BlockBytes != src->Format().BlockBytes || dst->Layout().Usage == D3D11_USAGE_IMMUTABLE)
        {
            Post(D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_COPYRESOURCE_INVALIDSOURCE,
                 "ID3D11DeviceContext::CopyResource: source and destination differ in kind, size or format, or the "
                 "destination is immutable; nothing copied.");
            return;
        }
        // Chooses per subresource by where each texture keeps its data: GL to CPU by download, CPU
        // to GL by upload, CPU to CPU by assignment, GL to GL by image copy.
        for (UINT i = 0; i < dst->SubresourceCount(); ++i)
        {
            const UINT mip = i % dst->Layout().MipLevels;
            // Destination is CPU-only, source is in GL: read back into the destination's CPU copy.
            if (!dst->HasGLObject() && src->HasGLObject())
                src->Download(i, dst->CpuData(i));
            else if (dst->HasGLObject() && !src->HasGLObject())
            {
                dst->EnsureRealized();
                dst->UploadBox(i, nullptr, src->CpuData(i).data(), src->RowPitch(mip), src->SlicePitch(mip));
            }
            else if (!dst->HasGLObject())
                dst->CpuData(i) = src->CpuData(i);
            else
            {
                src->EnsureRealized();
                dst->EnsureRealized();
                // Subresource i = mip + slice × mips, so the slice is the quotient.
                const UINT slice = i / dst->Layout().MipLevels;
                // Only 2D arrays copy one layer per subresource; other targets copy from layer 0
                // with the mip's full depth.
                const bool layered = dst->Target() == GL_TEXTURE_2D_ARRAY;
                glCopyImageSubData(src->Name(), src->Target(), mip, 0, 0, layered ? slice : 0, dst->Name(),
                                   dst->Target(), mip, 0, 0, layered ? slice : 0, src->MipWidth(mip),
                                   src->MipHeight(mip), layered ? 1 : src->MipDepth(mip));
            }
        }
    }

    // Needs the GENERATE_MIPS misc flag on the view's texture; otherwise an error is posted and
    // nothing changes.
    void DeviceContext::GenerateMips(ID3D11ShaderResourceView* view)
    {
        m_Device.MakeCurrent();
        FlushMerged();
        auto* v = static_cast<ShaderResourceView*>(view);
        if (!v || !(v->Tex().Layout().MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS))
        {
            Post(D3D11_MESSAGE_CATEGORY_RESOURCE_MANIPULATION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_GENERATEMIPS_RESOURCE_INVALID,
                 "ID3D11DeviceContext::GenerateMips: the resource was not created with "
                 "D3D11_RESOURCE_MISC_GENERATE_MIPS.");
            return;
        }
        v->Tex().EnsureRealized();
        // Generates every level of the texture below its base, not only the levels the view
        // covers.
        glGenerateTextureMipmap(v->Tex().Name());
    }

    // ------------------------------------------------------------------------------------------
    // Constant buffers: the contents of DYNAMIC ones live in the uniform ring.
    void DeviceContext::MarkBound(const Buffer& buffer)
    {
        // A buffer may sit in several slots of several stages; each such slot gets its dirty bit.
        for (StageState& s : m_Stages)
            for (UINT slot = 0; slot < s.Buffers.size(); ++slot)
                if (s.Buffers[slot].Get() == &buffer)
                    s.DirtyBuffers |= 1u << slot;
    }

    // Copies the full byte width of the shadow into new ring space and points the buffer's slice
    // there.
    void DeviceContext::WriteToRing(Buffer& buffer)
    {
        buffer.RingSlice() = m_Ring.Write(buffer.Shadow(), buffer.Desc().ByteWidth);
        MarkBound(buffer);
    }

    // Binds one slot to uniform binding k_UboBase[stage] + slot, e.g. geometry stage slot 2 is
    // binding 16.
    void DeviceContext::BindConstantBuffer(StageState& s, UINT stage, UINT slot)
    {
        Buffer* b = s.Buffers[slot].Get();
        const GLuint point = k_UboBase[stage] + slot;
        // Ring-backed buffers that were never written keep their initial contents in the GL buffer.
        const bool ring = b && b->IsRingBacked() && m_Ring.Holds(b->RingSlice());
        // The RingBuffers bit tells PrepareDraw which slots must be checked for overwritten ring
        // space.
        s.RingBuffers = ring ? s.RingBuffers | (1u << slot) : s.RingBuffers & ~(1u << slot);
        if (ring)
        {
            // Binds exactly ByteWidth bytes at the buffer's ring offset.
            glBindBufferRange(GL_UNIFORM_BUFFER, point, m_Ring.Name(), b->RingSlice().Offset, b->Desc().ByteWidth);
            return;
        }
        if (b)
            b->EnsureRealized();
        // An empty slot binds buffer 0 at that binding point.
        glBindBufferBase(GL_UNIFORM_BUFFER, point, b ? b->Name() : 0);
    }

    // ------------------------------------------------------------------------------------------
    // Draws
    void DeviceContext::CheckLinkage(const ShaderRecord& producer, const ShaderRecord& consumer)
    {
        // Posts one error per unmatched or misplaced input; it never fixes the link.
        for (const ShaderParameter& in : consumer.Inputs)
        {
            // System values are produced by GL, not by the previous stage, so they are not
            // matched.
            if (in.SystemValue != D3D_NAME_UNDEFINED)
                continue;
            const ShaderParameter* out = nullptr;
            // Matches on semantic name and index; if several match, the last one is used.
            for (const ShaderParameter& candidate : producer.Outputs)
                if (candidate.Index == in.Index && candidate.Semantic == in.Semantic)
                    out = &candidate;
            // Missing output and position mismatch are reported as separate message ids.
            if (!out)
                Post(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                     D3D11_MESSAGE_ID_DEVICE_SHADER_LINKAGE_SEMANTICNAME_NOT_FOUND,
                     "ID3D11DeviceContext::Draw: an input semantic of the next stage is not written by the stage "
                     "before it.");
            else if (out->Location != in.Location)
                Post(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                     D3D11_MESSAGE_ID_DEVICE_SHADER_LINKAGE_REGISTERINDEX,
                     "ID3D11DeviceContext::Draw: a semantic sits at different positions in two linked stages; this "
                     "device links stages by position, so declare stage outputs and inputs in the same order.");
        }
    }

    // Applies every dirty part of the state to GL in a fixed order and returns false, posting call
    // as the message, when the draw cannot run.
    bool DeviceContext::PrepareDraw(const char* call)
    {
        // Draws may follow another device's work on this thread.
        m_Device.MakeCurrent();
        // Objects created on other threads get their GL names before the framebuffer and bindings
        // refer to them.
        if (m_Device.HasPending())
            m_Device.ProcessPending();
        if (m_FramebufferDirty)
            ApplyFramebuffer();
        // Checked after the rebuild so the result reflects the current targets.
        if (!m_FramebufferOk)
        {
            Post(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_DRAW_RENDERTARGETVIEW_NOT_SET, call);
            return false;
        }
        // Relinking is needed only after a shader setter or ClearState.
        if (m_ProgramDirty)
        {
            // GL joins separable stages by varying location, Direct3D by semantic: a mismatch that
            // Direct3D would resolve is reported (once per change of stages).
            const Shader* producer = m_VS.Get();
            // The chain runs VS to GS to PS, skipping an absent GS, so VS is checked directly
            // against PS when there is no geometry shader.
            for (const Shader* consumer :
                 {static_cast<const Shader*>(m_GS.Get()), static_cast<const Shader*>(m_PS.Get())})
                if (producer && consumer)
                {
                    CheckLinkage(producer->Record(), consumer->Record());
                    producer = consumer;
                }
            // A missing stage installs program 0, which empties that pipeline stage.
            const GLuint vs = m_VS ? m_VS->Program() : 0, gs = m_GS ? m_GS->Program() : 0,
                         ps = m_PS ? m_PS->Program() : 0;
            glUseProgramStages(m_Pipeline, GL_VERTEX_SHADER_BIT, vs);
            glUseProgramStages(m_Pipeline, GL_GEOMETRY_SHADER_BIT, gs);
            glUseProgramStages(m_Pipeline, GL_FRAGMENT_SHADER_BIT, ps);
            m_ProgramDirty = false;
        }
        // A vertex shader is required; a bound shader whose program is 0 also blocks the draw.
        if (!m_VS || !m_VS->Program() || (m_GS && !m_GS->Program()) || (m_PS && !m_PS->Program()))
        {
            Post(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_DRAW_VERTEX_SHADER_NOT_SET, call);
            return false;
        }
        if (m_InputDirty)
        {
            // Without a layout, the empty vertex array is used and no vertex buffers are attached.
            const GLuint vao = m_Layout ? m_Layout->VertexArray() : m_EmptyVao;
            if (m_Layout)
                for (UINT slot = 0, mask = m_Layout->SlotMask(); mask; ++slot, mask >>= 1)
                {
                    if (!(mask & 1))
                        continue;
                    const VertexBinding& b = m_VertexBuffers[slot];
                    if (b.Buf)
                        b.Buf->EnsureRealized();
                    // An empty slot attaches buffer 0; the stride and offset are still passed.
                    glVertexArrayVertexBuffer(vao, slot, b.Buf ? b.Buf->Name() : 0, b.Offset,
                                              static_cast<GLsizei>(b.Stride));
                }
            if (m_IndexBuffer)
                m_IndexBuffer->EnsureRealized();
            // The element buffer lives in the vertex array, so it is set on whichever array is
            // used.
            glVertexArrayElementBuffer(vao, m_IndexBuffer ? m_IndexBuffer->Name() : 0);
            // m_BoundVao caches the GL binding to skip redundant binds.
            if (vao != m_BoundVao)
                glBindVertexArray(m_BoundVao = vao);
            m_InputDirty = false;
        }
        // Ring space taken again since the contents were written there: they move to fresh space
        // (which marks every slot of the buffer for binding).
        for (StageState& s : m_Stages)
            for (UINT slot = 0, mask = s.RingBuffers | s.DirtyBuffers; mask; ++slot, mask >>= 1)
                if (Buffer* b = (mask & 1) ? s.Buffers[slot].Get() : nullptr;
                    b && b->IsRingBacked() && b->RingSlice().Lap != 0 && !m_Ring.Holds(b->RingSlice()))
                    WriteToRing(*b);
        // Shifting DirtyBuffers down while visiting slots leaves it at zero once every marked slot
        // is bound.
        for (UINT stage = 0; stage < k_StageCount; ++stage)
        {
            StageState& s = m_Stages[stage];
            for (UINT slot = 0; s.DirtyBuffers; ++slot, s.DirtyBuffers >>= 1)
                if (s.DirtyBuffers & 1)
                    BindConstantBuffer(s, stage, slot);
        }
        // Units are rebound for every stage whose shader is bound, not only the stage that
        // changed.
        if (m_UnitsDirty)
        {
            for (UINT stage = 0; stage < k_StageCount; ++stage)
            {
                Shader* shader = StageShader(static_cast<Stage>(stage));
                if (!shader)
                    continue;
                StageState& s = m_Stages[stage];
                // Each pair names a GL unit and the Direct3D texture and sampler slots it samples;
                // negative indices mean no texture or no sampler.
                for (const BoundPair& pair : shader->Pairs())
                {
                    ShaderResourceView* v = pair.Texture >= 0 ? s.Views[pair.Texture].Get() : nullptr;
                    // Sampler indices of 16 or more are treated as unbound.
                    SamplerState* smp =
                        pair.Sampler >= 0 && pair.Sampler < 16 ? s.Samplers[pair.Sampler].Get() : nullptr;
                    // The view picks a GL name matching the dimension the shader samples; an empty
                    // slot binds 0.
                    glBindTextureUnit(pair.Unit, v ? v->GLNameFor(pair.Dimension) : 0);
                    glBindSampler(pair.Unit, smp ? smp->GLName() : 0);
                }
            }
            m_UnitsDirty = false;
        }
        // Applied after the bindings; each Apply clears its own flag.
        if (m_RasterDirty)
            ApplyRasterizer();
        if (m_BlendDirty)
            ApplyBlend();
        if (m_DepthDirty)
            ApplyDepthStencil();
        // Checked last, so all other state is already in GL when a bad topology skips the draw.
        if (ModeOf(m_Topology) == k_NoMode)
        {
            Post(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_DRAW_INVALID_PRIMITIVETOPOLOGY, call);
            return false;
        }
        return true;
    }

    // ------------------------------------------------------------------------------------------
    // Merged draws: a draw that only its vertex stage's b0 constants set apart from the draw
    // before it (same state, bindings and draw arguments; the constants written through Map of a
    // DYNAMIC buffer) joins that draw, and the run goes to GL as one instanced draw of the stage's
    // merge variant, which reads each draw's constants by gl_InstanceID and computes exactly what
    // the stage computes. Any other change or command first issues the run (FlushMerged).
    bool DeviceContext::CanMerge() const
    {
        // Needs merging enabled, a ready ring, a vertex shader with merge GLSL and no geometry
        // shader.
        if (!m_MergeDraws || !m_Ring.Ready() || !m_VS || m_GS || m_VS->Record().Merge.Glsl.empty())
            return false;
        // The merged draws' constants come from the vertex stage's b0.
        const Buffer* b = m_Stages[0].Buffers[0].Get();
        // The buffer must be ring-backed and at least as large as one draw's stride in the merge
        // variant.
        if (!b || !b->IsRingBacked() || b->Desc().ByteWidth < m_VS->Record().Merge.Stride)
            return false;
        // Its GL contents lag while draws merge: nothing else may read them.
        for (UINT stage = 0; stage < k_StageCount; ++stage)
            for (UINT slot = stage == 0 ? 1 : 0; slot < m_Stages[stage].Buffers.size(); ++slot)
                if (m_Stages[stage].Buffers[slot].Get() == b)
                    return false;
        // Any other slot holding this buffer would read its lagging contents, so that blocks the
        // merge.
        return true;
    }

    // True when the ring still holds the slice and its bytes equal the shadow, so no new write is
    // needed.
    bool DeviceContext::RingHoldsShadow(Buffer& buffer) const
    {
        const UniformRing::Slice& slice = buffer.RingSlice();
        // Compares the whole byte width, so a change in any byte counts.
        return m_Ring.Holds(slice) && std::memcmp(m_Ring.Bytes(slice), buffer.Shadow(), buffer.Desc().ByteWidth) == 0;
    }

    // Copies the source's current constants into the next stride of the merged block, e.g. with
    // stride 64 and two draws held it writes at offset 128.
    void DeviceContext::AppendMerged()
    {
        MergedDraws& m = m_Merged;
        // SubmitDraw resized Constants to Capacity × Stride, and Draws stays below Capacity, so
        // the write fits.
        std::memcpy(m.Constants.data() + std::size_t(m.Draws) * m.Stride, m.Source->Shadow(), m.Stride);
        ++m.Draws;
    }

    // Issues held draws and leaves m_Merged empty; called before any change that would alter how
    // they render.
    void DeviceContext::FlushMerged()
    {
        // With nothing held this returns at once, so callers can call it freely.
        if (!m_Merged.Draws)
            return;
        m_Device.MakeCurrent();
        MergedDraws& m = m_Merged;
        // Source and Draws are cleared first so calls below that reach FlushMerged find nothing
        // held.
        Buffer* source = std::exchange(m.Source, nullptr);
        const UINT draws = std::exchange(m.Draws, 0u);
        // A single draw never uses the merge program.
        const GLuint program = draws > 1 ? m_VS->MergeProgram() : 0;
        if (program)
        {
            // All draws' constants go into one ring write, e.g. 3 draws of stride 64 take 192
            // bytes.
            const UniformRing::Slice slice = m_Ring.Write(m.Constants.data(), GLsizeiptr(draws) * m.Stride);
            // The vertex stage is swapped to the merge program for this one draw and swapped back
            // right after.
            glUseProgramStages(m_Pipeline, GL_VERTEX_SHADER_BIT, program);
            glBindBufferRange(GL_UNIFORM_BUFFER, k_UboBase[0], m_Ring.Name(), slice.Offset,
                              GLsizeiptr(draws) * m.Stride);
            // One instanced draw; each instance reads its draw's constants by instance id.
            IssueDraw(m.Indexed, m.Count, m.Start, m.BaseVertex, draws);
            glUseProgramStages(m_Pipeline, GL_VERTEX_SHADER_BIT, m_VS->Program());
            // Binding 0 now points at the merged block, so b0 of the vertex stage must be rebound
            // at the next draw.
            m_Stages[0].DirtyBuffers |= 1u;
        }
        else
        {
            // One draw, or no merge variant: each draw with its own constants, as submitted.
            for (UINT i = 0; i < draws; ++i)
            {
                // The first draw uses the b0 binding PrepareDraw made when the run began.
                if (i > 0)
                {
                    const UniformRing::Slice slice =
                        m_Ring.Write(m.Constants.data() + std::size_t(i) * m.Stride, m.Stride);
                    glBindBufferRange(GL_UNIFORM_BUFFER, k_UboBase[0], m_Ring.Name(), slice.Offset, m.Stride);
                    // b0 is left pointing at the last draw's constants, so it is rebound at the
                    // next draw.
                    m_Stages[0].DirtyBuffers |= 1u;
                }
                IssueDraw(m.Indexed, m.Count, m.Start, m.BaseVertex, 1);
            }
        }
        // The buffer's GL contents catch up with the last constants written.
        if (!RingHoldsShadow(*source))
            WriteToRing(*source);
    }

    // Issues one GL draw from the recorded arguments with the current topology and index buffer.
    void DeviceContext::IssueDraw(bool indexed, UINT count, UINT start, INT baseVertex, UINT instances)
    {
        const GLenum mode = ModeOf(m_Topology);
        if (indexed)
        {
            // Byte offset into the index buffer, e.g. offset 0 and start 10 with 32-bit indices
            // give 40.
            const auto offset =
                static_cast<std::uintptr_t>(m_IndexOffset) + static_cast<std::uintptr_t>(start) * m_IndexSize;
            // Base instance is always 0 here; instanced merges count from 0.
            glDrawElementsInstancedBaseVertexBaseInstance(mode, static_cast<GLsizei>(count), m_IndexType,
                                                          reinterpret_cast<const void*>(offset),
                                                          static_cast<GLsizei>(instances), baseVertex, 0);
        }
        else if (instances == 1)
            glDrawArrays(mode, static_cast<GLint>(start), static_cast<GLsizei>(count));
        else
            glDrawArraysInstanced(mode, static_cast<GLint>(start), static_cast<GLsizei>(count),
                                  static_cast<GLsizei>(instances));
        // Counts GL draws, which are fewer than m_DrawCount when draws merge.
        ++m_GLDrawCount;
    }

    // Either adds the draw to the held run, starts a new run, or issues it directly when merging
    // is not possible.
    void DeviceContext::SubmitDraw(bool indexed, UINT count, UINT start, INT baseVertex, const char* call)
    {
        MergedDraws& m = m_Merged;
        if (m.Draws)
        {
            // State has not changed since the run began, because every setter flushes first; so
            // matching arguments and free capacity are all that is checked.
            if (m.Indexed == indexed && m.Count == count && m.Start == start && m.BaseVertex == baseVertex &&
                m.Draws < m.Capacity)
            {
                // Joins the run without PrepareDraw; its state is the run's state.
                AppendMerged();
                ++m_DrawCount;
                return;
            }
            // Different arguments or a full run: the held draws go first.
            FlushMerged();
        }
        // A draw that fails here counts in neither draw counter.
        if (!PrepareDraw(call))
            return;
        // Checked after PrepareDraw, so state is already applied when the draw is skipped.
        if (indexed && !m_IndexBuffer)
        {
            Post(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_DRAW_INDEX_BUFFER_NOT_SET,
                 "ID3D11DeviceContext::DrawIndexed: no index buffer is bound; the draw is skipped.");
            return;
        }
        ++m_DrawCount;
        // Without merging the draw goes to GL at once as a single instance.
        if (!CanMerge())
        {
            IssueDraw(indexed, count, start, baseVertex, 1);
            return;
        }
        const ShaderMergeVariant& variant = m_VS->Record().Merge;
        // The run records the source buffer and arguments; later draws must match these.
        m.Source = m_Stages[0].Buffers[0].Get();
        m.Indexed = indexed;
        m.Count = count;
        m.Start = start;
        m.BaseVertex = baseVertex;
        m.Stride = variant.Stride;
        // Capacity is the number of draws the merge variant's block can hold.
        m.Capacity = variant.Count;
        // Constants only grows, so it is reused across runs.
        if (m.Constants.size() < std::size_t(m.Capacity) * m.Stride)
            m.Constants.resize(std::size_t(m.Capacity) * m.Stride);
        // The first draw of the run is held too; nothing reaches GL until FlushMerged.
        AppendMerged();
    }

    // Non-indexed, so baseVertex is 0.
    void DeviceContext::Draw(UINT vertexCount, UINT startVertex)
    {
        SubmitDraw(false, vertexCount, startVertex, 0,
                   "ID3D11DeviceContext::Draw: the draw is skipped (render target, shaders or topology missing or "
                   "invalid).");
    }

    // Goes through the same merge path as Draw, with indexed set.
    void DeviceContext::DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex)
    {
        SubmitDraw(true, indexCount, startIndex, baseVertex,
                   "ID3D11DeviceContext::DrawIndexed: the draw is skipped (render target, shaders or topology "
                   "missing or invalid).");
    }

    // Instanced draws never merge; held draws are issued first.
    void DeviceContext::DrawInstanced(UINT vertexCount, UINT instanceCount, UINT startVertex, UINT startInstance)
    {
        FlushMerged();
        if (!PrepareDraw("ID3D11DeviceContext::DrawInstanced: the draw is skipped (render target, shaders or "
                         "topology missing or invalid)."))
            return;
        // Direct3D's start instance becomes GL's base instance.
        glDrawArraysInstancedBaseInstance(ModeOf(m_Topology), static_cast<GLint>(startVertex),
                                          static_cast<GLsizei>(vertexCount), static_cast<GLsizei>(instanceCount),
                                          startInstance);
        ++m_DrawCount;
        ++m_GLDrawCount;
    }

    // Never merged, like DrawInstanced.
    void DeviceContext::DrawIndexedInstanced(UINT indexCount, UINT instanceCount, UINT startIndex, INT baseVertex,
                                             UINT startInstance)
    {
        FlushMerged();
        if (!PrepareDraw("ID3D11DeviceContext::DrawIndexed: the draw is skipped (render target, shaders or topology "
                         "missing or invalid)."))
            return;
        // Checked after PrepareDraw has applied state.
        if (!m_IndexBuffer)
        {
            Post(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                 D3D11_MESSAGE_ID_DEVICE_DRAW_INDEX_BUFFER_NOT_SET,
                 "ID3D11DeviceContext::DrawIndexed: no index buffer is bound; the draw is skipped.");
            return;
        }
        // Same byte offset rule as IssueDraw.
        const auto offset =
            static_cast<std::uintptr_t>(m_IndexOffset) + static_cast<std::uintptr_t>(startIndex) * m_IndexSize;
        glDrawElementsInstancedBaseVertexBaseInstance(ModeOf(m_Topology), static_cast<GLsizei>(indexCount), m_IndexType,
                                                      reinterpret_cast<const void*>(offset),
                                                      static_cast<GLsizei>(instanceCount), baseVertex, startInstance);
        ++m_DrawCount;
        ++m_GLDrawCount;
    }

    // Unbinds everything and returns to defaults; all dirty flags are raised so the next draw
    // rebuilds GL state.
    void DeviceContext::ClearState()
    {
        // Held draws must run with the state they were recorded under.
        FlushMerged();
        m_Layout.Reset();
        for (VertexBinding& b : m_VertexBuffers)
            b = VertexBinding{};
        m_IndexBuffer.Reset();
        // UNDEFINED maps to k_NoMode, so draws fail until a topology is set.
        m_Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        m_VS.Reset();
        m_GS.Reset();
        m_PS.Reset();
        for (StageState& s : m_Stages)
        {
            for (auto& v : s.Views)
                v.Reset();
            for (auto& v : s.Samplers)
                v.Reset();
            for (auto& v : s.Buffers)
                v.Reset();
            // Marks all 14 slots, a mask of 0x3FFF, so each binding point is reset to 0 at the
            // next draw.
            s.DirtyBuffers = (1u << D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT) - 1;
            // No slot is ring-bound after the reset.
            s.RingBuffers = 0;
        }
        m_Rasterizer.Reset();
        m_Blend.Reset();
        m_DepthStencil.Reset();
        for (auto& t : m_Targets)
            t.Reset();
        m_Depth.Reset();
        m_StencilRef = 0;
        // Matches the null blend factor of OMSetBlendState.
        std::fill(std::begin(m_BlendFactor), std::end(m_BlendFactor), 1.0f);
        m_FramebufferDirty = m_ProgramDirty = m_InputDirty = m_UnitsDirty = true;
        m_RasterDirty = m_BlendDirty = m_DepthDirty = true;
    }

    // Issues held draws, then processes pending objects and GL names unconditionally before
    // glFlush.
    void DeviceContext::Flush()
    {
        m_Device.MakeCurrent();
        FlushMerged();
        m_Device.ProcessPending();
        glFlush();
    }

    // ------------------------------------------------------------------------------------------
    // Annotations: GL debug groups, seen by GL debuggers.
    INT DeviceContext::BeginEvent(LPCWSTR name)
    {
        // Annotations are ordered against draws, so held draws go first.
        m_Device.MakeCurrent();
        FlushMerged();
        const std::string text = Narrow(name);
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, static_cast<GLsizei>(text.size()), text.c_str());
        // Returns the depth before the push, e.g. the first BeginEvent returns 0.
        return m_EventDepth++;
    }

    INT DeviceContext::EndEvent()
    {
        m_Device.MakeCurrent();
        // An unmatched EndEvent returns -1 and leaves the GL debug-group stack alone.
        if (m_EventDepth == 0)
            return -1;
        FlushMerged();
        glPopDebugGroup();
        // Returns the depth after the pop.
        return --m_EventDepth;
    }

    void DeviceContext::SetMarker(LPCWSTR name)
    {
        m_Device.MakeCurrent();
        FlushMerged();
        // A marker is a single debug message, not a group.
        const std::string text = Narrow(name);
        glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0, GL_DEBUG_SEVERITY_NOTIFICATION,
                             static_cast<GLsizei>(text.size()), text.c_str());
    }

    // Reports TRUE only on a device created with the debug flag.
    BOOL DeviceContext::GetStatus() { return m_Device.IsDebug() ? TRUE : FALSE; }

    // Copies the back buffer to the window's default framebuffer, flipping and scaling to the
    // window size.
    void DeviceContext::PresentToWindow(Texture& backBuffer, int windowWidth, int windowHeight)
    {
        m_Device.MakeCurrent();
        FlushMerged();
        backBuffer.EnsureRealized();
        // Attached to m_ReadFbo so the draw framebuffer's attachments stay intact.
        glNamedFramebufferTexture(m_ReadFbo, GL_COLOR_ATTACHMENT0, backBuffer.Name(), 0);
        glNamedFramebufferReadBuffer(m_ReadFbo, GL_COLOR_ATTACHMENT0);
        // The blit honors the scissor test, so it is disabled; ApplyRasterizer restores it.
        glDisable(GL_SCISSOR_TEST);
        // Turned off so the blit does not apply sRGB encoding when writing to the window, then
        // turned back on below.
        glDisable(GL_FRAMEBUFFER_SRGB);
        // The source rectangle is the back buffer's full size.
        const GLint w = static_cast<GLint>(backBuffer.Layout().Width),
                    h = static_cast<GLint>(backBuffer.Layout().Height);
        // Row 0 of the back buffer is the top of the picture; the window's row 0 is its bottom.
        glBlitNamedFramebuffer(m_ReadFbo, 0, 0, 0, w, h, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                               w == windowWidth && h == windowHeight ? GL_NEAREST : GL_LINEAR);
        glEnable(GL_FRAMEBUFFER_SRGB);
        glNamedFramebufferTexture(m_ReadFbo, GL_COLOR_ATTACHMENT0, 0, 0);
        // Restores the scissor test at the next draw; the blit disabled it.
        m_RasterDirty = true;
    }
} // namespace D3D11Layer
