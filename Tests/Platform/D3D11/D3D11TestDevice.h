#pragma once
// Headless device for the D3D11 layer's tests: a hidden SDL window (offscreen driver under CI),
// the device, its immediate context and swap chain, the test stage pair with its input layout,
// and helpers to draw quads, read render targets back and save them as PNG.
#include "Platform/D3D11/D3D11.h"
#include "Platform/D3D11/TestStageData.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace D3D11Test
{
    // Owns one reference.
    template <class T> class Com
    {
    public:
        Com() = default;
        explicit Com(T* p) : m_Ptr(p) {}
        Com(Com&& other) noexcept : m_Ptr(std::exchange(other.m_Ptr, nullptr)) {}
        Com(const Com&) = delete;
        Com& operator=(const Com&) = delete;
        ~Com() { Reset(); }
        void Reset()
        {
            if (m_Ptr)
                std::exchange(m_Ptr, nullptr)->Release();
        }
        T** Out()
        {
            Reset();
            return &m_Ptr;
        }
        void** OutVoid() { return reinterpret_cast<void**>(Out()); }
        T* Get() const { return m_Ptr; }
        T* operator->() const { return m_Ptr; }
        explicit operator bool() const { return m_Ptr != nullptr; }

    private:
        T* m_Ptr = nullptr;
    };

    using Pixels = std::vector<std::array<float, 4>>;

    float HalfToFloat(std::uint16_t h);

    class DeviceTest : public ::testing::Test
    {
    protected:
        static constexpr UINT k_Width = 64;
        static constexpr UINT k_Height = 64;

        void SetUp() override;
        void TearDown() override;
        // Creates device, context and swap chain with the given flags; false on failure.
        HRESULT CreateDevice(UINT flags);

        // A render target of the given format with its view.
        void MakeTarget(DXGI_FORMAT format, UINT width, UINT height, Com<ID3D11Texture2D>& texture,
                        Com<ID3D11RenderTargetView>& view);
        // MakeTarget, cleared to the colour when one is given, then BindPipeline onto it without depth.
        void MakeBoundTarget(DXGI_FORMAT format, UINT width, UINT height, Com<ID3D11Texture2D>& texture,
                             Com<ID3D11RenderTargetView>& view, const float* clearColor = nullptr);
        // Binds the test stages, layout, states of cull none, viewport of the target size.
        void BindPipeline(ID3D11RenderTargetView* target, ID3D11DepthStencilView* depth, UINT width, UINT height);
        void SetVertexParams(const VertexParams& params);
        void SetPixelParams(const PixelParams& params);
        // Fills the quad buffer with the vertices (six at most) and draws them.
        void DrawVertices(const Vertex* vertices, UINT count);
        // Draws an axis-aligned quad from (x0, y0) to (x1, y1) in clip space at depth z.
        void DrawQuad(float x0, float y0, float x1, float y1, float z, const float color[4], int flags = 1);
        // Reads a 2D texture (mip 0, slice 0) back as RGBA floats; writes a PNG when RC_TEST_OUTPUT is set.
        Pixels ReadBack(ID3D11Texture2D* texture, const char* pngName = nullptr);
        // Every stored info-queue message id (allowed by the retrieval filter) with its text.
        std::vector<std::pair<D3D11_MESSAGE_ID, std::string>> Messages();
        bool HasMessage(D3D11_MESSAGE_ID id);

        SDL_Window* m_Window = nullptr;
        Com<ID3D11Device> m_Device;
        Com<ID3D11DeviceContext> m_Context;
        Com<IDXGISwapChain> m_SwapChain;
        Com<ID3D11InfoQueue> m_Queue;
        Com<ID3D11VertexShader> m_VS;
        Com<ID3D11PixelShader> m_PS;
        Com<ID3D11InputLayout> m_Layout;
        Com<ID3D11Buffer> m_QuadBuffer;
        Com<ID3D11Buffer> m_VSParams;
        Com<ID3D11Buffer> m_PSParams;
        Com<ID3D11RasterizerState> m_NoCull;
        Com<ID3D11SamplerState> m_PointSampler;
        Com<ID3D11ShaderResourceView> m_White;
    };
} // namespace D3D11Test
