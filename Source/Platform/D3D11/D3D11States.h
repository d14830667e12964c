/*
 * Declares the Direct3D state objects. One StateOf template serves blend, depth-stencil and
 * rasterizer states, each of which is a checked copy of its description with no GL object.
 * SamplerState also owns a GL sampler, which is made lazily on the device thread. The ToGL
 * overloads turn the enumerations in these descriptions into GL values.
 */
#pragma once
// Internal to the D3D11 layer: state objects. Blend, depth-stencil and rasterizer states are
// validated descriptions the immediate context applies; a sampler state owns a GL sampler.
#include "Platform/D3D11/D3D11Device.h"

namespace D3D11Layer
{
    // Interface is the COM interface the object exposes and DescT is the description it keeps; the
    // three aliases below are the instantiations made in the .cpp.
    template <class Interface, class DescT> class StateOf final : public ChildImpl<Interface>
    {
    public:
        static HRESULT Create(Device& device, const DescT* desc, StateOf** out);
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<StateOf, Interface, ID3D11DeviceChild, IUnknown>(this, riid);
        }
        // Returns a copy of the description exactly as it was checked at creation.
        void GetDesc(DescT* desc) override { *desc = m_Desc; }
        const DescT& Desc() const { return m_Desc; }

    private:
        StateOf(Device& device, const DescT& desc);
        DescT m_Desc;
    };
    using BlendState = StateOf<ID3D11BlendState, D3D11_BLEND_DESC>;
    using DepthStencilState = StateOf<ID3D11DepthStencilState, D3D11_DEPTH_STENCIL_DESC>;
    using RasterizerState = StateOf<ID3D11RasterizerState, D3D11_RASTERIZER_DESC>;

    class SamplerState final : public ChildImpl<ID3D11SamplerState>, public GLBacked
    {
    public:
        static HRESULT Create(Device& device, const D3D11_SAMPLER_DESC* desc, SamplerState** out);
        ~SamplerState() override;
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<SamplerState, ID3D11SamplerState, ID3D11DeviceChild, IUnknown>(this, riid);
        }
        void GetDesc(D3D11_SAMPLER_DESC* desc) override { *desc = m_Desc; }
        // Device thread.
        GLuint GLName()
        {
            // Realizes the sampler on first use if that has not happened yet, so callers get the
            // name made by Realize instead of the initial 0.
            EnsureRealized();
            return m_Name;
        }

    protected:
        void Realize() override;
        void OnDebugNameChanged() override;

    private:
        SamplerState(Device& device, const D3D11_SAMPLER_DESC& desc);
        D3D11_SAMPLER_DESC m_Desc;
        GLuint m_Name = 0;
    };

    // Direct3D enumerations as GL values.
    GLenum ToGL(D3D11_BLEND blend);
    GLenum ToGL(D3D11_BLEND_OP op);
    GLenum ToGL(D3D11_COMPARISON_FUNC func);
    GLenum ToGL(D3D11_STENCIL_OP op);
} // namespace D3D11Layer
