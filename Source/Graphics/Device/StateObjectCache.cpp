/*
 * Implements the lookup-then-create path of the state-object caches. Each FindOrCreate for blend,
 * depth-stencil, rasterizer and sampler state first searches its container. Only on a miss does it
 * start a ScopeTimer with a one-millisecond threshold, build the Direct3D description, call the
 * device and adopt the returned reference with Attach. It then sets a debug name, stores the
 * object and returns a new reference. Constant buffers follow a different path: every call is
 * timed, and a slot's buffer is replaced only when the requested size exceeds its recorded
 * capacity.
 */
#include "Graphics/Device/StateObjectCache.h"

#include "Utility/ScopeTimer.h"

#include <stdexcept>

namespace Graphics
{
    namespace
    {
        // One millisecond expressed in nanoseconds, the same unit as the pump threshold in the
        // window code.
        constexpr std::int64_t OneMillisecond = 1'000'000;

        void StartTimer(Utility::ScopeTimer& timer) { timer.threshold = OneMillisecond; }

        // Joins the text of every blend mode with '/' after a fixed prefix. The result is both the
        // timer name and the debug name of the created blend state.
        std::string BlendStateName(const BlendModes& modes)
        {
            std::string name = "StateManager::FindOrCreateBlendState(): ";
            for (std::size_t i = 0; i < modes.size(); ++i)
            {
                if (i)
                    name += '/';
                name += EnumText(BlendMode(modes[i]));
            }
            return name;
        }
    } // namespace

    StateObjectCache::StateObjectCache(ID3D11Device* device) : m_Device(device) {}

    UnknownPtr<ID3D11BlendState> StateObjectCache::FindOrCreateBlendState(const D3D11_BLEND_DESC& desc,
                                                                          const BlendModes& modes)
    {
        // The lookup hashes and compares the full D3D11_BLEND_DESC, so different mode lists that
        // build the same description share one object.
        if (auto found = m_BlendStates.find(desc); found != m_BlendStates.end())
            return found->second;
        const std::string name = BlendStateName(modes);
        Utility::ScopeTimer timer(name);
        StartTimer(timer);
        ID3D11BlendState* created = nullptr;
        // A missing device and a refused creation both return null before anything is stored.
        if (!m_Device || FAILED(m_Device->CreateBlendState(&desc, &created)))
            return {};
        auto state = UnknownPtr<ID3D11BlendState>::Attach(created);
        state.SetDebugName(name);
        m_BlendStates.emplace(desc, state);
        return state;
    }

    UnknownPtr<ID3D11DepthStencilState> StateObjectCache::FindOrCreateDepthStencilState(const DepthStencilDesc& desc)
    {
        if (auto found = m_DepthStencilStates.find(desc); found != m_DepthStencilStates.end())
            return found->second;
        static constexpr const char* name = "StateManager::FindOrCreateDepthStencilState";
        Utility::ScopeTimer timer(name);
        StartTimer(timer);
        const D3D11_DEPTH_STENCIL_DESC built = BuildDepthStencilDesc(desc);
        ID3D11DepthStencilState* created = nullptr;
        if (!m_Device || FAILED(m_Device->CreateDepthStencilState(&built, &created)))
            return {};
        auto state = UnknownPtr<ID3D11DepthStencilState>::Attach(created);
        state.SetDebugName(name);
        // Only reached after the find above failed, so the assignment adds a new key.
        m_DepthStencilStates.insert_or_assign(desc, state);
        return state;
    }

    UnknownPtr<ID3D11RasterizerState> StateObjectCache::FindOrCreateRasterizerState(const RasterizerDesc& desc)
    {
        if (auto found = m_RasterizerStates.find(desc); found != m_RasterizerStates.end())
            return found->second;
        static constexpr const char* name = "StateManager::FindOrCreateRasterizerState";
        Utility::ScopeTimer timer(name);
        StartTimer(timer);
        const D3D11_RASTERIZER_DESC built = BuildRasterizerDesc(desc);
        ID3D11RasterizerState* created = nullptr;
        if (!m_Device || FAILED(m_Device->CreateRasterizerState(&built, &created)))
            return {};
        auto state = UnknownPtr<ID3D11RasterizerState>::Attach(created);
        state.SetDebugName(name);
        m_RasterizerStates.insert_or_assign(desc, state);
        return state;
    }

    UnknownPtr<ID3D11SamplerState> StateObjectCache::FindOrCreateSampler(const SamplerDesc& desc)
    {
        // A linear scan in use order. A hit swaps one place towards the front, so descriptions
        // used often drift forward over repeated calls.
        for (std::size_t i = 0; i < m_Samplers.size(); ++i)
        {
            if (!(m_Samplers[i].Desc == desc))
                continue;
            if (i == 0)
                return m_Samplers[0].Sampler;
            std::swap(m_Samplers[i], m_Samplers[i - 1]);
            // After the swap, the matching entry sits at i - 1.
            return m_Samplers[i - 1].Sampler;
        }
        static constexpr const char* name = "StateManager::FindOrCreateSampler";
        Utility::ScopeTimer timer(name);
        StartTimer(timer);
        const std::optional<D3D11_SAMPLER_DESC> built = BuildSamplerDesc(desc);
        // A description that cannot be built returns null before any eviction.
        if (!built)
            return {};
        // Trims from the back until one free place remains, so the list holds at most MaxSamplers
        // entries after the insert below.
        while (m_Samplers.size() + 1 > MaxSamplers)
            m_Samplers.pop_back();
        ID3D11SamplerState* created = nullptr;
        if (!m_Device || FAILED(m_Device->CreateSamplerState(&*built, &created)))
            return {};
        auto sampler = UnknownPtr<ID3D11SamplerState>::Attach(created);
        sampler.SetDebugName(name);
        const std::size_t n = m_Samplers.size();
        // Inserts at n - n/3. For example, 9 entries give index 6, 3 give index 2, and 0, 1 or 2
        // entries give the end.
        m_Samplers.insert(m_Samplers.begin() + std::ptrdiff_t(n - n / 3), SamplerEntry{desc, sampler});
        return sampler;
    }

    UnknownPtr<ID3D11Buffer> StateObjectCache::FindOrCreateConstantBuffer(ShaderStageType stage, std::int32_t slot,
                                                                          std::uint32_t size)
    {
        static constexpr const char* name = "StateManager::FindOrCreateConstantBuffer";
        Utility::ScopeTimer timer(name);
        StartTimer(timer);
        // A negative slot returns null before the stage is checked.
        if (slot < 0)
            return {};
        if (std::size_t(stage) >= m_ConstantBuffers.size())
            throw std::out_of_range("StateManager::FindOrCreateConstantBuffer(): shader stage out of range");
        auto& entries = m_ConstantBuffers[std::size_t(stage)];
        // Grows the stage's list to cover the slot. For example, slot 5 on an empty list creates
        // six entries, each with capacity 0.
        if (entries.size() < std::size_t(slot) + 1)
            entries.resize(std::size_t(slot) + 1);
        ConstantBufferEntry& entry = entries[std::size_t(slot)];
        if (entry.Capacity < size)
        {
            // The old buffer is released before the new one is created.
            entry.Buffer = nullptr;
            D3D11_BUFFER_DESC desc{};
            // Direct3D takes constant buffers in whole 16-byte registers only.
            const std::uint64_t width = (std::uint64_t(size) + 1024 + 15) & ~std::uint64_t(15);
            desc.ByteWidth = UINT(std::min<std::uint64_t>(width, 0xFFFFFFF0u));
            desc.Usage = D3D11_USAGE_DYNAMIC;
            desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
            desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
            ID3D11Buffer* created = nullptr;
            if (!m_Device || FAILED(m_Device->CreateBuffer(&desc, nullptr, &created)))
                return {};
            entry.Buffer = UnknownPtr<ID3D11Buffer>::Attach(created);
            entry.Buffer.SetDebugName(name);
            // The stored capacity is the clamped width actually requested, so later calls up to
            // that size reuse this buffer.
            entry.Capacity = desc.ByteWidth;
        }
        return entry.Buffer;
    }
} // namespace Graphics
