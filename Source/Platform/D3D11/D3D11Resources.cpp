/*
 * Implements the layer's buffers and textures on top of GL objects. Each Create checks a D3D11
 * description in a fixed order, reports the first rejected field through device.Fail with that
 * field's message id, then builds the object, copies any initial data into CPU vectors and passes
 * the object to device.RealizeOrQueue. Realize later creates the GL object with immutable storage,
 * uploads those copies and frees them, except ring-backed buffers and DYNAMIC textures, which keep
 * theirs. The 1D, 2D and 3D textures share the Texture base, and KeepInitialData, Realize,
 * UploadBox and Download all number subresources as mip + slice * MipLevels. STAGING textures are
 * never realized, so their pixels stay only in m_Cpu.
 */
#include "Platform/D3D11/D3D11Resources.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace D3D11Layer
{
    // A null resource returns null without a cast. Otherwise dynamic_cast cross-casts from the COM
    // interface to the layer's base, so a resource of another kind, or one made elsewhere, yields
    // null.
    Texture* AsTexture(ID3D11Resource* resource) { return resource ? dynamic_cast<Texture*>(resource) : nullptr; }
    Buffer* AsBuffer(ID3D11Resource* resource) { return resource ? dynamic_cast<Buffer*>(resource) : nullptr; }

    // ------------------------------------------------------------------------------------------
    // Buffer
    Buffer::Buffer(Device& device, const D3D11_BUFFER_DESC& desc)
        : ChildImpl(&device, "ID3D11Buffer", D3D11_MESSAGE_ID_LIVE_BUFFER), m_Desc(desc)
    {
    }

    // The checks run in a fixed order and the first failure wins, so a description with several
    // faults reports only the earliest one.
    HRESULT Buffer::Create(Device& device, const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                           Buffer** out)
    {
        constexpr D3D11_MESSAGE_ID bad = D3D11_MESSAGE_ID_CREATEBUFFER_NULLDESC;
        if (!desc)
            return device.Fail(E_INVALIDARG, bad, "ID3D11Device::CreateBuffer: pDesc is NULL.");
        if (desc->ByteWidth == 0)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDDIMENSIONS,
                               "ID3D11Device::CreateBuffer: ByteWidth must be greater than 0.");
        // This range test relies on the D3D11_USAGE values running DEFAULT, IMMUTABLE, DYNAMIC,
        // STAGING as 0 to 3, so any value outside that range is rejected.
        if (desc->Usage < D3D11_USAGE_DEFAULT || desc->Usage > D3D11_USAGE_STAGING)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_UNRECOGNIZEDUSAGE,
                               "ID3D11Device::CreateBuffer: Usage is not a D3D11_USAGE value.");
        const UINT supportedBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
        // Any bit outside vertex, index and constant binding fails, including shader-resource and
        // stream-output binding.
        if (desc->BindFlags & ~supportedBinds)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDBINDFLAGS,
                               "ID3D11Device::CreateBuffer: BindFlags " + std::to_string(desc->BindFlags) +
                                   " are not supported for buffers by this device.");
        // A constant buffer must have only the constant bind flag and a size in whole 16-byte
        // units: a ByteWidth of 48 passes, but 40, or constant binding combined with vertex
        // binding, fails.
        if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) &&
            (desc->BindFlags != D3D11_BIND_CONSTANT_BUFFER || desc->ByteWidth % 16 != 0))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDCONSTANTBUFFERBINDINGS,
                               "ID3D11Device::CreateBuffer: a constant buffer has BindFlags D3D11_BIND_CONSTANT_BUFFER "
                               "alone and a ByteWidth that is a multiple of 16.");
        if (desc->Usage == D3D11_USAGE_IMMUTABLE && (!initial || !initial->pSysMem))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDINITIALDATA,
                               "ID3D11Device::CreateBuffer: an IMMUTABLE buffer needs initial data.");
        if (desc->Usage == D3D11_USAGE_IMMUTABLE && desc->CPUAccessFlags)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDCPUACCESSFLAGS,
                               "ID3D11Device::CreateBuffer: an IMMUTABLE buffer allows no CPU access.");
        // DYNAMIC requires exactly CPU write access, so read access or no access at all is
        // rejected.
        if (desc->Usage == D3D11_USAGE_DYNAMIC && desc->CPUAccessFlags != D3D11_CPU_ACCESS_WRITE)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDCPUACCESSFLAGS,
                               "ID3D11Device::CreateBuffer: a DYNAMIC buffer needs CPUAccessFlags "
                               "D3D11_CPU_ACCESS_WRITE and nothing else.");
        if (desc->Usage == D3D11_USAGE_STAGING)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_UNRECOGNIZEDUSAGE,
                               "ID3D11Device::CreateBuffer: STAGING buffers are not supported by this device.");
        // STAGING has already been refused at this point, so every buffer that gets here needs at
        // least one bind flag.
        if (desc->BindFlags == 0)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDBINDFLAGS,
                               "ID3D11Device::CreateBuffer: BindFlags must not be 0 for a non-staging buffer.");
        // Only buffers that are not IMMUTABLE reach this check, because IMMUTABLE buffers already
        // had their initial data checked above.
        if (initial && !initial->pSysMem)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDINITIALDATA,
                               "ID3D11Device::CreateBuffer: pInitialData->pSysMem is NULL.");
        // With a null out pointer the call only validates: it returns S_FALSE once every check
        // passes and creates nothing.
        if (!out)
            return S_FALSE;
        Buffer* b = new (std::nothrow) Buffer(device, *desc);
        if (!b)
            return E_OUTOFMEMORY;
        try
        {
            // Ring-backed buffers need the shadow even without initial data, because Realize keeps
            // it as their mapped copy. For others it only holds initial data until upload.
            if (initial || b->IsRingBacked())
                b->m_Shadow.resize(desc->ByteWidth);
        }
        catch (const std::bad_alloc&)
        {
            // Failure here disposes of the half-built object through ReleaseImpl rather than a
            // plain delete.
            b->ReleaseImpl();
            return device.Fail(E_OUTOFMEMORY, D3D11_MESSAGE_ID_CREATEBUFFER_OUTOFMEMORY_RETURN,
                               "ID3D11Device::CreateBuffer: out of memory.");
        }
        // Copies exactly ByteWidth bytes, so the caller's pSysMem must hold at least that many.
        if (initial)
            std::memcpy(b->m_Shadow.data(), initial->pSysMem, desc->ByteWidth);
        device.RealizeOrQueue(b);
        *out = b;
        return S_OK;
    }

    Buffer::~Buffer()
    {
        // Withdraws the buffer from the device's pending list first, so a buffer destroyed before
        // realization is not realized later. A zero m_Name means no GL buffer was ever created.
        GetOwner().ForgetPending(this);
        if (m_Name)
            GetOwner().DeleteGL(GLKind::Buffer, m_Name);
    }

    void Buffer::Realize()
    {
        glCreateBuffers(1, &m_Name);
        // IMMUTABLE storage gets no GL_DYNAMIC_STORAGE_BIT, so it can never be changed after
        // creation. Every other usage can be updated with glNamedBufferSubData, and DYNAMIC can
        // also be mapped for writing.
        GLbitfield flags = m_Desc.Usage == D3D11_USAGE_IMMUTABLE ? 0 : GL_DYNAMIC_STORAGE_BIT;
        if (m_Desc.Usage == D3D11_USAGE_DYNAMIC)
            flags |= GL_MAP_WRITE_BIT;
        // An empty shadow passes null, which allocates storage with undefined contents.
        glNamedBufferStorage(m_Name, m_Desc.ByteWidth, m_Shadow.empty() ? nullptr : m_Shadow.data(), flags);
        // Swapping with an empty vector frees the capacity, which clear() would keep. Ring-backed
        // buffers keep the shadow as their CPU copy.
        if (!IsRingBacked())
            std::vector<std::uint8_t>().swap(m_Shadow);
        // Applies any debug name that was set before the GL buffer existed.
        OnDebugNameChanged();
    }

    void Buffer::Upload(UINT offset, UINT size, const void* data)
    {
        // Realizes first, so the upload always has a GL name to write to.
        EnsureRealized();
        glNamedBufferSubData(m_Name, offset, size, data);
    }

    void Buffer::OnDebugNameChanged()
    {
        // Before realization this does nothing, and the name is applied by the call at the end of
        // Realize.
        if (IsRealized())
            GetOwner().LabelGL(GL_BUFFER, m_Name, DebugName());
    }

    // ------------------------------------------------------------------------------------------
    // Texture
    Texture::Texture(Device& device, const TextureLayout& layout, const FormatInfo& format)
        : m_Device(device), m_Layout(layout), m_Format(&format)
    {
        // Arrays get their own GL targets only when ArraySize is above 1, so a 2D texture with one
        // slice uses GL_TEXTURE_2D. Any other dimension is treated as 3D.
        switch (layout.Dimension)
        {
        case D3D11_RESOURCE_DIMENSION_TEXTURE1D:
            m_Target = layout.ArraySize > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
            break;
        case D3D11_RESOURCE_DIMENSION_TEXTURE2D:
            m_Target = layout.ArraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
            break;
        default:
            m_Target = GL_TEXTURE_3D;
            break;
        }
        // Creates one empty byte vector per subresource. This needs MipLevels already resolved
        // from 0, which Create does before construction.
        m_Cpu.resize(SubresourceCount());
    }

    Texture::~Texture()
    {
        // Same order as in Buffer's destructor. STAGING textures never get a name, so they skip
        // the delete.
        m_Device.ForgetPending(this);
        if (m_Name)
            m_Device.DeleteGL(GLKind::Texture, m_Name);
    }

    HRESULT Texture::Validate(Device& device, const TextureLayout& l, const D3D11_SUBRESOURCE_DATA* initial,
                              const char* call)
    {
        // Every message starts with the interface method that failed, for example
        // "ID3D11Device::CreateTexture2D: ".
        const std::string prefix = std::string("ID3D11Device::") + call + ": ";
        const FormatInfo* f = FindFormat(l.Format);
        // Message ids of the create call of this dimension: dimensions, format, bind flags, initial data.
        struct Ids
        {
            D3D11_MESSAGE_ID Dims, Format, Binds, Data;
        };
        static constexpr Ids k_Ids[3] = {
            {D3D11_MESSAGE_ID_CREATETEXTURE1D_INVALIDDIMENSIONS, D3D11_MESSAGE_ID_CREATETEXTURE1D_UNSUPPORTEDFORMAT,
             D3D11_MESSAGE_ID_CREATETEXTURE1D_INVALIDBINDFLAGS, D3D11_MESSAGE_ID_CREATETEXTURE1D_INVALIDINITIALDATA},
            {D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDDIMENSIONS, D3D11_MESSAGE_ID_CREATETEXTURE2D_UNSUPPORTEDFORMAT,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDBINDFLAGS, D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDINITIALDATA},
            {D3D11_MESSAGE_ID_CREATETEXTURE3D_INVALIDDIMENSIONS, D3D11_MESSAGE_ID_CREATETEXTURE3D_UNSUPPORTEDFORMAT,
             D3D11_MESSAGE_ID_CREATETEXTURE3D_INVALIDBINDFLAGS, D3D11_MESSAGE_ID_CREATETEXTURE3D_INVALIDINITIALDATA},
        };
        // Indexes by offset from TEXTURE1D, so Dimension must be 1D, 2D or 3D. Row 0 holds the 1D
        // ids and row 2 the 3D ids.
        const Ids& ids = k_Ids[l.Dimension - D3D11_RESOURCE_DIMENSION_TEXTURE1D];
        const D3D11_MESSAGE_ID badDims = ids.Dims, badFormat = ids.Format, badBinds = ids.Binds, badData = ids.Data;
        // A format this layer has no GL internal format for counts as unsupported, even if
        // FindFormat knows it.
        if (!f || !f->InternalFormat)
            return device.Fail(E_INVALIDARG, badFormat,
                               prefix + "Format " + std::to_string(l.Format) + " is not supported for textures.");
        // 3D textures are checked against the 3D axis limit, while 1D and 2D use the 2D limit.
        // Axes a description lacks are 1, so they always pass.
        const UINT maxDim = l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D ? D3D11_REQ_TEXTURE3D_U_V_OR_W_DIMENSION
                                                                              : D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION;
        if (l.Width == 0 || l.Height == 0 || l.Depth == 0 || l.ArraySize == 0 || l.Width > maxDim ||
            l.Height > maxDim || l.Depth > maxDim || l.ArraySize > D3D11_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION)
            return device.Fail(E_INVALIDARG, badDims,
                               prefix + "Width " + std::to_string(l.Width) + ", Height " + std::to_string(l.Height) +
                                   ", Depth/ArraySize " + std::to_string(std::max(l.Depth, l.ArraySize)) +
                                   " are invalid.");
        // fullChain counts halvings until the largest axis reaches 1. For 256 the loop stops when
        // 256 >> 9 is 0, giving 9 levels (256 down to 1).
        const UINT largest = std::max({l.Width, l.Height, l.Depth});
        UINT fullChain = 1;
        while ((largest >> fullChain) > 0)
            ++fullChain;
        if (l.MipLevels > fullChain)
            return device.Fail(E_INVALIDARG, badDims,
                               prefix + "MipLevels " + std::to_string(l.MipLevels) + " is more than the " +
                                   std::to_string(fullChain) + " levels of the full chain.");
        const UINT binds = l.BindFlags;
        if (binds & ~(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL))
            return device.Fail(E_INVALIDARG, badBinds,
                               prefix + "BindFlags " + std::to_string(binds) + " are not valid for a texture.");
        if ((binds & D3D11_BIND_RENDER_TARGET) && !f->Renderable)
            return device.Fail(E_INVALIDARG, badBinds,
                               prefix + "Format " + std::to_string(l.Format) + " cannot be a render target.");
        // A depth-stencil binding must stand alone and cannot be on a 3D texture.
        if ((binds & D3D11_BIND_DEPTH_STENCIL) &&
            (!f->DepthStencil || (binds & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) ||
             l.Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D))
            return device.Fail(E_INVALIDARG, badBinds,
                               prefix + "D3D11_BIND_DEPTH_STENCIL needs a depth format, no other bind flag and a "
                                        "1D or 2D texture.");
        // The reverse rule: a depth format must carry the depth-stencil binding, so it can never
        // be only a shader resource.
        if (f->DepthStencil && !(binds & D3D11_BIND_DEPTH_STENCIL))
            return device.Fail(E_INVALIDARG, badBinds,
                               prefix + "a depth-stencil format needs D3D11_BIND_DEPTH_STENCIL.");
        // Mip generation needs both shader-resource and render-target binding. Any other misc flag
        // is rejected just below.
        if ((l.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) &&
            (binds & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET)) !=
                (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET))
            return device.Fail(E_INVALIDARG, badBinds,
                               prefix + "D3D11_RESOURCE_MISC_GENERATE_MIPS needs both D3D11_BIND_SHADER_RESOURCE and "
                                        "D3D11_BIND_RENDER_TARGET.");
        if (l.MiscFlags & ~static_cast<UINT>(D3D11_RESOURCE_MISC_GENERATE_MIPS))
            return device.Fail(E_INVALIDARG, badBinds,
                               prefix + "MiscFlags " + std::to_string(l.MiscFlags) + " are not supported.");
        switch (l.Usage)
        {
        case D3D11_USAGE_DEFAULT:
            if (l.CPUAccessFlags)
                return device.Fail(E_INVALIDARG, badBinds, prefix + "a DEFAULT texture allows no CPU access here.");
            break;
        case D3D11_USAGE_IMMUTABLE:
            if (l.CPUAccessFlags || (binds & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL)))
                return device.Fail(E_INVALIDARG, badBinds,
                                   prefix + "an IMMUTABLE texture is only shader-readable, without CPU access.");
            if (!initial)
                return device.Fail(E_INVALIDARG, badData, prefix + "an IMMUTABLE texture needs initial data.");
            break;
        case D3D11_USAGE_DYNAMIC:
            // DYNAMIC textures are limited to a single subresource, and Realize keeps that
            // subresource's CPU copy for mapping.
            if (l.CPUAccessFlags != D3D11_CPU_ACCESS_WRITE || binds != D3D11_BIND_SHADER_RESOURCE || l.MipLevels != 1 ||
                l.ArraySize != 1)
                return device.Fail(E_INVALIDARG, badBinds,
                                   prefix + "a DYNAMIC texture has CPU write access, only D3D11_BIND_SHADER_RESOURCE, "
                                            "one mip level and one array slice.");
            break;
        case D3D11_USAGE_STAGING:
            if (binds || !l.CPUAccessFlags || f->DepthStencil)
                return device.Fail(E_INVALIDARG, badBinds,
                                   prefix + "a STAGING texture has CPU access and no bind flags.");
            break;
        default:
            return device.Fail(E_INVALIDARG, badBinds, prefix + "Usage is not a D3D11_USAGE value.");
        }
        // Checks ArraySize * MipLevels entries, the full subresource count, so the caller's array
        // must have one entry per subresource.
        if (initial)
            for (UINT i = 0; i < l.ArraySize * l.MipLevels; ++i)
                if (!initial[i].pSysMem)
                    return device.Fail(E_INVALIDARG, badData,
                                       prefix + "pInitialData[" + std::to_string(i) + "].pSysMem is NULL.");
        return S_OK;
    }

    // Every subresource gets a tightly packed vector: RowPitch bytes per row, times row count,
    // times depth. Without initial data the vectors stay zero-filled.
    void Texture::KeepInitialData(const D3D11_SUBRESOURCE_DATA* initial)
    {
        // Subresource i = mip + slice * MipLevels, as Direct3D numbers them.
        for (UINT i = 0; i < SubresourceCount(); ++i)
        {
            // Recovers the mip from the flat index. With 3 mips and 2 slices, i = 4 is mip 1 of
            // slice 1.
            const UINT mip = i % m_Layout.MipLevels;
            const UINT rowBytes = RowPitch(mip);
            const UINT rows = RowCountOf(*m_Format, MipHeight(mip));
            const UINT depth = MipDepth(mip);
            std::vector<std::uint8_t>& cpu = m_Cpu[i];
            cpu.resize(static_cast<size_t>(rowBytes) * rows * depth);
            if (!initial)
                continue;
            const auto* src = static_cast<const std::uint8_t*>(initial[i].pSysMem);
            // A zero pitch means the source rows are already tight. A zero slice pitch means the
            // slices follow each other with no gap.
            const UINT pitch = initial[i].SysMemPitch ? initial[i].SysMemPitch : rowBytes;
            const UINT slicePitch = initial[i].SysMemSlicePitch ? initial[i].SysMemSlicePitch : pitch * rows;
            // Copies row by row, so source padding between rows or slices is dropped while the
            // destination stays tight.
            for (UINT z = 0; z < depth; ++z)
                for (UINT r = 0; r < rows; ++r)
                    std::memcpy(cpu.data() + (static_cast<size_t>(z) * rows + r) * rowBytes,
                                src + static_cast<size_t>(z) * slicePitch + static_cast<size_t>(r) * pitch, rowBytes);
        }
    }

    void Texture::Realize()
    {
        // STAGING textures have no GL object, so they keep only their CPU data.
        if (!HasGLObject())
            return;
        const TextureLayout& l = m_Layout;
        // 1D arrays take their slices as a second axis, and 2D arrays take theirs as the third
        // axis of storage.
        glCreateTextures(m_Target, 1, &m_Name);
        switch (m_Target)
        {
        case GL_TEXTURE_1D:
            glTextureStorage1D(m_Name, l.MipLevels, m_Format->InternalFormat, l.Width);
            break;
        case GL_TEXTURE_1D_ARRAY:
            glTextureStorage2D(m_Name, l.MipLevels, m_Format->InternalFormat, l.Width, l.ArraySize);
            break;
        case GL_TEXTURE_2D:
            glTextureStorage2D(m_Name, l.MipLevels, m_Format->InternalFormat, l.Width, l.Height);
            break;
        case GL_TEXTURE_2D_ARRAY:
            glTextureStorage3D(m_Name, l.MipLevels, m_Format->InternalFormat, l.Width, l.Height, l.ArraySize);
            break;
        default:
            glTextureStorage3D(m_Name, l.MipLevels, m_Format->InternalFormat, l.Width, l.Height, l.Depth);
            break;
        }
        // Limits the level range to the levels that were allocated.
        glTextureParameteri(m_Name, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(l.MipLevels - 1));
        for (UINT i = 0; i < SubresourceCount(); ++i)
        {
            // Empty vectors mark subresources with nothing to upload, such as a DEFAULT texture
            // created without data.
            if (!m_Cpu[i].empty())
                UploadBox(i, nullptr, m_Cpu[i].data(), RowPitch(i % l.MipLevels), SlicePitch(i % l.MipLevels));
            // DYNAMIC textures keep their CPU copy for Map; the others drop the initial data.
            if (l.Usage != D3D11_USAGE_DYNAMIC)
                std::vector<std::uint8_t>().swap(m_Cpu[i]);
        }
        // Applies a debug name set before realization.
        LabelTexture();
    }

    void Texture::LabelTexture()
    {
        if (IsRealized() && m_Name)
            m_Device.LabelGL(GL_TEXTURE, m_Name, Object().DebugName());
    }

    void Texture::UploadBox(UINT subresource, const D3D11_BOX* box, const void* data, UINT rowPitch, UINT depthPitch)
    {
        // Decodes the flat subresource index the same way KeepInitialData does. A null box means
        // the whole mip level.
        const UINT mip = subresource % m_Layout.MipLevels;
        const UINT slice = subresource / m_Layout.MipLevels;
        D3D11_BOX full{0, 0, 0, MipWidth(mip), MipHeight(mip), MipDepth(mip)};
        const D3D11_BOX& b = box ? *box : full;
        const GLsizei w = b.right - b.left, h = b.bottom - b.top, d = b.back - b.front;
        // Byte alignment stops GL from assuming each row starts on a 4-byte boundary.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (m_Format->Compressed)
        {
            // Compressed formats count rows in 4-pixel blocks, so a height of 10 gives 3 block
            // rows.
            const UINT rows = (h + 3) / 4;
            const UINT tight = RowPitchOf(*m_Format, w);
            std::vector<std::uint8_t> packed;
            const void* src = data;
            // When the caller's rows are padded, they are repacked tightly, so the byte count
            // passed below matches tight * rows * d.
            if (rowPitch != tight)
            {
                packed.resize(static_cast<size_t>(tight) * rows * d);
                for (GLsizei z = 0; z < d; ++z)
                    for (UINT r = 0; r < rows; ++r)
                        std::memcpy(packed.data() + (static_cast<size_t>(z) * rows + r) * tight,
                                    static_cast<const std::uint8_t*>(data) + z * depthPitch + r * rowPitch, tight);
                src = packed.data();
            }
            const GLsizei bytes = static_cast<GLsizei>(tight * rows * d);
            if (m_Target == GL_TEXTURE_2D)
                glCompressedTextureSubImage2D(m_Name, mip, b.left, b.top, w, h, m_Format->InternalFormat, bytes, src);
            else
                glCompressedTextureSubImage3D(m_Name, mip, b.left, b.top, m_Target == GL_TEXTURE_3D ? b.front : slice,
                                              w, h, d, m_Format->InternalFormat, bytes, src);
            return;
        }
        // GL wants the row length in pixels. A 1024-byte pitch with 4-byte pixels gives 256.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / m_Format->BlockBytes));
        // The image height is the row count per depth slice. A value of 0 (tight) is used when
        // either pitch is missing.
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, depthPitch && rowPitch ? static_cast<GLint>(depthPitch / rowPitch) : 0);
        switch (m_Target)
        {
        case GL_TEXTURE_1D:
            glTextureSubImage1D(m_Name, mip, b.left, w, m_Format->UploadFormat, m_Format->UploadType, data);
            break;
        case GL_TEXTURE_1D_ARRAY:
            // A 1D array stores its slices as rows, so the slice becomes y with a height of 1.
            glTextureSubImage2D(m_Name, mip, b.left, slice, w, 1, m_Format->UploadFormat, m_Format->UploadType, data);
            break;
        case GL_TEXTURE_2D:
            glTextureSubImage2D(m_Name, mip, b.left, b.top, w, h, m_Format->UploadFormat, m_Format->UploadType, data);
            break;
        case GL_TEXTURE_2D_ARRAY:
            glTextureSubImage3D(m_Name, mip, b.left, b.top, slice, w, h, 1, m_Format->UploadFormat,
                                m_Format->UploadType, data);
            break;
        default:
            glTextureSubImage3D(m_Name, mip, b.left, b.top, b.front, w, h, d, m_Format->UploadFormat,
                                m_Format->UploadType, data);
            break;
        }
        // Pixel-store state applies to later uploads too, so it is reset to tight packing.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    }

    void Texture::Download(UINT subresource, std::vector<std::uint8_t>& into)
    {
        // Realizes first so that a texture still pending has a GL object to read from.
        EnsureRealized();
        const UINT mip = subresource % m_Layout.MipLevels;
        const UINT slice = subresource / m_Layout.MipLevels;
        const UINT w = MipWidth(mip), h = MipHeight(mip), d = MipDepth(mip);
        // The size is tight, which matches GL_PACK_ALIGNMENT 1 below.
        const UINT bytes = SlicePitch(mip) * d;
        into.resize(bytes);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // For arrays, the slice is picked through y (1D) or z (2D), and one layer is read instead
        // of the full depth.
        const bool layered = m_Target == GL_TEXTURE_2D_ARRAY || m_Target == GL_TEXTURE_1D_ARRAY;
        const GLint y = m_Target == GL_TEXTURE_1D_ARRAY ? static_cast<GLint>(slice) : 0;
        const GLint z = m_Target == GL_TEXTURE_2D_ARRAY ? static_cast<GLint>(slice) : 0;
        if (m_Format->Compressed)
            glGetCompressedTextureSubImage(m_Name, mip, 0, y, z, w, h, layered ? 1 : d, bytes, into.data());
        else
            glGetTextureSubImage(m_Name, mip, 0, y, z, w, m_Target == GL_TEXTURE_1D_ARRAY ? 1 : h, layered ? 1 : d,
                                 m_Format->UploadFormat, m_Format->UploadType, bytes, into.data());
    }

    // ------------------------------------------------------------------------------------------
    // TextureOf
    namespace
    {
        // The shared layout of a 1D, 2D or 3D description (absent axes are 1).
        template <class Desc> TextureLayout LayoutOf(const Desc& d, D3D11_RESOURCE_DIMENSION dim)
        {
            // Axes the description type lacks stay 1: 1D keeps Height, Depth and ArraySize at 1,
            // 2D keeps Depth, and 3D keeps ArraySize.
            TextureLayout l{dim,         d.Width,          1,          1, 1, d.MipLevels, d.Format, d.Usage,
                            d.BindFlags, d.CPUAccessFlags, d.MiscFlags};
            // The requires-expression is true only when the description type has the member, so
            // one template serves all three descriptions.
            if constexpr (requires { d.Height; })
                l.Height = d.Height;
            if constexpr (requires { d.Depth; })
                l.Depth = d.Depth;
            if constexpr (requires { d.ArraySize; })
                l.ArraySize = d.ArraySize;
            return l;
        }
        const char* CallOf(D3D11_RESOURCE_DIMENSION dim)
        {
            return dim == D3D11_RESOURCE_DIMENSION_TEXTURE1D   ? "CreateTexture1D"
                   : dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? "CreateTexture2D"
                                                               : "CreateTexture3D";
        }
        const char* TypeOf(D3D11_RESOURCE_DIMENSION dim)
        {
            return dim == D3D11_RESOURCE_DIMENSION_TEXTURE1D   ? "ID3D11Texture1D"
                   : dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? "ID3D11Texture2D"
                                                               : "ID3D11Texture3D";
        }
        D3D11_MESSAGE_ID LiveIdOf(D3D11_RESOURCE_DIMENSION dim)
        {
            return dim == D3D11_RESOURCE_DIMENSION_TEXTURE1D   ? D3D11_MESSAGE_ID_LIVE_TEXTURE1D
                   : dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? D3D11_MESSAGE_ID_LIVE_TEXTURE2D
                                                               : D3D11_MESSAGE_ID_LIVE_TEXTURE3D;
        }
    } // namespace

    // The COM side is tagged with the interface name and live-object message id for this
    // dimension.
    template <class I, class D, D3D11_RESOURCE_DIMENSION Dim>
    TextureOf<I, D, Dim>::TextureOf(Device& device, const D& desc, const TextureLayout& layout,
                                    const FormatInfo& format)
        : ChildImpl<I, IDXGIObject>(&device, TypeOf(Dim), LiveIdOf(Dim)), Texture(device, layout, format), m_Desc(desc)
    {
    }

    // Works on a copy of the description, so a MipLevels of 0 can be resolved and then reported by
    // GetDesc.
    template <class I, class D, D3D11_RESOURCE_DIMENSION Dim>
    HRESULT TextureOf<I, D, Dim>::Create(Device& device, const D* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                         TextureOf** out)
    {
        if (!desc)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATETEXTURE2D_NULLDESC,
                               std::string("ID3D11Device::") + CallOf(Dim) + ": pDesc is NULL.");
        D desc2 = *desc;
        if constexpr (Dim == D3D11_RESOURCE_DIMENSION_TEXTURE2D)
        {
            if (desc2.SampleDesc.Count != 1 || desc2.SampleDesc.Quality != 0)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDSAMPLES,
                                   "ID3D11Device::CreateTexture2D: SampleDesc must be {1, 0}; this device has no "
                                   "multisampling.");
        }
        TextureLayout layout = LayoutOf(desc2, Dim);
        // The full chain counts halvings of the largest axis. For a largest axis of 1000, 1000 >>
        // 9 is 1 and 1000 >> 10 is 0, giving 10 levels.
        if (layout.MipLevels == 0)
        {
            // 0 asks for the full chain.
            const UINT largest = std::max({layout.Width, layout.Height, layout.Depth, 1u});
            UINT levels = 1;
            while ((largest >> levels) > 0)
                ++levels;
            layout.MipLevels = desc2.MipLevels = levels;
            // A resolved chain would change how many subresources the caller must supply, so
            // initial data, which IMMUTABLE requires, is refused here.
            if (initial || layout.Usage == D3D11_USAGE_IMMUTABLE)
                return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDINITIALDATA,
                                   std::string("ID3D11Device::") + CallOf(Dim) +
                                       ": MipLevels 0 with initial data is not supported by this device.");
        }
        const HRESULT hr = Validate(device, layout, initial, CallOf(Dim));
        if (FAILED(hr))
            return hr;
        // As with buffers, a null out pointer makes the call only a validation check.
        if (!out)
            return S_FALSE;
        // Validate has already rejected any format FindFormat does not know, so this lookup is not
        // null.
        TextureOf* t = new (std::nothrow) TextureOf(device, desc2, layout, *FindFormat(layout.Format));
        if (!t)
            return E_OUTOFMEMORY;
        try
        {
            // DYNAMIC and STAGING textures need CPU vectors even without data. DEFAULT and
            // IMMUTABLE textures keep theirs only when there is initial data.
            if (initial || layout.Usage == D3D11_USAGE_DYNAMIC || layout.Usage == D3D11_USAGE_STAGING)
                t->KeepInitialData(initial);
        }
        catch (const std::bad_alloc&)
        {
            t->ReleaseImpl();
            return device.Fail(E_OUTOFMEMORY, D3D11_MESSAGE_ID_CREATETEXTURE2D_OUTOFMEMORY_RETURN,
                               std::string("ID3D11Device::") + CallOf(Dim) + ": out of memory.");
        }
        // STAGING textures are never realized, so they are never queued.
        if (t->HasGLObject())
            device.RealizeOrQueue(t);
        *out = t;
        return S_OK;
    }

    template <class I, class D, D3D11_RESOURCE_DIMENSION Dim>
    HRESULT TextureOf<I, D, Dim>::GetParent(REFIID riid, void** parent)
    {
        ID3D11Device* device = nullptr;
        // GetDevice adds a reference, which the Release below drops once QueryInterface has run.
        this->GetDevice(&device);
        const HRESULT hr = device->QueryInterface(riid, parent);
        device->Release();
        return hr;
    }

    // The member functions are defined only in this file, so the three dimensions used by the
    // aliases are instantiated here.
    template class TextureOf<ID3D11Texture1D, D3D11_TEXTURE1D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE1D>;
    template class TextureOf<ID3D11Texture2D, D3D11_TEXTURE2D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE2D>;
    template class TextureOf<ID3D11Texture3D, D3D11_TEXTURE3D_DESC, D3D11_RESOURCE_DIMENSION_TEXTURE3D>;
} // namespace D3D11Layer
