/*
 * Checks and builds the views of textures: shader-resource, render-target and depth-stencil. Each
 * Create fills in a default description when none is given, resolves an UNKNOWN format from the
 * texture, checks that the dimension, format and ranges fit the texture, and stops with S_FALSE
 * after validation when out is null. A shader-resource view keeps its resolved ranges and makes
 * its GL texture view later in Realize on the device thread; GLNameFor adds a second view on
 * demand when a shader declares a different 2D dimension. Render-target and depth-stencil views
 * keep an Attachment of texture, mip and layer instead, with -1 meaning no layer.
 */
#include "Platform/D3D11/D3D11Views.h"

#include <new>
#include <string>

namespace D3D11Layer
{
    namespace
    {
        // A 2D view of a target: the whole texture, or slice 0 of an array texture.
        void AttachTexture2D(const TextureLayout& l, UINT mipSlice, Attachment& a)
        {
            // The callers range-check the mip after attaching, by comparing it with MipLevels.
            a.Mip = mipSlice;
            // An array texture needs a layer in order to attach one slice, so slice 0 is chosen; a
            // plain texture keeps the caller's layer of -1.
            if (l.ArraySize > 1)
                a.Layer = 0;
        }

        // A 2D-array view of a target (D3D11_TEX2D_ARRAY_RTV / _DSV): false unless it names exactly
        // one slice of the texture, as framebuffers attach one slice per view.
        template <class ArrayView>
        bool AttachTexture2DArraySlice(const TextureLayout& l, const ArrayView& view, Attachment& a)
        {
            a.Mip = view.MipSlice;
            // The layer is set even when the check below fails, and a non-array texture gets no
            // layer. Example: texture ArraySize 6, FirstArraySlice 2 and view ArraySize 1 give
            // layer 2 and true; view ArraySize 2 gives false.
            a.Layer = l.ArraySize > 1 ? static_cast<INT>(view.FirstArraySlice) : -1;
            return view.ArraySize == 1 && view.FirstArraySlice < l.ArraySize;
        }
    } // namespace

    void ViewedTexture::HandOutResource(ID3D11Resource** resource) const
    {
        // A null pointer is ignored and no reference is taken.
        if (!resource)
            return;
        ObjectBase& object = m_Texture->Object();
        // The reference is added before the interface pointer is handed out, so the caller
        // receives one reference of its own.
        object.AddRefImpl();
        *resource = static_cast<ID3D11Resource*>(object.FindInterface(IID_ID3D11Resource));
    }

    // ------------------------------------------------------------------------------------------
    ShaderResourceView::ShaderResourceView(Device& device, Texture& texture,
                                           const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
        : ChildImpl(&device, "ID3D11ShaderResourceView", D3D11_MESSAGE_ID_LIVE_SHADERRESOURCEVIEW),
          ViewedTexture(&texture), m_Desc(desc)
    {
    }

    ShaderResourceView::~ShaderResourceView()
    {
        // Both the main GL view and the alternate one are deleted when they exist; each stays 0
        // until it is made.
        GetOwner().ForgetPending(this);
        if (m_Name)
            GetOwner().DeleteGL(GLKind::Texture, m_Name);
        if (m_AlternateName)
            GetOwner().DeleteGL(GLKind::Texture, m_AlternateName);
    }

    // Returns the view's GL name, or an alternate GL view when the shader declares a 2D dimension
    // the view lacks: a 2D view read as a 2D array, or a one-slice 2D-array view read as 2D. Any
    // other combination, and a view whose GL name is 0, gets the main name unchanged.
    GLuint ShaderResourceView::GLNameFor(D3D_SRV_DIMENSION declared)
    {
        const GLuint name = GLName();
        GLenum target = 0;
        UINT first = 0;
        if (declared == D3D_SRV_DIMENSION_TEXTURE2DARRAY && m_Desc.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2D)
            target = GL_TEXTURE_2D_ARRAY;
        else if (declared == D3D_SRV_DIMENSION_TEXTURE2D &&
                 m_Desc.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2DARRAY && m_Desc.Texture2DArray.ArraySize == 1)
        {
            target = GL_TEXTURE_2D;
            first = m_Desc.Texture2DArray.FirstArraySlice;
        }
        // If there is no mismatch to bridge, or no main view to build on, the main name is
        // returned.
        if (!target || !name)
            return name;
        // The alternate view is made on the first call that needs it and then reused.
        if (!m_AlternateName)
        {
            // The view is made of the original texture, so its mip range is the view's own.
            const UINT mostDetailed = m_Desc.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2D
                                          ? m_Desc.Texture2D.MostDetailedMip
                                          : m_Desc.Texture2DArray.MostDetailedMip;
            const UINT mips = m_Desc.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2D ? m_Desc.Texture2D.MipLevels
                                                                                    : m_Desc.Texture2DArray.MipLevels;
            // The slice is used only when the texture is an array. Example: a one-slice view at
            // FirstArraySlice 3 of a six-slice texture, read as 2D, becomes a GL_TEXTURE_2D view
            // of layer 3.
            const UINT layer = Tex().Layout().ArraySize > 1 ? first : 0;
            glGenTextures(1, &m_AlternateName);
            glTextureView(m_AlternateName, target, Tex().Name(), FindFormat(m_Desc.Format)->InternalFormat,
                          mostDetailed, mips, layer, 1);
        }
        return m_AlternateName;
    }

    HRESULT ShaderResourceView::Create(Device& device, ID3D11Resource* resource,
                                       const D3D11_SHADER_RESOURCE_VIEW_DESC* desc, ShaderResourceView** out)
    {
        constexpr D3D11_MESSAGE_ID bad = D3D11_MESSAGE_ID_CREATESHADERRESOURCEVIEW_INVALIDDESC;
        // A resource that AsTexture does not resolve to a texture is rejected first, because every
        // later check reads its layout.
        Texture* tex = AsTexture(resource);
        if (!tex)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESHADERRESOURCEVIEW_INVALIDRESOURCE,
                               "ID3D11Device::CreateShaderResourceView: pResource is not a texture of this device.");
        const TextureLayout& l = tex->Layout();
        if (!(l.BindFlags & D3D11_BIND_SHADER_RESOURCE))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESHADERRESOURCEVIEW_INVALIDRESOURCE,
                               "ID3D11Device::CreateShaderResourceView: the resource was not created with "
                               "D3D11_BIND_SHADER_RESOURCE.");
        D3D11_SHADER_RESOURCE_VIEW_DESC d{};
        // A given description is copied, so the normalization below never writes into the
        // caller's.
        if (desc)
            d = *desc;
        else
        {
            // The default view covers every mip and slice.
            d.Format = l.Format;
            switch (l.Dimension)
            {
            case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
                d.ViewDimension = l.ArraySize > 1 ? D3D11_SRV_DIMENSION_TEXTURE1DARRAY : D3D11_SRV_DIMENSION_TEXTURE1D;
                // Writing the array member also sets the mip fields of a non-array view, because
                // both union members start with MostDetailedMip and MipLevels.
                d.Texture1DArray = {0, l.MipLevels, 0, l.ArraySize};
                break;
            case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
                d.ViewDimension = l.ArraySize > 1 ? D3D11_SRV_DIMENSION_TEXTURE2DARRAY : D3D11_SRV_DIMENSION_TEXTURE2D;
                d.Texture2DArray = {0, l.MipLevels, 0, l.ArraySize};
                break;
            // Any other resource dimension gets a 3D view.
            default:
                d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
                d.Texture3D = {0, l.MipLevels};
                break;
            }
        }
        // An UNKNOWN format, whether given or defaulted, means the texture's own format.
        if (d.Format == DXGI_FORMAT_UNKNOWN)
            d.Format = l.Format;
        const FormatInfo* f = FindFormat(d.Format);
        // The view format must be known, must have a GL internal format, and must not be a
        // depth-stencil format.
        if (!f || !f->InternalFormat || f->DepthStencil)
            return device.Fail(E_INVALIDARG, bad,
                               "ID3D11Device::CreateShaderResourceView: Format " + std::to_string(d.Format) +
                                   " cannot be read by shaders.");
        // Reinterpreting the texture is allowed only between formats with the same block size and
        // the same compressed flag.
        if (f->BlockBytes != tex->Format().BlockBytes || f->Compressed != tex->Format().Compressed)
            return device.Fail(E_INVALIDARG, bad,
                               "ID3D11Device::CreateShaderResourceView: the view format is not compatible with the "
                               "resource format.");
        // Views without slices keep first 0 and count 1, so the slice test below passes for any
        // texture with at least one slice.
        UINT mostDetailed = 0, mips = 0, first = 0, count = 1;
        bool dimensionOk = false;
        switch (d.ViewDimension)
        {
        case D3D11_SRV_DIMENSION_TEXTURE1D:
            dimensionOk = l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D;
            mostDetailed = d.Texture1D.MostDetailedMip, mips = d.Texture1D.MipLevels;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE1DARRAY:
            dimensionOk = l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D;
            mostDetailed = d.Texture1DArray.MostDetailedMip, mips = d.Texture1DArray.MipLevels;
            first = d.Texture1DArray.FirstArraySlice, count = d.Texture1DArray.ArraySize;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE2D:
            dimensionOk = l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
            mostDetailed = d.Texture2D.MostDetailedMip, mips = d.Texture2D.MipLevels;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
            dimensionOk = l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
            mostDetailed = d.Texture2DArray.MostDetailedMip, mips = d.Texture2DArray.MipLevels;
            first = d.Texture2DArray.FirstArraySlice, count = d.Texture2DArray.ArraySize;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE3D:
            dimensionOk = l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D;
            mostDetailed = d.Texture3D.MostDetailedMip, mips = d.Texture3D.MipLevels;
            break;
        // An unknown ViewDimension leaves dimensionOk false and is rejected below.
        default:
            break;
        }
        // A mip count of all ones means every mip from mostDetailed on: 10 mips with
        // MostDetailedMip 3 give 7. If mostDetailed is already out of range, the count stays all
        // ones and the range test fails.
        if (mips == 0xffffffffu && mostDetailed < l.MipLevels)
            mips = l.MipLevels - mostDetailed;
        // Rejects a mismatched dimension, an empty mip or slice range, or a range that runs past
        // the texture.
        if (!dimensionOk || mips == 0 || mostDetailed + mips > l.MipLevels || count == 0 || first + count > l.ArraySize)
            return device.Fail(E_INVALIDARG, bad,
                               "ID3D11Device::CreateShaderResourceView: the view dimension, mip range or slice range "
                               "does not fit the resource.");
        // Keep the resolved ranges so the GL view can be made later on the device thread.
        switch (d.ViewDimension)
        {
        // Array views, 1D or 2D, keep their ranges in Texture2DArray, whose layout matches
        // Texture1DArray; all other views use Texture2D, whose two mip fields overlay those of
        // Texture1D and Texture3D. Realize and GLNameFor read the ranges back the same way.
        case D3D11_SRV_DIMENSION_TEXTURE1DARRAY:
        case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
            d.Texture2DArray = {mostDetailed, mips, first, count};
            break;
        default:
            d.Texture2D = {mostDetailed, mips};
            break;
        }
        // A null out means validation only.
        if (!out)
            return S_FALSE;
        ShaderResourceView* v = new (std::nothrow) ShaderResourceView(device, *tex, d);
        if (!v)
            return E_OUTOFMEMORY;
        // The GL view is made in Realize on the device thread, not here.
        device.RealizeOrQueue(v);
        *out = v;
        return S_OK;
    }

    void ShaderResourceView::Realize()
    {
        Texture& tex = Tex();
        // The texture's GL storage must exist before a view can be made of it.
        tex.EnsureRealized();
        GLenum target = GL_TEXTURE_2D;
        // Texture2D's mip fields are read for every dimension, because Create stored the resolved
        // range there or in an array member that overlays them.
        UINT mostDetailed = m_Desc.Texture2D.MostDetailedMip, mips = m_Desc.Texture2D.MipLevels, first = 0, count = 1;
        switch (m_Desc.ViewDimension)
        {
        case D3D11_SRV_DIMENSION_TEXTURE1D:
            target = GL_TEXTURE_1D;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE1DARRAY:
        case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
            target =
                m_Desc.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE1DARRAY ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_2D_ARRAY;
            first = m_Desc.Texture2DArray.FirstArraySlice, count = m_Desc.Texture2DArray.ArraySize;
            break;
        case D3D11_SRV_DIMENSION_TEXTURE3D:
            target = GL_TEXTURE_3D;
            break;
        // TEXTURE2D and any other dimension keep GL_TEXTURE_2D.
        default:
            break;
        }
        // Texture views need a name that was generated but never bound.
        glGenTextures(1, &m_Name);
        // For non-array views, first stays 0 and count stays 1.
        glTextureView(m_Name, target, tex.Name(), FindFormat(m_Desc.Format)->InternalFormat, mostDetailed, mips, first,
                      count);
        // Applies any debug name that was set before the GL view existed.
        OnDebugNameChanged();
    }

    void ShaderResourceView::OnDebugNameChanged()
    {
        // Only a realized view has a GL name to label.
        if (IsRealized() && m_Name)
            GetOwner().LabelGL(GL_TEXTURE, m_Name, DebugName());
    }

    // ------------------------------------------------------------------------------------------
    RenderTargetView::RenderTargetView(Device& device, Texture& texture, const D3D11_RENDER_TARGET_VIEW_DESC& desc,
                                       const Attachment& attachment)
        : ChildImpl(&device, "ID3D11RenderTargetView", D3D11_MESSAGE_ID_LIVE_RENDERTARGETVIEW), ViewedTexture(&texture),
          m_Desc(desc), m_Attachment(attachment)
    {
    }

    HRESULT RenderTargetView::Create(Device& device, ID3D11Resource* resource,
                                     const D3D11_RENDER_TARGET_VIEW_DESC* desc, RenderTargetView** out)
    {
        constexpr D3D11_MESSAGE_ID bad = D3D11_MESSAGE_ID_CREATERENDERTARGETVIEW_INVALIDDESC;
        Texture* tex = AsTexture(resource);
        // Only a texture created with D3D11_BIND_RENDER_TARGET is accepted.
        if (!tex || !(tex->Layout().BindFlags & D3D11_BIND_RENDER_TARGET))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATERENDERTARGETVIEW_INVALIDRESOURCE,
                               "ID3D11Device::CreateRenderTargetView: the resource is no texture created with "
                               "D3D11_BIND_RENDER_TARGET.");
        const TextureLayout& l = tex->Layout();
        D3D11_RENDER_TARGET_VIEW_DESC d{};
        if (desc)
            d = *desc;
        else
        {
            d.Format = l.Format;
            d.ViewDimension = l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D   ? D3D11_RTV_DIMENSION_TEXTURE3D
                              : l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D ? D3D11_RTV_DIMENSION_TEXTURE1D
                              : l.ArraySize > 1                                   ? D3D11_RTV_DIMENSION_TEXTURE2DARRAY
                                                                                  : D3D11_RTV_DIMENSION_TEXTURE2D;
            // Default array and 3D views target mip 0 and a single slice, slice 0, because a view
            // attaches only one slice.
            if (d.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2DARRAY)
                d.Texture2DArray = {0, 0, 1};
            if (d.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE3D)
                d.Texture3D = {0, 0, 1};
        }
        if (d.Format == DXGI_FORMAT_UNKNOWN)
            d.Format = l.Format;
        // Starts at mip 0 with layer -1, meaning no layer, until the dimension below chooses one.
        Attachment a{tex, 0, -1};
        // The view format must be known and renderable.
        bool ok = FindFormat(d.Format) && FindFormat(d.Format)->Renderable;
        switch (d.ViewDimension)
        {
        case D3D11_RTV_DIMENSION_TEXTURE1D:
            // A 1D view needs a non-array 1D texture; it attaches the mip with no layer.
            ok = ok && l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D && l.ArraySize == 1;
            a.Mip = d.Texture1D.MipSlice;
            break;
        case D3D11_RTV_DIMENSION_TEXTURE2D:
            ok = ok && l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
            AttachTexture2D(l, d.Texture2D.MipSlice, a);
            break;
        case D3D11_RTV_DIMENSION_TEXTURE2DARRAY:
            ok = ok && l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D &&
                 AttachTexture2DArraySlice(l, d.Texture2DArray, a);
            break;
        case D3D11_RTV_DIMENSION_TEXTURE3D:
            // A 3D view must name exactly one depth slice below the texture's depth, and that
            // slice becomes the layer.
            ok = ok && l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D && d.Texture3D.WSize == 1 &&
                 d.Texture3D.FirstWSlice < l.Depth;
            a.Mip = d.Texture3D.MipSlice;
            a.Layer = static_cast<INT>(d.Texture3D.FirstWSlice);
            break;
        default:
            ok = false;
            break;
        }
        // The mip is checked here once, for every dimension.
        if (!ok || a.Mip >= l.MipLevels)
            return device.Fail(E_INVALIDARG, bad,
                               "ID3D11Device::CreateRenderTargetView: the view dimension, format, mip or slice does "
                               "not fit the resource (this device renders to one slice per view).");
        if (!out)
            return S_FALSE;
        // Nothing is queued for realization; the view keeps only its description and its
        // attachment.
        RenderTargetView* v = new (std::nothrow) RenderTargetView(device, *tex, d, a);
        if (!v)
            return E_OUTOFMEMORY;
        *out = v;
        return S_OK;
    }

    // ------------------------------------------------------------------------------------------
    DepthStencilView::DepthStencilView(Device& device, Texture& texture, const D3D11_DEPTH_STENCIL_VIEW_DESC& desc,
                                       const Attachment& attachment)
        : ChildImpl(&device, "ID3D11DepthStencilView", D3D11_MESSAGE_ID_LIVE_DEPTHSTENCILVIEW), ViewedTexture(&texture),
          m_Desc(desc), m_Attachment(attachment)
    {
    }

    HRESULT DepthStencilView::Create(Device& device, ID3D11Resource* resource,
                                     const D3D11_DEPTH_STENCIL_VIEW_DESC* desc, DepthStencilView** out)
    {
        Texture* tex = AsTexture(resource);
        // Only a texture created with D3D11_BIND_DEPTH_STENCIL is accepted.
        if (!tex || !(tex->Layout().BindFlags & D3D11_BIND_DEPTH_STENCIL))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEDEPTHSTENCILVIEW_INVALIDRESOURCE,
                               "ID3D11Device::CreateDepthStencilView: the resource is no texture created with "
                               "D3D11_BIND_DEPTH_STENCIL.");
        const TextureLayout& l = tex->Layout();
        D3D11_DEPTH_STENCIL_VIEW_DESC d{};
        if (desc)
            d = *desc;
        else
        {
            d.Format = l.Format;
            // The default view covers mip 0 and, for an array texture, slice 0 only.
            d.ViewDimension = l.ArraySize > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DARRAY : D3D11_DSV_DIMENSION_TEXTURE2D;
            if (l.ArraySize > 1)
                d.Texture2DArray = {0, 0, 1};
        }
        if (d.Format == DXGI_FORMAT_UNKNOWN)
            d.Format = l.Format;
        Attachment a{tex, 0, -1};
        // A depth-stencil view needs exactly the texture's format, Flags of 0, and a 2D texture.
        bool ok = d.Format == l.Format && d.Flags == 0 && l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D;
        if (d.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2D)
            AttachTexture2D(l, d.Texture2D.MipSlice, a);
        else if (d.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2DARRAY)
            ok = ok && AttachTexture2DArraySlice(l, d.Texture2DArray, a);
        else
            ok = false;
        // The mip is checked after attaching, for both view dimensions.
        if (!ok || a.Mip >= l.MipLevels)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEDEPTHSTENCILVIEW_INVALIDDESC,
                               "ID3D11Device::CreateDepthStencilView: the view does not fit the resource.");
        if (!out)
            return S_FALSE;
        DepthStencilView* v = new (std::nothrow) DepthStencilView(device, *tex, d, a);
        if (!v)
            return E_OUTOFMEMORY;
        *out = v;
        return S_OK;
    }
} // namespace D3D11Layer
