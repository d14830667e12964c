#pragma once
// Internal to the D3D11 layer: buffers and textures.
//   Buffer     one GL buffer (immutable storage). DYNAMIC constant buffers keep a CPU copy that
//              Map hands out and Unmap copies into the context's uniform ring (when the contents
//              changed), so mapping allocates nothing and never waits; other DYNAMIC buffers map
//              their GL storage, so only the bytes written reach it.
//   Texture    one GL texture with immutable storage; 1D/2D/3D differ only in description and
//              GL target. Initial data is copied at creation and uploaded when the GL object is
//              made. STAGING textures have no GL object: their pixels live in CPU memory, filled by
//              CopyResource and read with Map.
#include "Platform/D3D11/D3D11Device.h"
#include "Platform/D3D11/D3D11Formats.h"
#include "Platform/D3D11/D3D11UniformRing.h"

#include <vector>

namespace D3D11Layer
{
    class Buffer final : public ChildImpl<ID3D11Buffer>, public GLBacked
    {
    public:
        static HRESULT Create(Device& device, const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                              Buffer** out);
        ~Buffer() override;
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<Buffer, ID3D11Buffer, ID3D11Resource, ID3D11DeviceChild, IUnknown>(this, riid);
        }
        void GetType(D3D11_RESOURCE_DIMENSION* dimension) override { *dimension = D3D11_RESOURCE_DIMENSION_BUFFER; }
        void GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = m_Desc; }

        const D3D11_BUFFER_DESC& Desc() const { return m_Desc; }
        GLuint Name() const { return m_Name; }
        std::uint8_t* Shadow() { return m_Shadow.data(); }
        // DYNAMIC constant buffers: contents live in the uniform ring rather than in the GL buffer.
        bool IsRingBacked() const
        {
            return m_Desc.Usage == D3D11_USAGE_DYNAMIC && m_Desc.BindFlags == D3D11_BIND_CONSTANT_BUFFER;
        }
        // Where the ring holds the latest contents (Lap 0: never written there).
        UniformRing::Slice& RingSlice() { return m_RingSlice; }
        // Device thread: uploads bytes [offset, offset + size) of data.
        void Upload(UINT offset, UINT size, const void* data);

    protected:
        void Realize() override;
        void OnDebugNameChanged() override;

    private:
        Buffer(Device& device, const D3D11_BUFFER_DESC& desc);
        D3D11_BUFFER_DESC m_Desc;
        GLuint m_Name = 0;
        std::vector<std::uint8_t> m_Shadow; // initial data until realized; ring-backed: the mapped copy
        UniformRing::Slice m_RingSlice;
    };

    // What the three texture kinds share.
    struct TextureLayout
    {
        D3D11_RESOURCE_DIMENSION Dimension;
        UINT Width, Height, Depth, ArraySize, MipLevels;
        DXGI_FORMAT Format;
        D3D11_USAGE Usage;
        UINT BindFlags, CPUAccessFlags, MiscFlags;
    };

    class Texture : public GLBacked
    {
    public:
        const TextureLayout& Layout() const { return m_Layout; }
        const FormatInfo& Format() const { return *m_Format; }
        GLuint Name() const { return m_Name; }
        GLenum Target() const { return m_Target; }
        UINT SubresourceCount() const { return m_Layout.MipLevels * m_Layout.ArraySize; }
        UINT MipWidth(UINT mip) const { return std::max(1u, m_Layout.Width >> mip); }
        UINT MipHeight(UINT mip) const { return std::max(1u, m_Layout.Height >> mip); }
        UINT MipDepth(UINT mip) const
        {
            return m_Layout.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? std::max(1u, m_Layout.Depth >> mip) : 1u;
        }
        UINT RowPitch(UINT mip) const { return RowPitchOf(*m_Format, MipWidth(mip)); }
        UINT SlicePitch(UINT mip) const { return RowPitch(mip) * RowCountOf(*m_Format, MipHeight(mip)); }
        // CPU bytes of one subresource (STAGING/DYNAMIC textures and initial data before upload).
        std::vector<std::uint8_t>& CpuData(UINT subresource) { return m_Cpu[subresource]; }
        bool HasGLObject() const { return m_Layout.Usage != D3D11_USAGE_STAGING; }
        // Device thread: writes a box of one subresource from tightly or loosely packed rows.
        void UploadBox(UINT subresource, const D3D11_BOX* box, const void* data, UINT rowPitch, UINT depthPitch);
        // Device thread: reads one subresource into its CPU copy (tightly packed).
        void Download(UINT subresource, std::vector<std::uint8_t>& into);
        // The ObjectBase of the concrete texture (for debug names and references).
        virtual ObjectBase& Object() = 0;

    protected:
        Texture(Device& device, const TextureLayout& layout, const FormatInfo& format);
        ~Texture();
        // Validates the layout like the runtime does; posts and returns the failure.
        static HRESULT Validate(Device& device, const TextureLayout& layout, const D3D11_SUBRESOURCE_DATA* initial,
                                const char* call);
        void KeepInitialData(const D3D11_SUBRESOURCE_DATA* initial);
        void Realize() override;
        void LabelTexture();

    private:
        Device& m_Device;
        TextureLayout m_Layout;
        const FormatInfo* m_Format;
        GLenum m_Target = 0;
        GLuint m_Name = 0;
        std::vector<std::vector<std::uint8_t>> m_Cpu;
    };

    template <class Interface, class DescT, D3D11_RESOURCE_DIMENSION Dim>
    class TextureOf final : public ChildImpl<Interface, IDXGIObject>, public Texture
    {
    public:
        static HRESULT Create(Device& device, const DescT* desc, const D3D11_SUBRESOURCE_DATA* initial,
                              TextureOf** out);
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<TextureOf, Interface, ID3D11Resource, ID3D11DeviceChild, IDXGIObject, IUnknown>(this,
                                                                                                             riid);
        }
        void GetType(D3D11_RESOURCE_DIMENSION* dimension) override { *dimension = Dim; }
        void GetDesc(DescT* desc) override { *desc = m_Desc; }
        HRESULT GetParent(REFIID riid, void** parent) override;
        ObjectBase& Object() override { return *this; }
        IUnknown* AsUnknown() { return static_cast<Interface*>(this); }

    protected:
        void OnDebugNameChanged() override { LabelTexture(); }

    private:
        TextureOf(Device& device, const DescT& desc, const TextureLayout& layout, const FormatInfo& format);
        DescT m_Desc;
    };
    using Texture1D = TextureOf<ID3D11Texture1D, D3D11_TEXTURE1D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE1D>;
    using Texture2D = TextureOf<ID3D11Texture2D, D3D11_TEXTURE2D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE2D>;
    using Texture3D = TextureOf<ID3D11Texture3D, D3D11_TEXTURE3D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE3D>;

    // The layer's texture behind a resource pointer, or null when it is none (or not ours).
    Texture* AsTexture(ID3D11Resource* resource);
    Buffer* AsBuffer(ID3D11Resource* resource);
} // namespace D3D11Layer
