#pragma once
// The render-state cache's own descriptions of depth-stencil, rasterizer and sampler state, the
// blend description made from one BlendMode per render target, and how each becomes a Direct3D
// 11 description. Filled by the renderer and by material binding; turned into state objects
// (once per distinct description) by the StateManager's caches.
//
// Fields of a disabled feature get valid placeholders rather than zeros: no depth compares
// ALWAYS, a disabled stencil KEEPs and compares ALWAYS, samplers compare NEVER, and a blend
// that is off reads ONE, ZERO, ADD. The resulting state behaves as if the fields were unused.
#include "Graphics/Device/RenderStateEnums.h"
#include "Platform/D3D11/D3D11.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Graphics
{
    enum class DepthMode : std::uint8_t
    {
        NoDepth = 0,      // no depth test, no depth write
        TestOnly = 1,     // depth test without writing
        TestAndWrite = 2, // depth test and depth write
    };

    enum class CullMode : std::uint8_t
    {
        NoCull = 0,
        CullFront = 1,
        CullBack = 2,
    };

    struct DepthStencilDesc
    {
        DepthMode Depth = DepthMode::NoDepth;
        CompareFunc DepthFunc = CompareFunc::Less;
        bool StencilEnable = false;
        CompareFunc StencilFunc = CompareFunc::Never; // front and back faces alike
        StencilOp StencilFailOp = StencilOp::Keep;
        StencilOp DepthFailOp = StencilOp::Keep; // stencil passes, depth fails
        StencilOp PassOp = StencilOp::Keep;
        std::uint32_t StencilReadMask = 0xFFFFFFFFu;  // used as at most 255
        std::uint32_t StencilWriteMask = 0xFFFFFFFFu; // used as at most 255
        std::uint32_t StencilRef = 0;                 // passed when bound; not part of the state object

        // Every field, the reference included.
        friend bool operator==(const DepthStencilDesc&, const DepthStencilDesc&) = default;
    };

    // The cache key order: every field but the stencil reference.
    struct DepthStencilDescLess
    {
        bool operator()(const DepthStencilDesc& a, const DepthStencilDesc& b) const;
    };

    struct RasterizerDesc
    {
        DrawMode Fill = DrawMode::Solid; // Edges (and the unnamed 0): wireframe
        CullMode Cull = CullMode::NoCull;
        std::uint8_t Winding = 0; // 1: front faces are counter-clockwise; anything else: clockwise
        float DepthBias = 0.0f;   // rounded to the nearest integer when built
        float DepthBiasClamp = 0.0f;
        float SlopeScaledDepthBias = 0.0f;
        bool DepthClip = false;

        // Floats by ordered equality (a NaN never matches).
        friend bool operator==(const RasterizerDesc&, const RasterizerDesc&) = default;
    };

    struct RasterizerDescLess
    {
        bool operator()(const RasterizerDesc& a, const RasterizerDesc& b) const;
    };

    struct SamplerDesc
    {
        ImageFilter Filter = ImageFilter::Linear;
        MipLevelFilter MipFilter = MipLevelFilter::Linear;
        TextureClampMode ClampS = TextureClampMode::Repeat;
        TextureClampMode ClampT = TextureClampMode::Repeat;
        TextureClampMode ClampR = TextureClampMode::Repeat;
        float Anisotropy = 0.0f; // above 0 selects anisotropic filtering
        float MinLOD = 0.0f;
        float MaxLOD = D3D11_FLOAT32_MAX;
        float LODBias = 0.0f;                         // clamped to -16 .. 15.99 when built
        std::array<float, 4> BorderColor{0, 0, 0, 0}; // only with ClampToBorderColor

        friend bool operator==(const SamplerDesc&, const SamplerDesc&) = default;
    };

    // One BlendMode byte per render target; 255: no mode set (nothing is written to that target).
    using BlendModes = std::array<std::uint8_t, 8>;
    constexpr std::uint8_t NoBlendMode = 255;

    // Throws std::runtime_error "Invalid CompareFunc value" / "Invalid StencilOp value".
    D3D11_DEPTH_STENCIL_DESC BuildDepthStencilDesc(const DepthStencilDesc& desc);
    // Throws std::runtime_error "Invalid DrawMode value" / "Invalid CullMode value".
    D3D11_RASTERIZER_DESC BuildRasterizerDesc(const RasterizerDesc& desc);
    // Nothing for a mip filter above Linear.
    std::optional<D3D11_SAMPLER_DESC> BuildSamplerDesc(const SamplerDesc& desc);
    // Throws std::logic_error "Invalid BlendFunc from material" for a mode above 7 (but 255).
    D3D11_BLEND_DESC BuildBlendDesc(const BlendModes& modes);

    // FNV-1a field hashes folded with the 0x9e3779b9 combine: description flags first, then each
    // target's fields in declaration order.
    std::uint64_t BlendDescHash(const D3D11_BLEND_DESC& desc);
    // Every field; BlendEnable as true or false.
    bool BlendDescEqual(const D3D11_BLEND_DESC& a, const D3D11_BLEND_DESC& b);
} // namespace Graphics
