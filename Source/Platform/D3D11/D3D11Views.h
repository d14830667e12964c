#pragma once
// Internal to the D3D11 layer: views. A view holds a reference to its texture.
//   ShaderResourceView  a GL texture view (glTextureView) of the viewed mips/slices, with the GL
//                       target the view dimension asks for, so a single 2D texture can be read
//                       as a 2D array and an sRGB view reads a linear texture's bytes.
//   RenderTargetView / DepthStencilView  one mip and slice range, attached to framebuffers.
#include "Platform/D3D11/D3D11Resources.h"

namespace D3D11Layer
{
    // Reference to the texture behind a view (the view keeps it alive).
    class ViewedTexture
    {
    public:
        explicit ViewedTexture(Texture* texture) : m_Texture(texture) { m_Texture->Object().AddRefImpl(); }
        ~ViewedTexture() { m_Texture->Object().ReleaseImpl(); }
        ViewedTexture(const ViewedTexture&) = delete;
        ViewedTexture& operator=(const ViewedTexture&) = delete;
        Texture& Tex() const { return *m_Texture; }

    protected:
        void HandOutResource(ID3D11Resource** resource) const;

    private:
        Texture* m_Texture;
    };

    class ShaderResourceView final : public ChildImpl<ID3D11ShaderResourceView>, public ViewedTexture, public GLBacked
    {
    public:
        static HRESULT Create(Device& device, ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                              ShaderResourceView** out);
        ~ShaderResourceView() override;
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<ShaderResourceView, ID3D11ShaderResourceView, ID3D11View, ID3D11DeviceChild, IUnknown>(
                this, riid);
        }
        void GetResource(ID3D11Resource** resource) override { HandOutResource(resource); }
        void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override { *desc = m_Desc; }
        // Device thread.
        GLuint GLName()
        {
            EnsureRealized();
            return m_Name;
        }
        // The GL texture to read when a shader declares `declared`: a single-slice 2D view read as
        // a 2D array (or a one-slice 2D-array view read as 2D) gets a second GL view of the same
        // texels with that target, made on first use; any other pairing gets the view itself.
        GLuint GLNameFor(D3D_SRV_DIMENSION declared);

    protected:
        void Realize() override;
        void OnDebugNameChanged() override;

    private:
        ShaderResourceView(Device& device, Texture& texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
        D3D11_SHADER_RESOURCE_VIEW_DESC m_Desc;
        GLuint m_Name = 0;
        GLuint m_AlternateName = 0;
    };

    // What a framebuffer attachment needs of a render-target or depth-stencil view.
    struct Attachment
    {
        Texture* Tex = nullptr;
        UINT Mip = 0;
        INT Layer = -1; // -1: the whole (non-array) texture
    };

    class RenderTargetView final : public ChildImpl<ID3D11RenderTargetView>, public ViewedTexture
    {
    public:
        static HRESULT Create(Device& device, ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                              RenderTargetView** out);
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<RenderTargetView, ID3D11RenderTargetView, ID3D11View, ID3D11DeviceChild, IUnknown>(this,
                                                                                                                riid);
        }
        void GetResource(ID3D11Resource** resource) override { HandOutResource(resource); }
        void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) override { *desc = m_Desc; }
        const Attachment& Target() const { return m_Attachment; }

    private:
        RenderTargetView(Device& device, Texture& texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc,
                         const Attachment& attachment);
        D3D11_RENDER_TARGET_VIEW_DESC m_Desc;
        Attachment m_Attachment;
    };

    class DepthStencilView final : public ChildImpl<ID3D11DepthStencilView>, public ViewedTexture
    {
    public:
        static HRESULT Create(Device& device, ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                              DepthStencilView** out);
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<DepthStencilView, ID3D11DepthStencilView, ID3D11View, ID3D11DeviceChild, IUnknown>(this,
                                                                                                                riid);
        }
        void GetResource(ID3D11Resource** resource) override { HandOutResource(resource); }
        void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) override { *desc = m_Desc; }
        const Attachment& Target() const { return m_Attachment; }

    private:
        DepthStencilView(Device& device, Texture& texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc,
                         const Attachment& attachment);
        D3D11_DEPTH_STENCIL_VIEW_DESC m_Desc;
        Attachment m_Attachment;
    };
} // namespace D3D11Layer
