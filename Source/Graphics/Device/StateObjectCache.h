#pragma once
// The state-object caches of the render-state cache: blend, depth-stencil, rasterizer and
// sampler states and the per-stage, per-slot constant buffers. Each distinct description is
// created once on the device and then reused until the cache is destroyed; only the sampler list
// drops entries (it keeps at most 3072, in order of use: a hit climbs one place towards the
// front, a new entry starts at two thirds of the list, eviction takes the last).
//
// Owned by the StateManager; main (rendering) thread only. Every Find returns a new reference,
// or null when the device refused the object (nothing is cached then).
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Device/RenderStateDesc.h"
#include "Graphics/Device/UnknownPtr.h"

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Graphics
{
    class StateObjectCache
    {
    public:
        static constexpr std::size_t MaxSamplers = 3072;

        struct SamplerEntry
        {
            SamplerDesc Desc;
            UnknownPtr<ID3D11SamplerState> Sampler;
        };
        struct ConstantBufferEntry
        {
            UnknownPtr<ID3D11Buffer> Buffer;
            std::uint32_t Capacity = 0;
        };

        explicit StateObjectCache(ID3D11Device* device);

        // `modes` name the debug object; `desc` is the description built from them.
        UnknownPtr<ID3D11BlendState> FindOrCreateBlendState(const D3D11_BLEND_DESC& desc, const BlendModes& modes);
        UnknownPtr<ID3D11DepthStencilState> FindOrCreateDepthStencilState(const DepthStencilDesc& desc);
        UnknownPtr<ID3D11RasterizerState> FindOrCreateRasterizerState(const RasterizerDesc& desc);
        UnknownPtr<ID3D11SamplerState> FindOrCreateSampler(const SamplerDesc& desc);
        // A dynamic constant buffer of at least `size` bytes (created with 1024 bytes of head
        // room). Null for a negative slot or when creation failed; a stage above Pixel throws
        // std::out_of_range.
        UnknownPtr<ID3D11Buffer> FindOrCreateConstantBuffer(ShaderStageType stage, std::int32_t slot,
                                                            std::uint32_t size);

        const std::vector<SamplerEntry>& GetSamplers() const { return m_Samplers; }
        std::size_t GetBlendStateCount() const { return m_BlendStates.size(); }
        std::size_t GetDepthStencilStateCount() const { return m_DepthStencilStates.size(); }
        std::size_t GetRasterizerStateCount() const { return m_RasterizerStates.size(); }

    private:
        struct BlendHash
        {
            std::size_t operator()(const D3D11_BLEND_DESC& d) const { return std::size_t(BlendDescHash(d)); }
        };
        struct BlendEqual
        {
            bool operator()(const D3D11_BLEND_DESC& a, const D3D11_BLEND_DESC& b) const { return BlendDescEqual(a, b); }
        };

        UnknownPtr<ID3D11Device> m_Device;
        std::unordered_map<D3D11_BLEND_DESC, UnknownPtr<ID3D11BlendState>, BlendHash, BlendEqual> m_BlendStates;
        std::map<DepthStencilDesc, UnknownPtr<ID3D11DepthStencilState>, DepthStencilDescLess> m_DepthStencilStates;
        std::map<RasterizerDesc, UnknownPtr<ID3D11RasterizerState>, RasterizerDescLess> m_RasterizerStates;
        std::vector<SamplerEntry> m_Samplers;
        std::array<std::vector<ConstantBufferEntry>, 3> m_ConstantBuffers;
    };
} // namespace Graphics
