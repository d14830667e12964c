// Frame rate of the D3D11 layer: 10,000 textured, alpha-blended quads per frame into a 1600x900
// RGBA16F back buffer, presented each frame. Batch 1 is how the renderer submits (one draw per
// object, its constant buffer mapped with WRITE_DISCARD before each draw); larger batches show what
// the layer costs per draw. Runs headless (SDL offscreen driver, Mesa).
//
// Counters: FPS (frames per second); layer_allocs_per_frame: C++ heap allocations made inside the
// state-setting and Map/Unmap calls of a frame (must be 0); the draws, clears and Present call into
// the GL driver, whose own (LLVM) allocations would blur the count, so they are left out of it.
#include "BenchShaders.h"
#include "Platform/D3D11/D3D11.h"
#include "Platform/D3D11/EmbeddedShader.h"
#include "Platform/D3D11/TestStageData.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{
    // Counts every call of the replaced operator new, from any thread. The frame loop reads it
    // before and after a batch's state and Map/Unmap calls and adds the difference, so allocations
    // made elsewhere, such as during set-up or in Draw, do not reach the reported figure.
    std::atomic<std::uint64_t> g_Allocations{0};
}

// Counting replacements of the global allocation functions (malloc/free underneath, as the
// defaults do).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    // The count goes up before malloc is tried, so a request that ends in bad_alloc is counted as
    // well.
    ++g_Allocations;
    // A zero-byte request is raised to one byte, so a null result from malloc can only mean the
    // memory ran out, and new then throws instead of returning null.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both deletes hand the pointer back to free, to match the malloc in operator new; frees are not
// counted, since only allocations are reported.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace
{
    using D3D11Test::PixelParams;
    using D3D11Test::Vertex;
    using D3D11Test::VertexParams;
    constexpr UINT k_Width = 1600, k_Height = 900, k_Quads = 10000;

    // Releases the held interface when it goes out of scope. Every Com below lives in the inner
    // block, so all of them are released before SDL_DestroyWindow runs at the end.
    template <class T> struct Com
    {
        T* P = nullptr;
        ~Com()
        {
            if (P)
                P->Release();
        }
    };

    void TexturedQuads(benchmark::State& state)
    {
        // The batch is the number of quads per draw. With the registered arguments 1, 100 and
        // 10000, a frame makes 10000, 100 or 1 draw calls.
        const UINT batch = static_cast<UINT>(state.range(0));
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_Window* window =
            SDL_CreateWindow("D3D11 bench", 0, 0, k_Width, k_Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // A missing window skips the run with SDL's own message, before any device is made.
        if (!window)
        {
            state.SkipWithError(SDL_GetError());
            return;
        }
        {
            DXGI_SWAP_CHAIN_DESC sc{};
            sc.BufferDesc = {k_Width,
                             k_Height,
                             {0, 0},
                             DXGI_FORMAT_R16G16B16A16_FLOAT,
                             DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                             DXGI_MODE_SCALING_UNSPECIFIED};
            sc.SampleDesc = {1, 0};
            sc.BufferUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT;
            sc.BufferCount = 2;
            sc.OutputWindow = window;
            sc.Windowed = TRUE;
            Com<IDXGISwapChain> chain;
            Com<ID3D11Device> device;
            Com<ID3D11DeviceContext> context;
            // On failure, whatever pointers were already set are released by their Com
            // destructors, and the window is destroyed here because the skip returns early.
            if (D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                              D3D11_SDK_VERSION, &sc, &chain.P, &device.P, nullptr, &context.P) != S_OK)
            {
                state.SkipWithError("device creation failed");
                SDL_DestroyWindow(window);
                return;
            }
            ID3D11Device* d = device.P;
            ID3D11DeviceContext* c = context.P;
            Com<ID3D11Texture2D> backBuffer;
            chain.P->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer.P));
            Com<ID3D11RenderTargetView> rtv;
            d->CreateRenderTargetView(backBuffer.P, nullptr, &rtv.P);

            // The shaders are looked up by name in the embedded set, and the vertex shader's
            // bytecode is needed again for the input layout.
            const auto* vsBlob = D3D11Layer::FindEmbeddedShader(BenchShaders(), "Test_VS");
            const auto* psBlob = D3D11Layer::FindEmbeddedShader(BenchShaders(), "Test_PS");
            Com<ID3D11VertexShader> vs;
            Com<ID3D11PixelShader> ps;
            d->CreateVertexShader(vsBlob->Data, vsBlob->Size, nullptr, &vs.P);
            d->CreatePixelShader(psBlob->Data, psBlob->Size, nullptr, &ps.P);
            // The offsets follow the packed fields of Vertex: 12 bytes of position at 0, 16 of
            // colour at 12, 8 of texture coordinate at 28, and a 4-byte integer at 36.
            const D3D11_INPUT_ELEMENT_DESC elements[] = {
                {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"BLENDINDICES", 0, DXGI_FORMAT_R32_SINT, 0, 36, D3D11_INPUT_PER_VERTEX_DATA, 0}};
            Com<ID3D11InputLayout> layout;
            d->CreateInputLayout(elements, 4, vsBlob->Data, vsBlob->Size, &layout.P);

            // Sized for one batch, at 6 vertices per quad since there is no index buffer: batch
            // 100 gives 600 vertices. It is dynamic with CPU write access so it can be refilled
            // before every draw.
            const D3D11_BUFFER_DESC vbDesc{static_cast<UINT>(sizeof(Vertex) * 6 * batch),
                                           D3D11_USAGE_DYNAMIC,
                                           D3D11_BIND_VERTEX_BUFFER,
                                           D3D11_CPU_ACCESS_WRITE,
                                           0,
                                           0};
            Com<ID3D11Buffer> vb, vsParams, psParams;
            d->CreateBuffer(&vbDesc, nullptr, &vb.P);
            const D3D11_BUFFER_DESC vsDesc{
                sizeof(VertexParams), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
            d->CreateBuffer(&vsDesc, nullptr, &vsParams.P);
            // The pixel parameters never change, so they are given as initial data to an immutable
            // buffer.
            const PixelParams pp;
            const D3D11_SUBRESOURCE_DATA ppData{&pp, 0, 0};
            const D3D11_BUFFER_DESC psDesc{
                sizeof(PixelParams), D3D11_USAGE_IMMUTABLE, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
            d->CreateBuffer(&psDesc, &ppData, &psParams.P);

            // The 64x64 texture picks one of two texel values by bit 3 of row plus column, which
            // gives diagonal bands 8 texels wide.
            std::vector<std::uint32_t> texels(64 * 64);
            for (UINT i = 0; i < texels.size(); ++i)
                texels[i] = ((i / 64 + i % 64) & 8) ? 0xffffffffu : 0x80ff8040u;
            const D3D11_TEXTURE2D_DESC texDesc{
                64, 64, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE,
                0,  0};
            // A row pitch of 256 bytes is 64 texels of 4 bytes each.
            const D3D11_SUBRESOURCE_DATA texData{texels.data(), 256, 0};
            Com<ID3D11Texture2D> texture;
            d->CreateTexture2D(&texDesc, &texData, &texture.P);
            Com<ID3D11ShaderResourceView> srv;
            d->CreateShaderResourceView(texture.P, nullptr, &srv.P);
            const D3D11_SAMPLER_DESC sDesc{D3D11_FILTER_MIN_MAG_MIP_LINEAR,
                                           D3D11_TEXTURE_ADDRESS_WRAP,
                                           D3D11_TEXTURE_ADDRESS_WRAP,
                                           D3D11_TEXTURE_ADDRESS_WRAP,
                                           0,
                                           1,
                                           D3D11_COMPARISON_NEVER,
                                           {0, 0, 0, 0},
                                           0,
                                           D3D11_FLOAT32_MAX};
            Com<ID3D11SamplerState> sampler;
            d->CreateSamplerState(&sDesc, &sampler.P);
            // Colour blends as source times source alpha plus destination times one minus source
            // alpha. The vertices carry alpha 0.75, so every quad really blends over what is under
            // it.
            D3D11_BLEND_DESC blend{};
            blend.RenderTarget[0] = {TRUE,
                                     D3D11_BLEND_SRC_ALPHA,
                                     D3D11_BLEND_INV_SRC_ALPHA,
                                     D3D11_BLEND_OP_ADD,
                                     D3D11_BLEND_ONE,
                                     D3D11_BLEND_ZERO,
                                     D3D11_BLEND_OP_ADD,
                                     D3D11_COLOR_WRITE_ENABLE_ALL};
            Com<ID3D11BlendState> alpha;
            d->CreateBlendState(&blend, &alpha.P);
            // Culling is off, so the winding of the two triangles does not matter.
            const D3D11_RASTERIZER_DESC rDesc{
                D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
            Com<ID3D11RasterizerState> raster;
            d->CreateRasterizerState(&rDesc, &raster.P);
            // No depth-stencil view is bound, and the comparison passes every fragment.
            D3D11_DEPTH_STENCIL_DESC dsDesc{};
            dsDesc.DepthFunc = D3D11_COMPARISON_ALWAYS;
            Com<ID3D11DepthStencilState> noDepth;
            d->CreateDepthStencilState(&dsDesc, &noDepth.P);

            const UINT stride = sizeof(Vertex), offset = 0;
            const D3D11_VIEWPORT vp{0, 0, k_Width, k_Height, 0, 1};
            const float clear[4] = {0.1f, 0.1f, 0.2f, 1};
            // Quad i: 16x16 pixels on a grid over the target, in clip space.
            const auto fillQuad = [](Vertex* v, UINT i)
            {
                // Quads fill a grid of 100 columns by 56 rows, 1600 by 896 pixels. For example, i
                // = 250 gives column 50 and row 2, so x = 800, y = 32, x0 = 0 and y0 = 1 - 32/450.
                // Quads from 5600 on wrap round and blend over cells already drawn.
                const float x = static_cast<float>(i % 100) * 16.0f, y = static_cast<float>((i / 100) % 56) * 16.0f;
                const float x0 = x / 800.0f - 1, x1 = (x + 16) / 800.0f - 1, y0 = 1 - y / 450.0f,
                            y1 = 1 - (y + 16) / 450.0f;
                // The two triangles share the corners (x0, y1) and (x1, y0), and texture
                // coordinates 0 to 1 lay the whole texture once over each quad.
                const Vertex q[6] = {
                    {{x0, y0, 0}, {1, 1, 1, 0.75f}, {0, 0}, 1}, {{x1, y0, 0}, {1, 1, 1, 0.75f}, {1, 0}, 1},
                    {{x0, y1, 0}, {1, 1, 1, 0.75f}, {0, 1}, 1}, {{x0, y1, 0}, {1, 1, 1, 0.75f}, {0, 1}, 1},
                    {{x1, y0, 0}, {1, 1, 1, 0.75f}, {1, 0}, 1}, {{x1, y1, 0}, {1, 1, 1, 0.75f}, {1, 1}, 1}};
                std::memcpy(v, q, sizeof(q));
            };
            VertexParams params;
            std::uint64_t allocations = 0;
            for (auto _ : state)
            {
                // The target is cleared once per frame, not once per batch.
                c->ClearRenderTargetView(rtv.P, clear);
                for (UINT first = 0; first < k_Quads; first += batch)
                {
                    // The renderer's per-draw state: everything set again, as its state cache would on a
                    // change of material.
                    const std::uint64_t before = g_Allocations.load();
                    c->OMSetRenderTargets(1, &rtv.P, nullptr);
                    c->OMSetBlendState(alpha.P, nullptr, 0xffffffffu);
                    c->OMSetDepthStencilState(noDepth.P, 0);
                    c->RSSetState(raster.P);
                    c->RSSetViewports(1, &vp);
                    c->IASetInputLayout(layout.P);
                    c->IASetVertexBuffers(0, 1, &vb.P, &stride, &offset);
                    c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
                    c->VSSetShader(vs.P, nullptr, 0);
                    c->PSSetShader(ps.P, nullptr, 0);
                    c->VSSetConstantBuffers(0, 1, &vsParams.P);
                    c->PSSetConstantBuffers(0, 1, &psParams.P);
                    c->PSSetShaderResources(0, 1, &srv.P);
                    c->PSSetSamplers(0, 1, &sampler.P);
                    D3D11_MAPPED_SUBRESOURCE mapped{};
                    // WRITE_DISCARD hands back fresh memory, so the write does not have to wait
                    // for earlier draws that still read the old contents. ColorScalar follows the
                    // first quad: with batch 100 and first = 300, 300 % 7 = 6 gives 6/7 + 0.5,
                    // about 1.36.
                    c->Map(vsParams.P, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
                    params.ColorScalar[0] = static_cast<float>(first % 7) / 7.0f + 0.5f;
                    std::memcpy(mapped.pData, &params, sizeof(params));
                    c->Unmap(vsParams.P, 0);
                    c->Map(vb.P, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
                    // Keeps a last, shorter batch inside the quad count: a batch of 3000 would end
                    // with 1000 quads. The registered batches all divide 10000 evenly.
                    const UINT count = std::min(batch, k_Quads - first);
                    for (UINT q = 0; q < count; ++q)
                        fillQuad(static_cast<Vertex*>(mapped.pData) + q * 6, first + q);
                    c->Unmap(vb.P, 0);
                    allocations += g_Allocations.load() - before;
                    c->Draw(count * 6, 0);
                }
                // The sync interval of 0 presents without waiting for a vertical blank.
                chain.P->Present(0, 0);
                glFinish(); // count the rasterizer's work in the frame time
            }
            // kIsRate divides the frame count by the measured time, which is wall-clock time
            // because of UseRealTime.
            state.counters["FPS"] =
                benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
            // The maximum with 1 keeps the division defined when no iteration ran.
            state.counters["layer_allocs_per_frame"] =
                static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
            // ClearState unbinds every object from the context before the Com destructors release
            // them.
            c->ClearState();
        }
        SDL_DestroyWindow(window);
    }
} // namespace

// Wall-clock time is used because the frame includes waiting in glFinish for the rasterizer, which
// CPU time would not count.
BENCHMARK(TexturedQuads)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// BENCHMARK_MAIN supplies main, so this benchmark needs no separate set-up before the runs.
BENCHMARK_MAIN();
