/*
 * Stands in for the graphics state API so tests can see which shaders, constant-buffer bytes,
 * textures and samplers stage code asks for. SetShader appends to Shaders in call order. Constant
 * buffers, textures and samplers go into maps keyed by (stage as int, slot), where a later call
 * for the same key replaces the earlier value. Calls with a negative slot record nothing.
 * ConstantBuffer<T> turns recorded bytes back into a struct; every other override does nothing,
 * its getters return default-constructed values and its update calls report success.
 */
#pragma once
// A state cache that records what stage logic asks of it (shaders, constant-buffer bytes,
// textures, samplers) instead of binding anything, for tests of shader binding.
#include "Graphics/Device/IStateAPI.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace TestSupport
{
    class RecordingState final : public Graphics::IStateAPI
    {
    public:
        struct ShaderCall
        {
            Graphics::ShaderStageType Stage;
            // The pointer Get() returned at the call, kept as is so tests can compare it with the
            // shader they expect.
            ID3D11DeviceChild* Shader;
        };

        // Every SetShader call appends, null shaders and repeats included, so the order of binds
        // is kept.
        std::vector<ShaderCall> Shaders;
        // Last bytes uploaded per (stage, slot).
        std::map<std::pair<int, int>, std::vector<unsigned char>> ConstantBuffers;
        // A null view is recorded as nullptr at its slot, not erased.
        std::map<std::pair<int, int>, ID3D11ShaderResourceView*> Textures;
        std::map<std::pair<int, int>, Graphics::SamplerDesc> Samplers;

        // Gives a value-initialized T unless bytes were uploaded for (stage, slot) and their count
        // equals sizeof(T); a 16-byte upload read as a 12-byte struct gives all zeros rather than
        // a partial copy. T must be trivially copyable for the memcpy.
        template <class T> T ConstantBuffer(Graphics::ShaderStageType stage, int slot = 0) const
        {
            T value{};
            const auto it = ConstantBuffers.find({int(stage), slot});
            if (it != ConstantBuffers.end() && it->second.size() == sizeof(T))
                std::memcpy(&value, it->second.data(), sizeof(T));
            return value;
        }

        void BeginFrame() override {}
        void SetStats(Graphics::FrameStats*) override {}
        void SetBlendMode(Graphics::BlendMode, std::uint8_t) override {}
        void SetDepthStencilState(const Graphics::DepthStencilDesc&) override {}
        Graphics::DepthStencilDesc GetDepthStencilState() const override { return {}; }
        void SetRasterizerState(const Graphics::RasterizerDesc&) override {}
        Graphics::RasterizerDesc GetRasterizerState() const override { return {}; }
        void SetPrimitiveTopology(Graphics::PrimitiveType) override {}
        void SetConstantBufferData(Graphics::ShaderStageType stage, std::int32_t slot, const void* bytes,
                                   std::uint32_t count) override
        {
            if (slot < 0)
                return;
            const auto* b = static_cast<const unsigned char*>(bytes);
            // count bytes are copied from bytes, replacing whatever that (stage, slot) held
            // before.
            ConstantBuffers[{int(stage), slot}].assign(b, b + count);
        }
        bool SetTexture(Graphics::ShaderStageType stage, std::int32_t slot,
                        const Graphics::UnknownPtr<ID3D11ShaderResourceView>& view) override
        {
            // Returns false only for a negative slot, leaving the map untouched.
            if (slot < 0)
                return false;
            Textures[{int(stage), slot}] = view.Get();
            return true;
        }
        void SetSampler(Graphics::ShaderStageType stage, std::int32_t slot, const Graphics::SamplerDesc& desc) override
        {
            if (slot >= 0)
                Samplers[{int(stage), slot}] = desc;
        }
        void SetShader(Graphics::ShaderStageType stage, const Graphics::UnknownPtr<ID3D11DeviceChild>& shader) override
        {
            Shaders.push_back({stage, shader.Get()});
        }
        void SetInputLayout(const Graphics::UnknownPtr<ID3D11InputLayout>&) override {}
        Graphics::UnknownPtr<ID3D11InputLayout> GetInputLayout() const override { return {}; }
        void SetVertexBuffer(const Graphics::UnknownPtr<ID3D11Buffer>&, std::uint32_t, std::uint32_t) override {}
        bool UpdateBufferData(Graphics::UnknownPtr<ID3D11Buffer>&, const void*, std::uint64_t) override { return true; }
        bool UpdateTexture(const Graphics::UnknownPtr<ID3D11Resource>&, Graphics::TextureBuffer&) override
        {
            return true;
        }
        void SetIndexBuffer(const Graphics::UnknownPtr<ID3D11Buffer>&, Graphics::IndexFormat, std::uint32_t) override {}
        Graphics::UnknownPtr<ID3D11RenderTargetView>
        GetRenderTargets(Graphics::UnknownPtr<ID3D11DepthStencilView>*) override
        {
            return {};
        }
        void SetRenderTargets(const Graphics::UnknownPtr<ID3D11RenderTargetView>*,
                              const Graphics::UnknownPtr<ID3D11RenderTargetView>*,
                              const Graphics::UnknownPtr<ID3D11DepthStencilView>&) override
        {
        }
        void ClearDepthStencil(const Graphics::UnknownPtr<ID3D11DepthStencilView>&, const float*,
                               const std::uint32_t*) override
        {
        }
        void ClearRenderTarget(const Graphics::UnknownPtr<ID3D11RenderTargetView>&, const glm::vec4&) override {}
        void SetViewport(glm::vec2, glm::vec2, float, float) override {}
        void CommitBlendState() override {}
        void GenerateMips(const Graphics::UnknownPtr<ID3D11ShaderResourceView>&) override {}
    };
} // namespace TestSupport
