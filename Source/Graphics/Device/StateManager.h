/*
 * Declares StateManager, which implements IStateAPI over one Direct3D 11 immediate context.
 * BoundState nests one StageState for each of three shader stages. Blend, depth-stencil,
 * rasterizer, sampler and constant-buffer objects are obtained from the StateObjectCache member.
 * Counters go to a FrameStats supplied through SetStats, or to a private one when none is set.
 * MakeViewport turns the two corners passed to SetViewport into a D3D11_VIEWPORT.
 */
#pragma once
// StateManager: the render-state cache, the only implementation of IStateAPI (see there for the
// contract). Holds the immediate context, the mirror of the bound state, the state-object caches
// and the default values buffer (16 zero bytes and every vertex attribute's default value, bound
// on input slot 1 each frame) from which input layouts read the attributes a mesh lacks.
#include "Graphics/Device/FrameStats.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Device/StateObjectCache.h"

#include <array>
#include <limits>
#include <optional>

namespace Graphics
{
    class StateManager final : public IStateAPI
    {
    public:
        // The bindings of one shader stage. An empty optional in a sampler slot is the unknown
        // value for that slot.
        struct StageState
        {
            UnknownPtr<ID3D11DeviceChild> Shader;
            std::array<std::optional<SamplerDesc>, SamplerSlots> Samplers;
            std::array<UnknownPtr<ID3D11Buffer>, ConstantBufferSlots> ConstantBuffers;
            std::array<UnknownPtr<ID3D11ShaderResourceView>, TextureSlots> Textures;
        };

        // The mirror of what is bound; every field starts at its "unknown" value.
        struct BoundState
        {
            UnknownPtr<ID3D11InputLayout> InputLayout;
            UnknownPtr<ID3D11Buffer> VertexBuffer;
            // The all-ones stride and offsets, and 255 for the one-byte IndexFormat and Topology,
            // are the unknown markers meant by the comment above.
            std::uint32_t VertexStride = 0xFFFFFFFFu;
            std::uint32_t VertexOffset = 0xFFFFFFFFu;
            UnknownPtr<ID3D11Buffer> IndexBuffer;
            std::uint8_t IndexFormat = 255;
            std::uint32_t IndexOffset = 0xFFFFFFFFu;
            std::uint8_t Topology = 255;
            // Eight entries, all NoBlendMode. BlendDirty starts set alongside them.
            BlendModes Blend{NoBlendMode, NoBlendMode, NoBlendMode, NoBlendMode,
                             NoBlendMode, NoBlendMode, NoBlendMode, NoBlendMode};
            bool BlendDirty = true;
            std::array<UnknownPtr<ID3D11RenderTargetView>, MaxRenderTargets> RenderTargets;
            UnknownPtr<ID3D11DepthStencilView> DepthStencilView;
            std::optional<DepthStencilDesc> DepthStencil;
            std::optional<RasterizerDesc> Rasterizer;
            // Three stages, matching the three per-stage constant-buffer lists that
            // StateObjectCache keeps.
            std::array<StageState, 3> Stages;
            // NaN: the first SetViewport after a reset never looks unchanged.
            glm::vec2 ViewportFirst{std::numeric_limits<float>::quiet_NaN()};
            glm::vec2 ViewportSecond{std::numeric_limits<float>::quiet_NaN()};
            float ViewportMinDepth = std::numeric_limits<float>::quiet_NaN();
            float ViewportMaxDepth = std::numeric_limits<float>::quiet_NaN();
        };

        // Takes a reference to both for its lifetime and builds the default values buffer.
        StateManager(ID3D11Device* device, ID3D11DeviceContext* context);
        ~StateManager() override;

        void BeginFrame() override;
        void SetStats(FrameStats* stats) override;
        void SetBlendMode(BlendMode mode, std::uint8_t renderTarget) override;
        void SetDepthStencilState(const DepthStencilDesc& desc) override;
        DepthStencilDesc GetDepthStencilState() const override;
        void SetRasterizerState(const RasterizerDesc& desc) override;
        RasterizerDesc GetRasterizerState() const override;
        void SetPrimitiveTopology(PrimitiveType topology) override;
        void SetConstantBufferData(ShaderStageType stage, std::int32_t slot, const void* bytes,
                                   std::uint32_t count) override;
        bool SetTexture(ShaderStageType stage, std::int32_t slot,
                        const UnknownPtr<ID3D11ShaderResourceView>& view) override;
        void SetSampler(ShaderStageType stage, std::int32_t slot, const SamplerDesc& desc) override;
        void SetShader(ShaderStageType stage, const UnknownPtr<ID3D11DeviceChild>& shader) override;
        void SetInputLayout(const UnknownPtr<ID3D11InputLayout>& layout) override;
        UnknownPtr<ID3D11InputLayout> GetInputLayout() const override;
        void SetVertexBuffer(const UnknownPtr<ID3D11Buffer>& buffer, std::uint32_t stride,
                             std::uint32_t offset) override;
        bool UpdateBufferData(UnknownPtr<ID3D11Buffer>& buffer, const void* bytes, std::uint64_t count) override;
        bool UpdateTexture(const UnknownPtr<ID3D11Resource>& texture, TextureBuffer& pixels) override;
        void SetIndexBuffer(const UnknownPtr<ID3D11Buffer>& buffer, IndexFormat format, std::uint32_t offset) override;
        UnknownPtr<ID3D11RenderTargetView> GetRenderTargets(UnknownPtr<ID3D11DepthStencilView>* depth) override;
        void SetRenderTargets(const UnknownPtr<ID3D11RenderTargetView>* first,
                              const UnknownPtr<ID3D11RenderTargetView>* end,
                              const UnknownPtr<ID3D11DepthStencilView>& depth) override;
        void ClearDepthStencil(const UnknownPtr<ID3D11DepthStencilView>& view, const float* depth,
                               const std::uint32_t* stencil) override;
        void ClearRenderTarget(const UnknownPtr<ID3D11RenderTargetView>& view, const glm::vec4& color) override;
        void SetViewport(glm::vec2 first, glm::vec2 second, float minDepth, float maxDepth) override;
        void CommitBlendState() override;
        void GenerateMips(const UnknownPtr<ID3D11ShaderResourceView>& view) override;

        // The Direct3D viewport of two corners (lower-left, upper-right; y grows downward).
        static D3D11_VIEWPORT MakeViewport(glm::vec2 first, glm::vec2 second, float minDepth, float maxDepth)
        {
            // The Y of the upper-right corner becomes TopLeftY, and the height is the difference
            // of the two Y values. For example, first (10,500) and second (410,100) give TopLeftX
            // 10, TopLeftY 100, width 400 and height 400.
            return {first.x, second.y, second.x - first.x, first.y - second.y, minDepth, maxDepth};
        }

        // For tests and diagnostics.
        const BoundState& GetBoundState() const { return m_Bound; }
        const StateObjectCache& GetCaches() const { return m_Caches; }
        const UnknownPtr<ID3D11Buffer>& GetDefaultValuesBuffer() const { return m_DefaultValuesBuffer; }

    private:
        void CreateDefaultValuesBuffer();
        // Always yields a usable FrameStats. It uses the caller's object once SetStats has given a
        // non-null one, and m_PrivateStats otherwise, so callers never test for null.
        FrameStats& Stats() { return m_Stats ? *m_Stats : m_PrivateStats; }
        StageState& Stage(ShaderStageType stage, const char* operation);

        // Holds one reference to the context. The only device reference among these members is the
        // one that m_Caches keeps through its own UnknownPtr.
        UnknownPtr<ID3D11DeviceContext> m_Context;
        BoundState m_Bound;
        UnknownPtr<ID3D11Buffer> m_DefaultValuesBuffer;
        std::uint32_t m_DefaultValuesSize = 0;
        StateObjectCache m_Caches;
        // Not owned. It stays null until SetStats is called, and while it is null, Stats() counts
        // into m_PrivateStats.
        FrameStats* m_Stats = nullptr;
        FrameStats m_PrivateStats;
    };
} // namespace Graphics
