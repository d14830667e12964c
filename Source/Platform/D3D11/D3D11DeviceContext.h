/*
 * Declares the Direct3D 11 immediate context, which keeps every binding in reference-holding
 * members and turns them into GL state when a draw runs. Setters fill the per-stage StageState
 * arrays, the vertex and index bindings and the output-merger members, and set dirty flags that
 * tell PrepareDraw which groups to re-apply. Constant buffers are tracked per slot with bit masks,
 * and some slots can be served from m_Ring space instead of their own buffer. Draw and DrawIndexed
 * go through SubmitDraw, which may only queue the draw in m_Merged; queued draws reach GL when
 * FlushMerged runs.
 */
#pragma once
// Internal to the D3D11 layer: the immediate context, the only issuer of GL calls (device thread).
//
// Setters record state and hold a reference to every bound object, as Direct3D does; draws apply
// what changed since the last draw (framebuffer, program stages, vertex input, texture units,
// uniform buffers, fixed-function state) and then issue one GL draw. Nothing here allocates per
// call. Rules kept from Direct3D: binding a resource as render target unbinds it from every
// shader-resource slot (message OMSETRENDERTARGETS_HAZARD), binding a view of a bound render
// target as shader resource binds null instead (message PSSETSHADERRESOURCES_HAZARD); clears
// ignore scissor and write masks.
#include "Platform/D3D11/D3D11Resources.h"
#include "Platform/D3D11/D3D11Shaders.h"
#include "Platform/D3D11/D3D11States.h"
#include "Platform/D3D11/D3D11Views.h"

#include <array>

namespace D3D11Layer
{
    // Implements ID3D11DeviceContext and ID3DUserDefinedAnnotation on one object through ComImpl;
    // the class is final, so the interface list in FindInterface is complete for it.
    class DeviceContext final : public ComImpl<ID3D11DeviceContext, ID3DUserDefinedAnnotation>
    {
    public:
        explicit DeviceContext(Device& device);
        ~DeviceContext() override;
        void* FindInterface(REFIID riid) override
        {
            // The interfaces listed for FindAmong decide which IIDs QueryInterface accepts;
            // ID3D11DeviceChild and IUnknown are listed because ID3D11DeviceContext derives from
            // them.
            return FindAmong<DeviceContext, ID3D11DeviceContext, ID3D11DeviceChild, ID3DUserDefinedAnnotation,
                             IUnknown>(this, riid);
        }
        // m_Device is a reference member, so this returns the same device given to the constructor
        // for the whole life of the context.
        Device* OwnerDevice() const override { return &m_Device; }

        // ID3D11DeviceChild
        void GetDevice(ID3D11Device** device) override;
        // Private data is handled by the shared ComImpl helpers, the same as on the other objects
        // of the layer.
        HRESULT GetPrivateData(REFGUID guid, UINT* size, void* data) override
        {
            return GetPrivateDataImpl(guid, size, data);
        }
        HRESULT SetPrivateData(REFGUID guid, UINT size, const void* data) override
        {
            return SetPrivateDataImpl(guid, size, data);
        }
        HRESULT SetPrivateDataInterface(REFGUID guid, const IUnknown* data) override
        {
            return SetPrivateDataInterfaceImpl(guid, data);
        }

        // ID3D11DeviceContext
        void IASetInputLayout(ID3D11InputLayout* layout) override;
        void IASetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                const UINT* offsets) override;
        void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override;
        void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override;
        void IAGetInputLayout(ID3D11InputLayout** layout) override;
        void IAGetVertexBuffers(UINT startSlot, UINT count, ID3D11Buffer** buffers, UINT* strides,
                                UINT* offsets) override;
        void IAGetIndexBuffer(ID3D11Buffer** buffer, DXGI_FORMAT* format, UINT* offset) override;
        void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology) override;
        // The class-instance array and its count are unnamed and never read, so every call binds
        // the shader alone.
        void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const*, UINT) override;
        void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const*, UINT) override;
        void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const*, UINT) override;
        // The VS, GS and PS setters differ only in the Stage value they pass, so every stage
        // shares one implementation of slot updates and reference handling.
        void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override
        {
            SetShaderResources(Stage::Vertex, start, count, views);
        }
        void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override
        {
            SetShaderResources(Stage::Geometry, start, count, views);
        }
        void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override
        {
            SetShaderResources(Stage::Pixel, start, count, views);
        }
        void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override
        {
            SetSamplers(Stage::Vertex, start, count, samplers);
        }
        void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override
        {
            SetSamplers(Stage::Geometry, start, count, samplers);
        }
        void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override
        {
            SetSamplers(Stage::Pixel, start, count, samplers);
        }
        void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override
        {
            SetConstantBuffers(Stage::Vertex, start, count, buffers);
        }
        void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override
        {
            SetConstantBuffers(Stage::Geometry, start, count, buffers);
        }
        void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override
        {
            SetConstantBuffers(Stage::Pixel, start, count, buffers);
        }
        void VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance** instances, UINT* count) override;
        void GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance** instances, UINT* count) override;
        void PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance** instances, UINT* count) override;
        // Each getter hands back new references through GetSlots, which the caller must release.
        void VSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views) override
        {
            GetSlots(m_Stages[static_cast<UINT>(Stage::Vertex)].Views, start, count, views);
        }
        void PSGetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView** views) override
        {
            GetSlots(m_Stages[static_cast<UINT>(Stage::Pixel)].Views, start, count, views);
        }
        void VSGetSamplers(UINT start, UINT count, ID3D11SamplerState** samplers) override
        {
            GetSlots(m_Stages[static_cast<UINT>(Stage::Vertex)].Samplers, start, count, samplers);
        }
        void PSGetSamplers(UINT start, UINT count, ID3D11SamplerState** samplers) override
        {
            GetSlots(m_Stages[static_cast<UINT>(Stage::Pixel)].Samplers, start, count, samplers);
        }
        void VSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** buffers) override
        {
            GetSlots(m_Stages[static_cast<UINT>(Stage::Vertex)].Buffers, start, count, buffers);
        }
        void PSGetConstantBuffers(UINT start, UINT count, ID3D11Buffer** buffers) override
        {
            GetSlots(m_Stages[static_cast<UINT>(Stage::Pixel)].Buffers, start, count, buffers);
        }
        void RSSetState(ID3D11RasterizerState* state) override;
        void RSGetState(ID3D11RasterizerState** state) override;
        void RSGetViewports(UINT* count, D3D11_VIEWPORT* viewports) override;
        void RSGetScissorRects(UINT* count, D3D11_RECT* rects) override;
        void OMGetBlendState(ID3D11BlendState** state, FLOAT blendFactor[4], UINT* sampleMask) override;
        void OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef) override;
        void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override;
        void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override;
        void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                                ID3D11DepthStencilView* depth) override;
        void OMGetRenderTargets(UINT count, ID3D11RenderTargetView** views, ID3D11DepthStencilView** depth) override;
        void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) override;
        void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) override;
        void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) override;
        void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) override;
        HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                    D3D11_MAPPED_SUBRESOURCE* mapped) override;
        void Unmap(ID3D11Resource* resource, UINT subresource) override;
        void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data,
                               UINT rowPitch, UINT depthPitch) override;
        void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override;
        void GenerateMips(ID3D11ShaderResourceView* view) override;
        void Draw(UINT vertexCount, UINT startVertex) override;
        void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) override;
        void DrawInstanced(UINT vertexCount, UINT instanceCount, UINT startVertex, UINT startInstance) override;
        void DrawIndexedInstanced(UINT indexCount, UINT instanceCount, UINT startIndex, INT baseVertex,
                                  UINT startInstance) override;
        void ClearState() override;
        void Flush() override;

        // ID3DUserDefinedAnnotation
        INT BeginEvent(LPCWSTR name) override;
        INT EndEvent() override;
        void SetMarker(LPCWSTR name) override;
        BOOL GetStatus() override;

        // Layer internals (device thread)
        // Copies the texture to the window's default framebuffer, upside down (GL's rows run
        // bottom-up there), scaled to the window size.
        void PresentToWindow(Texture& backBuffer, int windowWidth, int windowHeight);
        // Counts D3D11 draw calls, merged ones included; m_GLDrawCount trails it by the number of
        // draws folded into others.
        UINT64 DrawCount() const { return m_DrawCount; }
        // Merging on (the default unless RC_D3D11_MERGE_DRAWS=0) or off; pending draws are issued.
        void SetMergeDraws(bool on)
        {
            // Pending draws were queued under the current setting, so they are issued before the
            // flag changes.
            FlushMerged();
            m_MergeDraws = on;
        }
        // GL draws issued: fewer than DrawCount when draws were merged.
        UINT64 GLDrawCount() const { return m_GLDrawCount; }

    protected:
        // The last COM Release does nothing here, so an application's Release calls cannot destroy
        // the object.
        void OnFinalRelease() override {} // the device owns the immediate context

    private:
        // Bindings of one shader stage; each Ref keeps its object alive until the slot is
        // overwritten or cleared.
        struct StageState
        {
            std::array<Ref<ShaderResourceView>, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT> Views;
            std::array<Ref<SamplerState>, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT> Samplers;
            std::array<Ref<Buffer>, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT> Buffers;
            // There are 14 constant-buffer slots, so bits 0 to 13 fit in a 32-bit UINT; slots 0
            // and 2 dirty give 0b101 = 5.
            UINT DirtyBuffers = 0; // bit per constant-buffer slot
            UINT RingBuffers = 0;  // bit per slot bound to ring space
        };
        // One input-assembler slot: the buffer with the stride and byte offset set for it by
        // IASetVertexBuffers.
        struct VertexBinding
        {
            Ref<Buffer> Buf;
            UINT Stride = 0;
            UINT Offset = 0;
        };

        // Copies slots start .. start + count - 1 out with one new reference each; slots beyond
        // the array read null.
        template <class Out, class T, std::size_t N>
        static void GetSlots(const std::array<Ref<T>, N>& slots, UINT start, UINT count, Out** out)
        {
            // A null output array makes the loop do nothing. Example: with N = 128, start 126 and
            // count 4, out[0] and out[1] get slots 126 and 127 and out[2] and out[3] get null.
            for (UINT i = 0; out && i < count; ++i)
                out[i] = start + i < N ? NewRef(slots[start + i]) : nullptr;
        }
        // Gives the caller its own reference through AddRefImpl and returns the raw pointer; an
        // empty Ref returns null and changes no count.
        template <class T> static T* NewRef(const Ref<T>& ref)
        {
            if (ref)
                ref->AddRefImpl();
            return ref.Get();
        }
        void SetShaderResources(Stage stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views);
        void SetSamplers(Stage stage, UINT start, UINT count, ID3D11SamplerState* const* samplers);
        void SetConstantBuffers(Stage stage, UINT start, UINT count, ID3D11Buffer* const* buffers);
        Shader* StageShader(Stage stage) const;
        bool IsBoundAsTarget(const Texture& texture) const;
        bool PrepareDraw(const char* call);
        void CheckLinkage(const ShaderRecord& producer, const ShaderRecord& consumer);
        void ApplyFramebuffer();
        void ApplyRasterizer();
        void ApplyBlend();
        void ApplyDepthStencil();
        void Attach(GLuint fbo, GLenum point, const Attachment& a);
        // Marks every slot that holds the buffer for binding again.
        void MarkBound(const Buffer& buffer);
        void WriteToRing(Buffer& buffer);
        void BindConstantBuffer(StageState& s, UINT stage, UINT slot);
        // Draw and DrawIndexed: merged with the pending draws when only the vertex stage's b0
        // constants differ, issued otherwise.
        void SubmitDraw(bool indexed, UINT count, UINT start, INT baseVertex, const char* call);
        void IssueDraw(bool indexed, UINT count, UINT start, INT baseVertex, UINT instances);
        bool CanMerge() const;
        void AppendMerged();
        // Issues the pending merged draws; every command that changes what a draw sees calls it.
        void FlushMerged();
        bool RingHoldsShadow(Buffer& buffer) const;
        void Post(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                  const char* text);

        // 4 << 20 = 4,194,304 bytes, 4 MiB of ring space.
        static constexpr GLsizeiptr k_RingBytes = 4 << 20;

        // Members are initialised in declaration order, so m_Device is set before m_Ring and every
        // later member are built.
        Device& m_Device;
        UniformRing m_Ring;
        // GL object names; 0 is the GL null name, the value they hold until they are created.
        GLuint m_DrawFbo = 0, m_ClearFbo = 0, m_ReadFbo = 0, m_Pipeline = 0, m_EmptyVao = 0;

        Ref<InputLayout> m_Layout;
        std::array<VertexBinding, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT> m_VertexBuffers;
        Ref<Buffer> m_IndexBuffer;
        // Type and size stay paired: the defaults describe 16-bit indices, GL_UNSIGNED_SHORT at 2
        // bytes each.
        GLenum m_IndexType = GL_UNSIGNED_SHORT;
        UINT m_IndexSize = 2, m_IndexOffset = 0;
        // UNDEFINED until IASetPrimitiveTopology supplies a topology.
        D3D11_PRIMITIVE_TOPOLOGY m_Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        Ref<VertexShader> m_VS;
        Ref<GeometryShader> m_GS;
        Ref<PixelShader> m_PS;
        // One StageState per Stage value, indexed by static_cast<UINT>(stage), as the getters
        // above do.
        std::array<StageState, k_StageCount> m_Stages;
        Ref<RasterizerState> m_Rasterizer;
        Ref<BlendState> m_Blend;
        // All ones, the Direct3D default blend factor.
        FLOAT m_BlendFactor[4] = {1, 1, 1, 1};
        Ref<DepthStencilState> m_DepthStencil;
        UINT m_StencilRef = 0;
        // D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT is 8, so up to eight colour targets plus m_Depth
        // are bound at once.
        std::array<Ref<RenderTargetView>, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT> m_Targets;
        Ref<DepthStencilView> m_Depth;

        // Every dirty flag starts true, so the first draw applies every group of state rather than
        // trusting GL defaults.
        bool m_FramebufferDirty = true, m_FramebufferOk = false;
        bool m_ProgramDirty = true, m_InputDirty = true, m_UnitsDirty = true;
        bool m_RasterDirty = true, m_BlendDirty = true, m_DepthDirty = true;
        // Vertex array object that is currently bound, 0 when none is.
        GLuint m_BoundVao = 0;
        D3D11_VIEWPORT m_Viewport{};
        D3D11_RECT m_Scissor{};
        // These flags tell an unset viewport or scissor apart from one whose values are all zero,
        // since m_Viewport and m_Scissor start zeroed.
        bool m_ViewportSet = false, m_ScissorSet = false;
        INT m_EventDepth = 0;
        UINT64 m_DrawCount = 0, m_GLDrawCount = 0;

        // Draw or DrawIndexed calls queued for one GL draw: they share all state except the vertex
        // stage's b0 constants, and each one adds a Stride-byte record to Constants. Example: with
        // Stride 64 and Draws 3, Constants holds 192 bytes.
        struct MergedDraws
        {
            Buffer* Source = nullptr; // the vertex stage's b0 buffer (bound, so alive)
            UINT Draws = 0;           // pending; 0: none
            bool Indexed = false;
            UINT Count = 0, Start = 0;
            INT BaseVertex = 0;
            UINT Stride = 0, Capacity = 0;
            std::vector<std::uint8_t> Constants; // Draws records of Stride bytes
        };
        MergedDraws m_Merged;
        // On by default; SetMergeDraws switches it and first issues any draws still queued.
        bool m_MergeDraws = true;
    };
} // namespace D3D11Layer
