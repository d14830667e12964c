/*
 * Turns the program's depth-stencil, rasterizer, sampler and blend descriptions into Direct3D 11
 * descriptions and supplies the ordering, hashing and equality that the state caches key on. The
 * comparators order descriptions by a tuple of their fields, so two descriptions share a state
 * object exactly when those tuples match. Each Build function starts from a value-initialized
 * Direct3D description, fills the fields of disabled features with placeholders, and translates
 * enums through the Translate helpers or its own switch. Values no case handles throw, except in
 * BuildSamplerDesc, which returns nothing. Blend descriptions are hashed and compared one named
 * field at a time.
 */
#include "Graphics/Device/RenderStateDesc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <tuple>

namespace Graphics
{
    namespace
    {
        // Enums are cast to bytes so the tuple compares numeric codes; StencilRef is left out, so
        // descriptions differing only in reference map to one state object.
        auto KeyOf(const DepthStencilDesc& d)
        {
            return std::make_tuple(std::uint8_t(d.Depth), std::uint8_t(d.DepthFunc), std::uint8_t(d.StencilEnable),
                                   std::uint8_t(d.StencilFunc), std::uint8_t(d.StencilFailOp),
                                   std::uint8_t(d.DepthFailOp), std::uint8_t(d.PassOp), d.StencilReadMask,
                                   d.StencilWriteMask);
        }
        // Every rasterizer field takes part, the floats compared with <.
        auto KeyOf(const RasterizerDesc& d)
        {
            return std::make_tuple(std::uint8_t(d.Fill), std::uint8_t(d.Cull), d.Winding, d.DepthBias, d.DepthBiasClamp,
                                   d.SlopeScaledDepthBias, d.DepthClip);
        }

        // Nearest integer, halves away from zero, saturating at the 32-bit range; NaN gives 0.
        std::int64_t RoundAway(float value)
        {
            if (std::isnan(value))
                return 0;
            // Clamping in double before rounding keeps the conversion defined for huge values: 3e9
            // gives 2147483647, 2.5 gives 3 and -2.5 gives -3.
            const double clamped = std::clamp(double(value), -2147483648.0, 2147483647.0);
            return std::int64_t(std::round(clamped));
        }

        // One face from the stencil fields in Direct3D's order: fail, depth-fail, pass, then the
        // compare function.
        D3D11_DEPTH_STENCILOP_DESC StencilFace(const DepthStencilDesc& d)
        {
            return {TranslateStencilOp(d.StencilFailOp), TranslateStencilOp(d.DepthFailOp),
                    TranslateStencilOp(d.PassOp), TranslateCompareFunc(d.StencilFunc)};
        }

        constexpr D3D11_DEPTH_STENCILOP_DESC UnusedStencilFace{D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                                               D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    } // namespace

    bool DepthStencilDescLess::operator()(const DepthStencilDesc& a, const DepthStencilDesc& b) const
    {
        // Tuple < is lexicographic, so the first differing field decides the order.
        return KeyOf(a) < KeyOf(b);
    }

    bool RasterizerDescLess::operator()(const RasterizerDesc& a, const RasterizerDesc& b) const
    {
        return KeyOf(a) < KeyOf(b);
    }

    D3D11_DEPTH_STENCIL_DESC BuildDepthStencilDesc(const DepthStencilDesc& d)
    {
        // Write mask ZERO and ALWAYS are set before the switch, so NoDepth and any unnamed mode
        // leave DepthEnable FALSE with these values.
        D3D11_DEPTH_STENCIL_DESC out{};
        out.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
        out.DepthFunc = D3D11_COMPARISON_ALWAYS;
        switch (d.Depth)
        {
        case DepthMode::TestOnly:
            out.DepthEnable = TRUE;
            out.DepthFunc = TranslateCompareFunc(d.DepthFunc);
            break;
        case DepthMode::TestAndWrite:
            out.DepthEnable = TRUE;
            out.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
            out.DepthFunc = TranslateCompareFunc(d.DepthFunc);
            break;
        default:
            break;
        }
        if (d.StencilEnable)
        {
            out.StencilEnable = TRUE;
            out.FrontFace = StencilFace(d);
            // Both faces get the same operations, so which side faces the camera never changes
            // stencil behaviour.
            out.BackFace = out.FrontFace;
            // min rather than a byte cast: 0x100 gives 255 where truncation would give 0, and the
            // default 0xFFFFFFFF gives 255.
            out.StencilReadMask = UINT8(std::min<std::uint32_t>(d.StencilReadMask, 255));
            out.StencilWriteMask = UINT8(std::min<std::uint32_t>(d.StencilWriteMask, 255));
        }
        else
        {
            out.FrontFace = UnusedStencilFace;
            out.BackFace = UnusedStencilFace;
        }
        return out;
    }

    D3D11_RASTERIZER_DESC BuildRasterizerDesc(const RasterizerDesc& d)
    {
        D3D11_RASTERIZER_DESC out{};
        // Switched on the raw byte so code 0, which has no DrawMode name, can share the wireframe
        // case with Edges; any other value throws.
        switch (std::uint8_t(d.Fill))
        {
        case 0:
        case std::uint8_t(DrawMode::Edges):
            out.FillMode = D3D11_FILL_WIREFRAME;
            break;
        case std::uint8_t(DrawMode::Solid):
            out.FillMode = D3D11_FILL_SOLID;
            break;
        default:
            throw std::runtime_error("Invalid DrawMode value");
        }
        switch (d.Cull)
        {
        case CullMode::NoCull:
            out.CullMode = D3D11_CULL_NONE;
            break;
        case CullMode::CullFront:
            out.CullMode = D3D11_CULL_FRONT;
            break;
        case CullMode::CullBack:
            out.CullMode = D3D11_CULL_BACK;
            break;
        default:
            throw std::runtime_error("Invalid CullMode value");
        }
        // Only exactly 1 means counter-clockwise; Winding 2, for example, builds clockwise front
        // faces.
        out.FrontCounterClockwise = d.Winding == 1;
        // DepthBias 1.5 becomes 2 and -0.5 becomes -1.
        out.DepthBias = INT(RoundAway(d.DepthBias));
        out.DepthBiasClamp = d.DepthBiasClamp;
        out.SlopeScaledDepthBias = d.SlopeScaledDepthBias;
        out.DepthClipEnable = d.DepthClip;
        return out;
    }

    std::optional<D3D11_SAMPLER_DESC> BuildSamplerDesc(const SamplerDesc& d)
    {
        D3D11_SAMPLER_DESC out{};
        // Any filter other than Nearest, not only Linear, counts as linear minification and
        // magnification.
        const bool linear = d.Filter != ImageFilter::Nearest;
        // Disabled mip filtering selects point mips just as Nearest does; any other mip filter
        // returns nothing.
        switch (d.MipFilter)
        {
        case MipLevelFilter::Disabled:
        case MipLevelFilter::Nearest:
            out.Filter = linear ? D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT : D3D11_FILTER_MIN_MAG_MIP_POINT;
            break;
        case MipLevelFilter::Linear:
            out.Filter = linear ? D3D11_FILTER_MIN_MAG_MIP_LINEAR : D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR;
            break;
        default:
            return std::nullopt;
        }
        // A positive anisotropy replaces the filter chosen above; e.g. 4.4 selects anisotropic
        // filtering with MaxAnisotropy 4, and 20 gives 16.
        if (d.Anisotropy > 0.0f)
            out.Filter = D3D11_FILTER_ANISOTROPIC;
        out.AddressU = TranslateClampMode(d.ClampS);
        out.AddressV = TranslateClampMode(d.ClampT);
        out.AddressW = TranslateClampMode(d.ClampR);
        out.MipLODBias = std::clamp(d.LODBias, -16.0f, 15.99f);
        // The limit applies to the rounded value taken as unsigned, so a negative one becomes 16.
        out.MaxAnisotropy = std::min<UINT>(UINT(std::int32_t(RoundAway(d.Anisotropy))), 16u);
        // No comparison filter is ever chosen, so this compare function is a placeholder.
        out.ComparisonFunc = D3D11_COMPARISON_NEVER;
        const auto border = TextureClampMode::ClampToBorderColor;
        // Without a border axis the value-initialized zeros stay.
        if (d.ClampS == border || d.ClampT == border || d.ClampR == border)
            std::copy(d.BorderColor.begin(), d.BorderColor.end(), out.BorderColor);
        out.MinLOD = d.MinLOD;
        out.MaxLOD = d.MaxLOD;
        return out;
    }

    D3D11_BLEND_DESC BuildBlendDesc(const BlendModes& modes)
    {
        D3D11_BLEND_DESC out{};
        for (std::size_t i = 0; i < modes.size(); ++i)
        {
            D3D11_RENDER_TARGET_BLEND_DESC& rt = out.RenderTarget[i];
            // Each target starts as pass-through with write mask 0, so a target left at
            // NoBlendMode writes no colour at all.
            rt = {FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
                  D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, 0};
            const std::uint8_t mode = modes[i];
            if (mode == NoBlendMode)
                continue;
            // Any set mode writes all four channels; Overwrite and AlphaTest leave blending off,
            // so they store the shader's output unchanged.
            rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
            auto factors = [&rt](D3D11_BLEND src, D3D11_BLEND dest, D3D11_BLEND srcAlpha, D3D11_BLEND destAlpha)
            {
                rt.BlendEnable = TRUE;
                rt.SrcBlend = src;
                rt.DestBlend = dest;
                rt.SrcBlendAlpha = srcAlpha;
                rt.DestBlendAlpha = destAlpha;
            };
            switch (BlendMode(mode))
            {
            case BlendMode::Overwrite:
            case BlendMode::AlphaTest:
                break;
            case BlendMode::Blend:
                factors(D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_SRC_ALPHA,
                        D3D11_BLEND_INV_SRC_ALPHA);
                break;
            case BlendMode::BlendPreMulAlpha:
                factors(D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA);
                break;
            case BlendMode::Add:
                factors(D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
                break;
            case BlendMode::AddAlpha:
                // AddAlpha keeps the destination colour (factors ZERO and ONE) and adds only
                // alpha.
                factors(D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
                break;
            case BlendMode::Multiply:
                // Colour becomes source times destination; alpha becomes source alpha times
                // itself, since both the source factor and the source value are source alpha.
                factors(D3D11_BLEND_DEST_COLOR, D3D11_BLEND_ZERO, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ZERO);
                break;
            case BlendMode::AddColor:
                // AddColor adds the colours while the alpha factors ZERO and ONE keep the
                // destination alpha.
                factors(D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE);
                break;
            default:
                throw std::logic_error("Invalid BlendFunc from material");
            }
        }
        // Independent blending is turned on when any target with a set mode differs from target
        // 0's mode: {Blend, 255, Add, 255, ...} turns it on because of target 2, {Add, Add, 255,
        // ...} does not.
        for (std::size_t i = 1; i < modes.size(); ++i)
            if (modes[i] != NoBlendMode && modes[i] != modes[0])
                out.IndependentBlendEnable = TRUE;
        return out;
    }

    namespace
    {
        // Hashes the field's own bytes one by one, so padding between fields never enters the
        // hash.
        template <typename T> std::uint64_t FieldHash(const T& field)
        {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &field, sizeof(T));
            std::uint64_t hash = 0xcbf29ce484222325ull;
            for (unsigned char byte : bytes)
            {
                hash ^= byte;
                hash *= 0x100000001b3ull;
            }
            return hash;
        }

        void Combine(std::uint64_t& seed, std::uint64_t value)
        {
            // Mixes in shifts of the seed itself, so the order in which fields are combined
            // changes the result.
            seed ^= value + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
        }

        std::uint64_t TargetHash(const D3D11_RENDER_TARGET_BLEND_DESC& rt)
        {
            std::uint64_t seed = 0;
            Combine(seed, FieldHash(rt.BlendEnable));
            Combine(seed, FieldHash(rt.SrcBlend));
            Combine(seed, FieldHash(rt.DestBlend));
            Combine(seed, FieldHash(rt.BlendOp));
            Combine(seed, FieldHash(rt.SrcBlendAlpha));
            Combine(seed, FieldHash(rt.DestBlendAlpha));
            Combine(seed, FieldHash(rt.BlendOpAlpha));
            Combine(seed, FieldHash(rt.RenderTargetWriteMask));
            return seed;
        }
    } // namespace

    std::uint64_t BlendDescHash(const D3D11_BLEND_DESC& desc)
    {
        std::uint64_t seed = 0;
        Combine(seed, FieldHash(desc.AlphaToCoverageEnable));
        Combine(seed, FieldHash(desc.IndependentBlendEnable));
        // All eight targets are folded in, unused ones included.
        for (const auto& rt : desc.RenderTarget)
            Combine(seed, TargetHash(rt));
        return seed;
    }

    bool BlendDescEqual(const D3D11_BLEND_DESC& a, const D3D11_BLEND_DESC& b)
    {
        // Compared by named field rather than by memory, so the padding after each target's
        // one-byte write mask never matters.
        if (a.AlphaToCoverageEnable != b.AlphaToCoverageEnable || a.IndependentBlendEnable != b.IndependentBlendEnable)
            return false;
        for (std::size_t i = 0; i < 8; ++i)
        {
            const auto& x = a.RenderTarget[i];
            const auto& y = b.RenderTarget[i];
            if (bool(x.BlendEnable) != bool(y.BlendEnable) || x.SrcBlend != y.SrcBlend || x.DestBlend != y.DestBlend ||
                x.BlendOp != y.BlendOp || x.SrcBlendAlpha != y.SrcBlendAlpha || x.DestBlendAlpha != y.DestBlendAlpha ||
                x.BlendOpAlpha != y.BlendOpAlpha || x.RenderTargetWriteMask != y.RenderTargetWriteMask)
                return false;
        }
        return true;
    }
} // namespace Graphics
