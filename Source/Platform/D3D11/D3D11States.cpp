/*
 * Maps Direct3D blend, blend-op, comparison and stencil-op enumerations to GL values, checks
 * blend, depth-stencil and rasterizer descriptions, and builds the state objects from them. The
 * three description kinds share the StateOf template. Overloads chosen by a typed null pointer
 * (CallOf, TypeOf, LiveOf, BadOf) supply the call name, interface name and message ID for each
 * kind, and Check supplies its rules, so one Create body serves all three. Sampler states are
 * checked the same way but also own a GL sampler: Create hands them to RealizeOrQueue, and Realize
 * later turns the description into sampler parameters on the device thread.
 */
#include "Platform/D3D11/D3D11States.h"

#include <new>
#include <string>

namespace D3D11Layer
{
    // Any value not listed falls out of the switch and gives 0, the same number as GL_ZERO, so the
    // result alone cannot tell an unknown value from D3D11_BLEND_ZERO; the Valid overloads below
    // make that distinction.
    GLenum ToGL(D3D11_BLEND blend)
    {
        switch (blend)
        {
        case D3D11_BLEND_ZERO:
            return GL_ZERO;
        case D3D11_BLEND_ONE:
            return GL_ONE;
        case D3D11_BLEND_SRC_COLOR:
            return GL_SRC_COLOR;
        case D3D11_BLEND_INV_SRC_COLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3D11_BLEND_SRC_ALPHA:
            return GL_SRC_ALPHA;
        case D3D11_BLEND_INV_SRC_ALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3D11_BLEND_DEST_ALPHA:
            return GL_DST_ALPHA;
        case D3D11_BLEND_INV_DEST_ALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3D11_BLEND_DEST_COLOR:
            return GL_DST_COLOR;
        case D3D11_BLEND_INV_DEST_COLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3D11_BLEND_SRC_ALPHA_SAT:
            return GL_SRC_ALPHA_SATURATE;
        case D3D11_BLEND_BLEND_FACTOR:
            return GL_CONSTANT_COLOR;
        case D3D11_BLEND_INV_BLEND_FACTOR:
            return GL_ONE_MINUS_CONSTANT_COLOR;
        }
        return 0;
    }

    // Any value other than the five operations gives 0.
    GLenum ToGL(D3D11_BLEND_OP op)
    {
        switch (op)
        {
        case D3D11_BLEND_OP_ADD:
            return GL_FUNC_ADD;
        case D3D11_BLEND_OP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3D11_BLEND_OP_REV_SUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3D11_BLEND_OP_MIN:
            return GL_MIN;
        case D3D11_BLEND_OP_MAX:
            return GL_MAX;
        }
        return 0;
    }

    // Realize below also uses this for a sampler's compare function; any value not listed gives 0.
    GLenum ToGL(D3D11_COMPARISON_FUNC func)
    {
        switch (func)
        {
        case D3D11_COMPARISON_NEVER:
            return GL_NEVER;
        case D3D11_COMPARISON_LESS:
            return GL_LESS;
        case D3D11_COMPARISON_EQUAL:
            return GL_EQUAL;
        case D3D11_COMPARISON_LESS_EQUAL:
            return GL_LEQUAL;
        case D3D11_COMPARISON_GREATER:
            return GL_GREATER;
        case D3D11_COMPARISON_NOT_EQUAL:
            return GL_NOTEQUAL;
        case D3D11_COMPARISON_GREATER_EQUAL:
            return GL_GEQUAL;
        case D3D11_COMPARISON_ALWAYS:
            return GL_ALWAYS;
        }
        return 0;
    }

    // The saturating Direct3D operations map to GL_INCR and GL_DECR, which clamp at the ends of
    // the range, and the plain ones map to the _WRAP variants, which wrap around.
    GLenum ToGL(D3D11_STENCIL_OP op)
    {
        switch (op)
        {
        case D3D11_STENCIL_OP_KEEP:
            return GL_KEEP;
        case D3D11_STENCIL_OP_ZERO:
            return GL_ZERO;
        case D3D11_STENCIL_OP_REPLACE:
            return GL_REPLACE;
        case D3D11_STENCIL_OP_INCR_SAT:
            return GL_INCR;
        case D3D11_STENCIL_OP_DECR_SAT:
            return GL_DECR;
        case D3D11_STENCIL_OP_INVERT:
            return GL_INVERT;
        case D3D11_STENCIL_OP_INCR:
            return GL_INCR_WRAP;
        case D3D11_STENCIL_OP_DECR:
            return GL_DECR_WRAP;
        }
        return 0;
    }

    namespace
    {
        // Every GL wrap mode returned here is non-zero, so a 0 result marks an invalid mode;
        // SamplerState::Create relies on this to check the modes with the same call that Realize
        // uses to map them.
        GLenum AddressToGL(D3D11_TEXTURE_ADDRESS_MODE mode)
        {
            switch (mode)
            {
            case D3D11_TEXTURE_ADDRESS_WRAP:
                return GL_REPEAT;
            case D3D11_TEXTURE_ADDRESS_MIRROR:
                return GL_MIRRORED_REPEAT;
            case D3D11_TEXTURE_ADDRESS_CLAMP:
                return GL_CLAMP_TO_EDGE;
            case D3D11_TEXTURE_ADDRESS_BORDER:
                return GL_CLAMP_TO_BORDER;
            case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE:
                return GL_MIRROR_CLAMP_TO_EDGE;
            }
            return 0;
        }

        // GL_ZERO is 0, so validity is the Direct3D range, not a non-zero GL value.
        bool Valid(D3D11_BLEND b)
        {
            return (b >= D3D11_BLEND_ZERO && b <= D3D11_BLEND_SRC_ALPHA_SAT) || b == 14 || b == 15;
        }
        // Each of these overloads accepts one contiguous enumeration range, first to last,
        // inclusive.
        bool Valid(D3D11_BLEND_OP op) { return op >= D3D11_BLEND_OP_ADD && op <= D3D11_BLEND_OP_MAX; }
        bool Valid(D3D11_STENCIL_OP op) { return op >= D3D11_STENCIL_OP_KEEP && op <= D3D11_STENCIL_OP_DECR; }
        bool Valid(D3D11_COMPARISON_FUNC f) { return f >= D3D11_COMPARISON_NEVER && f <= D3D11_COMPARISON_ALWAYS; }
        // When blending is off, only the write mask is checked, so the blend factors and
        // operations of a disabled target may hold any value; the mask must fit in four bits (at
        // most 15).
        bool Valid(const D3D11_RENDER_TARGET_BLEND_DESC& rt)
        {
            if (!rt.BlendEnable)
                return rt.RenderTargetWriteMask <= 15;
            return Valid(rt.SrcBlend) && Valid(rt.DestBlend) && Valid(rt.BlendOp) && Valid(rt.SrcBlendAlpha) &&
                   Valid(rt.DestBlendAlpha) && Valid(rt.BlendOpAlpha) && rt.RenderTargetWriteMask <= 15;
        }
        // The three stencil operations and the stencil function of one face must all be in range.
        bool Valid(const D3D11_DEPTH_STENCILOP_DESC& op)
        {
            return Valid(op.StencilFailOp) && Valid(op.StencilDepthFailOp) && Valid(op.StencilPassOp) &&
                   Valid(op.StencilFunc);
        }

        // Returns an empty text when the description is valid, else what is wrong with it.
        std::string Check(const D3D11_BLEND_DESC& d)
        {
            // With IndependentBlendEnable off, only RenderTarget[0] is checked; with it on, all
            // eight are, and the message names the first bad index.
            for (UINT i = 0; i < (d.IndependentBlendEnable ? 8u : 1u); ++i)
                if (!Valid(d.RenderTarget[i]))
                    return "RenderTarget[" + std::to_string(i) + "] holds an invalid blend, blend op or write mask.";
            return {};
        }
        std::string Check(const D3D11_DEPTH_STENCIL_DESC& d)
        {
            // The depth write mask has exactly two legal values. DepthFunc and the stencil faces
            // are checked only when their test is enabled, so a disabled part may hold any value.
            if (d.DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ZERO && d.DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ALL)
                return "DepthWriteMask is invalid.";
            if (d.DepthEnable && !Valid(d.DepthFunc))
                return "DepthFunc is invalid.";
            if (d.StencilEnable && (!Valid(d.FrontFace) || !Valid(d.BackFace)))
                return "a stencil operation or function is invalid.";
            return {};
        }
        std::string Check(const D3D11_RASTERIZER_DESC& d)
        {
            if (d.FillMode != D3D11_FILL_SOLID && d.FillMode != D3D11_FILL_WIREFRAME)
                return "FillMode is invalid.";
            // CullMode must lie between D3D11_CULL_NONE and D3D11_CULL_BACK; no other rasterizer
            // field is checked.
            if (d.CullMode < D3D11_CULL_NONE || d.CullMode > D3D11_CULL_BACK)
                return "CullMode is invalid.";
            return {};
        }
        // These overloads are picked by the pointer's static type alone and never dereference it,
        // so they work with a null pointer; StateOf calls them that way to get the text and
        // message IDs for its description type.
        const char* CallOf(const D3D11_BLEND_DESC*) { return "CreateBlendState"; }
        const char* CallOf(const D3D11_DEPTH_STENCIL_DESC*) { return "CreateDepthStencilState"; }
        const char* CallOf(const D3D11_RASTERIZER_DESC*) { return "CreateRasterizerState"; }
        const char* TypeOf(const D3D11_BLEND_DESC*) { return "ID3D11BlendState"; }
        const char* TypeOf(const D3D11_DEPTH_STENCIL_DESC*) { return "ID3D11DepthStencilState"; }
        const char* TypeOf(const D3D11_RASTERIZER_DESC*) { return "ID3D11RasterizerState"; }
        D3D11_MESSAGE_ID LiveOf(const D3D11_BLEND_DESC*) { return D3D11_MESSAGE_ID_LIVE_BLENDSTATE; }
        D3D11_MESSAGE_ID LiveOf(const D3D11_DEPTH_STENCIL_DESC*) { return D3D11_MESSAGE_ID_LIVE_DEPTHSTENCILSTATE; }
        D3D11_MESSAGE_ID LiveOf(const D3D11_RASTERIZER_DESC*) { return D3D11_MESSAGE_ID_LIVE_RASTERIZERSTATE; }
        // Each description kind reports one message ID for every failed check, whatever field is
        // wrong; the text names the field.
        D3D11_MESSAGE_ID BadOf(const D3D11_BLEND_DESC*) { return D3D11_MESSAGE_ID_CREATEBLENDSTATE_INVALIDSRCBLEND; }
        D3D11_MESSAGE_ID BadOf(const D3D11_DEPTH_STENCIL_DESC*)
        {
            return D3D11_MESSAGE_ID_CREATEDEPTHSTENCILSTATE_INVALIDDEPTHFUNC;
        }
        D3D11_MESSAGE_ID BadOf(const D3D11_RASTERIZER_DESC*)
        {
            return D3D11_MESSAGE_ID_CREATERASTERIZERSTATE_INVALIDFILLMODE;
        }
    } // namespace

    // TypeOf and LiveOf get a typed null pointer only to pick the overload for D; the description
    // is copied into m_Desc.
    template <class I, class D>
    StateOf<I, D>::StateOf(Device& device, const D& desc)
        : ChildImpl<I>(&device, TypeOf(static_cast<const D*>(nullptr)), LiveOf(static_cast<const D*>(nullptr))),
          m_Desc(desc)
    {
    }

    template <class I, class D> HRESULT StateOf<I, D>::Create(Device& device, const D* desc, StateOf** out)
    {
        // CallOf is given desc even when it is null, because only its type matters; for a blend
        // description the prefix is "ID3D11Device::CreateBlendState: ".
        const std::string call = std::string("ID3D11Device::") + CallOf(desc) + ": ";
        // The null check must come before Check, which dereferences the description.
        if (!desc)
            return device.Fail(E_INVALIDARG, BadOf(desc), call + "pDesc is NULL.");
        const std::string problem = Check(*desc);
        if (!problem.empty())
            return device.Fail(E_INVALIDARG, BadOf(desc), call + problem);
        // A null out turns the call into validation only: a valid description returns S_FALSE and
        // nothing is created.
        if (!out)
            return S_FALSE;
        // Unlike a sampler state, nothing is handed to RealizeOrQueue here, because these states
        // hold only their description.
        StateOf* s = new (std::nothrow) StateOf(device, *desc);
        if (!s)
            return E_OUTOFMEMORY;
        *out = s;
        return S_OK;
    }

    // The template's members are defined only in this file, so these explicit instantiations are
    // what other files link against.
    template class StateOf<ID3D11BlendState, D3D11_BLEND_DESC>;
    template class StateOf<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC>;
    template class StateOf<ID3D11RasterizerState, D3D11_RASTERIZER_DESC>;

    // ------------------------------------------------------------------------------------------
    SamplerState::SamplerState(Device& device, const D3D11_SAMPLER_DESC& desc)
        : ChildImpl(&device, "ID3D11SamplerState", D3D11_MESSAGE_ID_LIVE_SAMPLER), m_Desc(desc)
    {
    }

    // ForgetPending is always called first. m_Name stays 0 until Realize runs, so a sampler that
    // was never realized has no GL name to delete.
    SamplerState::~SamplerState()
    {
        GetOwner().ForgetPending(this);
        if (m_Name)
            GetOwner().DeleteGL(GLKind::Sampler, m_Name);
    }

    HRESULT SamplerState::Create(Device& device, const D3D11_SAMPLER_DESC* desc, SamplerState** out)
    {
        if (!desc)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESAMPLERSTATE_NULLDESC,
                               "ID3D11Device::CreateSamplerState: pDesc is NULL.");
        // Filter is read as a bit set: any bit outside 0xd5 is rejected. Bit 0x40 then requires
        // MaxAnisotropy to be in range, and bit 0x80 requires a valid ComparisonFunc.
        const int f = desc->Filter;
        if ((f & ~0xd5) != 0)
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESAMPLERSTATE_INVALIDFILTER,
                               "ID3D11Device::CreateSamplerState: Filter " + std::to_string(f) + " is invalid.");
        // AddressToGL returns 0 for an unknown mode, so one call per axis both checks the mode
        // here and maps it later in Realize.
        if (!AddressToGL(desc->AddressU) || !AddressToGL(desc->AddressV) || !AddressToGL(desc->AddressW))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESAMPLERSTATE_INVALIDADDRESSU,
                               "ID3D11Device::CreateSamplerState: an address mode is invalid.");
        if ((f & 0x40) && (desc->MaxAnisotropy < 1 || desc->MaxAnisotropy > 16))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESAMPLERSTATE_INVALIDMAXANISOTROPY,
                               "ID3D11Device::CreateSamplerState: MaxAnisotropy must be 1 to 16.");
        if ((f & 0x80) && !Valid(desc->ComparisonFunc))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESAMPLERSTATE_INVALIDCOMPARISONFUNC,
                               "ID3D11Device::CreateSamplerState: ComparisonFunc is invalid.");
        // The test is written as a negated <= so that a NaN bound also fails: with MinLOD NaN, NaN
        // <= MaxLOD is false and the call is rejected.
        if (!(desc->MinLOD <= desc->MaxLOD))
            return device.Fail(E_INVALIDARG, D3D11_MESSAGE_ID_CREATESAMPLERSTATE_INVALIDMINLOD,
                               "ID3D11Device::CreateSamplerState: MinLOD is above MaxLOD.");
        // A null out means validation only.
        if (!out)
            return S_FALSE;
        SamplerState* s = new (std::nothrow) SamplerState(device, *desc);
        if (!s)
            return E_OUTOFMEMORY;
        // Create makes no GL calls itself; the object is handed to RealizeOrQueue, and Realize
        // makes the GL sampler.
        device.RealizeOrQueue(s);
        *out = s;
        return S_OK;
    }

    void SamplerState::Realize()
    {
        const D3D11_SAMPLER_DESC& d = m_Desc;
        glCreateSamplers(1, &m_Name);
        const int f = d.Filter;
        // Bit 0x40 forces linear minification, magnification and mip filtering; otherwise bits
        // 0x10, 0x4 and 0x1 set each one separately. For example, Filter 0x14 gives
        // GL_LINEAR_MIPMAP_NEAREST for minification and GL_LINEAR for magnification.
        const bool aniso = (f & 0x40) != 0;
        const bool minLinear = aniso || (f & 0x10), magLinear = aniso || (f & 0x4), mipLinear = aniso || (f & 0x1);
        // Minification always gets a mipmapped GL mode; mipLinear picks its mip half.
        glSamplerParameteri(m_Name, GL_TEXTURE_MIN_FILTER,
                            minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
        glSamplerParameteri(m_Name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        // MaxAnisotropy is applied only for bit 0x40, the same case in which Create checked that
        // it lies between 1 and 16.
        if (aniso)
            glSamplerParameterf(m_Name, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(d.MaxAnisotropy));
        glSamplerParameteri(m_Name, GL_TEXTURE_WRAP_S, AddressToGL(d.AddressU));
        glSamplerParameteri(m_Name, GL_TEXTURE_WRAP_T, AddressToGL(d.AddressV));
        glSamplerParameteri(m_Name, GL_TEXTURE_WRAP_R, AddressToGL(d.AddressW));
        glSamplerParameterf(m_Name, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
        glSamplerParameterf(m_Name, GL_TEXTURE_MIN_LOD, d.MinLOD);
        glSamplerParameterf(m_Name, GL_TEXTURE_MAX_LOD, d.MaxLOD);
        // The border color is set on every sampler; GL reads it only for clamp-to-border wrapping.
        glSamplerParameterfv(m_Name, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
        // Compare mode is enabled only with bit 0x80; otherwise the sampler keeps GL's default of
        // no comparison.
        if (f & 0x80)
        {
            glSamplerParameteri(m_Name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glSamplerParameteri(m_Name, GL_TEXTURE_COMPARE_FUNC, ToGL(d.ComparisonFunc));
        }
        // Applies any debug name that was set before the GL sampler existed.
        OnDebugNameChanged();
    }

    void SamplerState::OnDebugNameChanged()
    {
        // Before realization there is no GL name to label; Realize calls this again once there is
        // one.
        if (IsRealized() && m_Name)
            GetOwner().LabelGL(GL_SAMPLER, m_Name, DebugName());
    }
} // namespace D3D11Layer
