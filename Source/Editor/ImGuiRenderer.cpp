/*
 * Draws ImGui's draw data with Direct3D 11. Init registers the object as ImGui's renderer back end
 * and holds the device and context; NewFrame creates shaders, fixed states, the constant buffer
 * and the font atlas whenever no sampler exists yet, so a failed creation is tried again next
 * frame. RenderDrawData copies every draw list into one shared pair of dynamic buffers, writes the
 * projection, saves the context's bindings, draws each command under its scissor rectangle and
 * binds the saved state again.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/ImGuiRenderer.h"

#include "ImGuiShaders.h"
#include "Utility/Assert.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Editor
{
    namespace
    {
        // Room added beyond the frame's needs whenever a buffer grows, so it grows seldom.
        constexpr unsigned k_VertexSlack = 5000;
        // E.g. a frame of 12,000 vertices and 30,000 indices makes buffers of 17,000 and 40,000
        // entries, kept until a frame needs more.
        constexpr unsigned k_IndexSlack = 10000;

        // One 4x4 float matrix, 64 bytes, a multiple of 16 as Direct3D requires of constant
        // buffers; ReserveBuffers writes it and SetupRenderState binds it at vertex-shader slot 0.
        struct VertexConstants
        {
            float ProjectionMatrix[4][4];
        };

        // Everything RenderDrawData changes on the context, taken before and bound again after.
        // Each pointer holds the reference its getter handed out.
        struct SavedState
        {
            // In/out counts for the getters: 1 limits each read to one rectangle or viewport, the
            // only slot this renderer sets.
            UINT ScissorCount = 1, ViewportCount = 1;
            D3D11_RECT Scissor{};
            D3D11_VIEWPORT Viewport{};
            ID3D11RasterizerState* Rasterizer = nullptr;
            ID3D11BlendState* Blend = nullptr;
            FLOAT BlendFactor[4]{};
            UINT SampleMask = 0;
            ID3D11DepthStencilState* DepthStencil = nullptr;
            UINT StencilRef = 0;
            ID3D11ShaderResourceView* PSView = nullptr;
            ID3D11SamplerState* PSSampler = nullptr;
            ID3D11PixelShader* PS = nullptr;
            ID3D11VertexShader* VS = nullptr;
            ID3D11GeometryShader* GS = nullptr;
            ID3D11Buffer* VSConstants = nullptr;
            D3D11_PRIMITIVE_TOPOLOGY Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
            ID3D11Buffer* IndexBuffer = nullptr;
            ID3D11Buffer* VertexBuffer = nullptr;
            UINT IndexOffset = 0, VertexStride = 0, VertexOffset = 0;
            DXGI_FORMAT IndexFormat = DXGI_FORMAT_UNKNOWN;
            ID3D11InputLayout* InputLayout = nullptr;

            // Each getter adds a reference to what it returns, or gives null for an empty slot;
            // Restore releases them, so each SavedState needs exactly one Restore.
            explicit SavedState(ID3D11DeviceContext& c)
            {
                c.RSGetScissorRects(&ScissorCount, &Scissor);
                c.RSGetViewports(&ViewportCount, &Viewport);
                c.RSGetState(&Rasterizer);
                c.OMGetBlendState(&Blend, BlendFactor, &SampleMask);
                c.OMGetDepthStencilState(&DepthStencil, &StencilRef);
                c.PSGetShaderResources(0, 1, &PSView);
                c.PSGetSamplers(0, 1, &PSSampler);
                c.PSGetShader(&PS, nullptr, nullptr);
                c.VSGetShader(&VS, nullptr, nullptr);
                c.GSGetShader(&GS, nullptr, nullptr);
                c.VSGetConstantBuffers(0, 1, &VSConstants);
                c.IAGetPrimitiveTopology(&Topology);
                c.IAGetIndexBuffer(&IndexBuffer, &IndexFormat, &IndexOffset);
                c.IAGetVertexBuffers(0, 1, &VertexBuffer, &VertexStride, &VertexOffset);
                c.IAGetInputLayout(&InputLayout);
            }

            void Restore(ID3D11DeviceContext& c)
            {
                c.RSSetScissorRects(ScissorCount, &Scissor);
                if (ViewportCount)
                    c.RSSetViewports(ViewportCount, &Viewport);
                c.RSSetState(Rasterizer);
                c.OMSetBlendState(Blend, BlendFactor, SampleMask);
                c.OMSetDepthStencilState(DepthStencil, StencilRef);
                c.PSSetShaderResources(0, 1, &PSView);
                c.PSSetSamplers(0, 1, &PSSampler);
                c.PSSetShader(PS, nullptr, 0);
                c.VSSetShader(VS, nullptr, 0);
                c.GSSetShader(GS, nullptr, 0);
                c.VSSetConstantBuffers(0, 1, &VSConstants);
                c.IASetPrimitiveTopology(Topology);
                // IASetIndexBuffer takes only R16_UINT or R32_UINT, so an empty slot, read back as
                // UNKNOWN, is restored with R16_UINT and its null buffer.
                c.IASetIndexBuffer(IndexBuffer, IndexFormat == DXGI_FORMAT_UNKNOWN ? DXGI_FORMAT_R16_UINT : IndexFormat,
                                   IndexOffset);
                c.IASetVertexBuffers(0, 1, &VertexBuffer, &VertexStride, &VertexOffset);
                c.IASetInputLayout(InputLayout);
                // The setters above take references of their own; the ones the getters added are
                // released here, once each.
                for (IUnknown* held : {static_cast<IUnknown*>(Rasterizer), static_cast<IUnknown*>(Blend),
                                       static_cast<IUnknown*>(DepthStencil), static_cast<IUnknown*>(PSView),
                                       static_cast<IUnknown*>(PSSampler), static_cast<IUnknown*>(PS),
                                       static_cast<IUnknown*>(VS), static_cast<IUnknown*>(GS),
                                       static_cast<IUnknown*>(VSConstants), static_cast<IUnknown*>(IndexBuffer),
                                       static_cast<IUnknown*>(VertexBuffer), static_cast<IUnknown*>(InputLayout)})
                    if (held)
                        held->Release();
            }
        };

        // Takes over the reference the Create call returned and names the object for graphics
        // debugging tools.
        template <class T> Graphics::UnknownPtr<T> Adopt(T* created, const char* name)
        {
            auto held = Graphics::UnknownPtr<T>::Attach(created);
            held.SetDebugName(name);
            return held;
        }

        Graphics::UnknownPtr<ID3D11Buffer> CreateDynamicBuffer(ID3D11Device& device, UINT bytes, UINT bindFlags,
                                                               const char* name)
        {
            // Dynamic with CPU write access so ReserveBuffers can refill it each frame through Map
            // with WRITE_DISCARD; a failed creation returns an empty pointer.
            const D3D11_BUFFER_DESC desc{bytes, D3D11_USAGE_DYNAMIC, bindFlags, D3D11_CPU_ACCESS_WRITE, 0, 0};
            ID3D11Buffer* buffer = nullptr;
            if (FAILED(device.CreateBuffer(&desc, nullptr, &buffer)))
                return {};
            return Adopt(buffer, name);
        }
    } // namespace

    bool ImGuiRenderer::Init(ID3D11Device* device, ID3D11DeviceContext* context)
    {
        ImGuiIO& io = ImGui::GetIO();
        // One renderer back end per ImGui context: the assert fires when another is already set.
        IM_ASSERT(io.BackendRendererUserData == nullptr && "a renderer back end is already registered");
        io.BackendRendererUserData = this;
        io.BackendRendererName = "rattlecage_d3d11_layer";
        // Draw commands may start at any vertex: large windows need more than 64K vertices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        m_Device = Graphics::UnknownPtr<ID3D11Device>(device);
        m_Context = Graphics::UnknownPtr<ID3D11DeviceContext>(context);
        m_Registered = true;
        // Registration happens even with a null device or context, so after a false return
        // Shutdown still has it to undo.
        return device && context;
    }

    void ImGuiRenderer::Shutdown()
    {
        if (!m_Registered)
            return;
        m_Registered = false;
        // The ImGui context may already be gone; the IO is touched only while it exists, and only
        // when this object is still the registered renderer.
        if (ImGui::GetCurrentContext())
        {
            ImGuiIO& io = ImGui::GetIO();
            if (io.BackendRendererUserData == this)
            {
                // The atlas texture ID is m_FontView's raw pointer; it is cleared before the view
                // is released below.
                io.Fonts->SetTexID(nullptr);
                io.BackendRendererUserData = nullptr;
                io.BackendRendererName = nullptr;
            }
        }
        m_FontView.Reset();
        m_FontSampler.Reset();
        m_DepthStencilState.Reset();
        m_RasterizerState.Reset();
        m_BlendState.Reset();
        m_IndexBuffer.Reset();
        m_VertexBuffer.Reset();
        m_ConstantBuffer.Reset();
        m_InputLayout.Reset();
        m_PixelShader.Reset();
        m_VertexShader.Reset();
        m_VertexCapacity = m_IndexCapacity = 0;
        m_Context.Reset();
        m_Device.Reset();
    }

    void ImGuiRenderer::NewFrame()
    {
        // m_FontSampler is made after the shaders, layout, constant buffer and other states, so
        // any earlier failure leaves it empty and creation runs again next frame.
        if (!m_FontSampler)
            CreateDeviceObjects();
    }

    void ImGuiRenderer::CreateFontTexture()
    {
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Four bytes a pixel, owned by the atlas; the row pitch below is width * 4, e.g. 512 wide
        // gives 2048 bytes.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

        const D3D11_TEXTURE2D_DESC desc{UINT(width),
                                        UINT(height),
                                        1,
                                        1,
                                        DXGI_FORMAT_R8G8B8A8_UNORM,
                                        {1, 0},
                                        D3D11_USAGE_DEFAULT,
                                        D3D11_BIND_SHADER_RESOURCE,
                                        0,
                                        0};
        const D3D11_SUBRESOURCE_DATA data{pixels, desc.Width * 4, 0};
        ID3D11Texture2D* texture = nullptr;
        RC_FAIL_COND_MSG(FAILED(m_Device->CreateTexture2D(&desc, &data, &texture)),
                         "Editor::ImGuiRenderer: the font atlas texture could not be created");
        // held owns the texture only in this function; the view made from it keeps the texture
        // alive afterwards.
        const auto held = Adopt(texture, "ImGui font atlas");
        D3D11_SHADER_RESOURCE_VIEW_DESC view{};
        view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        view.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        view.Texture2D.MipLevels = 1;
        ID3D11ShaderResourceView* srv = nullptr;
        if (SUCCEEDED(m_Device->CreateShaderResourceView(held.Get(), &view, &srv)))
            m_FontView = Adopt(srv, "ImGui font atlas view");
        // ImGui hands this ID back in each draw command, and RenderDrawData binds it as the pixel
        // shader's view.
        io.Fonts->SetTexID(static_cast<ImTextureID>(m_FontView.Get()));
    }

    bool ImGuiRenderer::CreateDeviceObjects()
    {
        if (!m_Device)
            return false;
        // Bytecode is looked up by name in the embedded ImGui shader table; a missing entry fails
        // the check below before anything is created.
        const auto* vs = D3D11Layer::FindEmbeddedShader(ImGuiShaders(), "ImGui_VS");
        const auto* ps = D3D11Layer::FindEmbeddedShader(ImGuiShaders(), "ImGui_PS");
        ID3D11VertexShader* vertexShader = nullptr;
        ID3D11PixelShader* pixelShader = nullptr;
        ID3D11InputLayout* layout = nullptr;
        // Three fields of one vertex buffer slot at ImDrawVert's offsets: two floats of position,
        // two of UV, and the 32-bit colour read as four normalised bytes.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, UINT(offsetof(ImDrawVert, pos)), D3D11_INPUT_PER_VERTEX_DATA,
             0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, UINT(offsetof(ImDrawVert, uv)), D3D11_INPUT_PER_VERTEX_DATA,
             0},
            {"COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, UINT(offsetof(ImDrawVert, col)), D3D11_INPUT_PER_VERTEX_DATA,
             0},
        };
        // Each failure returns false with m_FontSampler still empty, so NewFrame tries again;
        // objects made before it stay held until replaced.
        if (!vs || !ps || FAILED(m_Device->CreateVertexShader(vs->Data, vs->Size, nullptr, &vertexShader)))
            return false;
        m_VertexShader = Adopt(vertexShader, "ImGui_VS");
        if (FAILED(m_Device->CreatePixelShader(ps->Data, ps->Size, nullptr, &pixelShader)))
            return false;
        m_PixelShader = Adopt(pixelShader, "ImGui_PS");
        // CreateInputLayout checks these elements against the vertex shader's input signature, so
        // its bytecode is passed again.
        if (FAILED(m_Device->CreateInputLayout(elements, 3, vs->Data, vs->Size, &layout)))
            return false;
        m_InputLayout = Adopt(layout, "ImGui input layout");
        m_ConstantBuffer = CreateDynamicBuffer(*m_Device.Get(), sizeof(VertexConstants), D3D11_BIND_CONSTANT_BUFFER,
                                               "ImGui projection");

        // Alpha blending; the alpha channel keeps coverage of what lies under.
        D3D11_BLEND_DESC blend{};
        // Colour: src * srcA + dst * (1 - srcA). Alpha: srcA + dstA * (1 - srcA), e.g. 0.5 over
        // 0.5 gives 0.75.
        blend.RenderTarget[0] = {TRUE,
                                 D3D11_BLEND_SRC_ALPHA,
                                 D3D11_BLEND_INV_SRC_ALPHA,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_BLEND_ONE,
                                 D3D11_BLEND_INV_SRC_ALPHA,
                                 D3D11_BLEND_OP_ADD,
                                 D3D11_COLOR_WRITE_ENABLE_ALL};
        ID3D11BlendState* blendState = nullptr;
        m_Device->CreateBlendState(&blend, &blendState);
        m_BlendState = Adopt(blendState, "ImGui blend");

        // Solid fill, no culling, clockwise front faces, no depth bias, depth clipping on, scissor
        // test on so each command's clip rectangle applies, no multisampling or line antialiasing.
        const D3D11_RASTERIZER_DESC raster{
            D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0.0f, 0.0f, TRUE, TRUE, FALSE, FALSE};
        ID3D11RasterizerState* rasterState = nullptr;
        m_Device->CreateRasterizerState(&raster, &rasterState);
        m_RasterizerState = Adopt(rasterState, "ImGui rasterizer");

        // Depth test and stencil off, so the overlay draws over whatever the frame holds; the
        // other fields hold valid values only.
        D3D11_DEPTH_STENCIL_DESC depth{};
        depth.DepthEnable = FALSE;
        depth.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
        depth.DepthFunc = D3D11_COMPARISON_ALWAYS;
        depth.StencilEnable = FALSE;
        depth.FrontFace = depth.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                            D3D11_COMPARISON_ALWAYS};
        ID3D11DepthStencilState* depthState = nullptr;
        m_Device->CreateDepthStencilState(&depth, &depthState);
        m_DepthStencilState = Adopt(depthState, "ImGui depth-stencil");

        // Linear filtering with wrapping UVs; bound at pixel-shader sampler slot 0 for every draw.
        D3D11_SAMPLER_DESC sampler{};
        sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
        sampler.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
        sampler.MaxLOD = D3D11_FLOAT32_MAX;
        ID3D11SamplerState* samplerState = nullptr;
        m_Device->CreateSamplerState(&sampler, &samplerState);
        m_FontSampler = Adopt(samplerState, "ImGui sampler");

        CreateFontTexture();
        return m_FontSampler && m_FontView;
    }

    bool ImGuiRenderer::ReserveBuffers(const ImDrawData& drawData)
    {
        // Totals over all draw lists, since every list goes into the same vertex and index
        // buffers.
        const unsigned vertices = unsigned(drawData.TotalVtxCount), indices = unsigned(drawData.TotalIdxCount);
        // Grows only when the frame needs more than the capacity; a smaller frame keeps the larger
        // buffer.
        if (!m_VertexBuffer || m_VertexCapacity < vertices)
        {
            m_VertexCapacity = vertices + k_VertexSlack;
            m_VertexBuffer = CreateDynamicBuffer(*m_Device.Get(), m_VertexCapacity * sizeof(ImDrawVert),
                                                 D3D11_BIND_VERTEX_BUFFER, "ImGui vertices");
        }
        if (!m_IndexBuffer || m_IndexCapacity < indices)
        {
            m_IndexCapacity = indices + k_IndexSlack;
            m_IndexBuffer = CreateDynamicBuffer(*m_Device.Get(), m_IndexCapacity * sizeof(ImDrawIdx),
                                                D3D11_BIND_INDEX_BUFFER, "ImGui indices");
        }
        // A failed creation zeroes both capacities, so the next frame makes both buffers anew at
        // its own counts.
        if (!m_VertexBuffer || !m_IndexBuffer)
        {
            m_VertexCapacity = m_IndexCapacity = 0;
            return false;
        }

        D3D11_MAPPED_SUBRESOURCE vertexMap{}, indexMap{};
        // WRITE_DISCARD gives fresh memory, so the GPU may still read last frame's contents; every
        // used entry is written below.
        if (FAILED(m_Context->Map(m_VertexBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &vertexMap)))
            return false;
        if (FAILED(m_Context->Map(m_IndexBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &indexMap)))
        {
            // The vertex buffer is unmapped before returning so neither buffer stays mapped.
            m_Context->Unmap(m_VertexBuffer.Get(), 0);
            return false;
        }
        auto* vertexOut = static_cast<ImDrawVert*>(vertexMap.pData);
        auto* indexOut = static_cast<ImDrawIdx*>(indexMap.pData);
        // Lists are copied back to back, in the order RenderDrawData walks them, e.g. lists of 300
        // and 500 vertices put the second list at vertex 300.
        for (int n = 0; n < drawData.CmdListsCount; ++n)
        {
            const ImDrawList& list = *drawData.CmdLists[n];
            std::memcpy(vertexOut, list.VtxBuffer.Data, std::size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
            std::memcpy(indexOut, list.IdxBuffer.Data, std::size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
            vertexOut += list.VtxBuffer.Size;
            indexOut += list.IdxBuffer.Size;
        }
        m_Context->Unmap(m_VertexBuffer.Get(), 0);
        m_Context->Unmap(m_IndexBuffer.Get(), 0);

        // Pixels of the display rectangle to clip space, y down (the layer keeps Direct3D's
        // top-left origin). Stored column by column, as the stage reads it.
        D3D11_MAPPED_SUBRESOURCE constantMap{};
        if (FAILED(m_Context->Map(m_ConstantBuffer.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &constantMap)))
            return false;
        // E.g. DisplayPos (0,0) and DisplaySize (1280,720): x 0 maps to -1 and 1280 to 1, y 0 maps
        // to 1 and 720 to -1, and z 0 to 0.5.
        const float l = drawData.DisplayPos.x, r = drawData.DisplayPos.x + drawData.DisplaySize.x;
        const float t = drawData.DisplayPos.y, b = drawData.DisplayPos.y + drawData.DisplaySize.y;
        const VertexConstants constants{{
            {2.0f / (r - l), 0.0f, 0.0f, 0.0f},
            {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
            {0.0f, 0.0f, 0.5f, 0.0f},
            {(r + l) / (l - r), (t + b) / (b - t), 0.5f, 1.0f},
        }};
        std::memcpy(constantMap.pData, &constants, sizeof(constants));
        m_Context->Unmap(m_ConstantBuffer.Get(), 0);
        return true;
    }

    void ImGuiRenderer::SetupRenderState(const ImDrawData& drawData)
    {
        ID3D11DeviceContext& c = *m_Context.Get();
        // Framebuffer pixels: display size times FramebufferScale, e.g. 1280x720 at scale 2 gives
        // 2560x1440.
        const D3D11_VIEWPORT viewport{0.0f,
                                      0.0f,
                                      drawData.DisplaySize.x * drawData.FramebufferScale.x,
                                      drawData.DisplaySize.y * drawData.FramebufferScale.y,
                                      0.0f,
                                      1.0f};
        c.RSSetViewports(1, &viewport);
        const UINT stride = sizeof(ImDrawVert), offset = 0;
        ID3D11Buffer* vertexBuffer = m_VertexBuffer.Get();
        c.IASetInputLayout(m_InputLayout.Get());
        c.IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
        // The index format follows ImDrawIdx's size: 16-bit unless ImGui is built with 32-bit
        // indices.
        c.IASetIndexBuffer(m_IndexBuffer.Get(), sizeof(ImDrawIdx) == 2 ? DXGI_FORMAT_R16_UINT : DXGI_FORMAT_R32_UINT,
                           0);
        c.IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c.VSSetShader(m_VertexShader.Get(), nullptr, 0);
        ID3D11Buffer* constants = m_ConstantBuffer.Get();
        c.VSSetConstantBuffers(0, 1, &constants);
        c.PSSetShader(m_PixelShader.Get(), nullptr, 0);
        ID3D11SamplerState* sampler = m_FontSampler.Get();
        c.PSSetSamplers(0, 1, &sampler);
        // Unbinds any geometry shader the frame had set; SavedState binds it again afterwards.
        c.GSSetShader(nullptr, nullptr, 0);
        const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // A sample mask of all ones keeps every sample; the blend factor is unused, since no blend
        // in this state reads it.
        c.OMSetBlendState(m_BlendState.Get(), blendFactor, 0xffffffffu);
        c.OMSetDepthStencilState(m_DepthStencilState.Get(), 0);
        c.RSSetState(m_RasterizerState.Get());
    }

    void ImGuiRenderer::RenderDrawData(const ImDrawData* drawData)
    {
        // A minimised window has no display size; nothing to draw then.
        if (!drawData || !m_Context || !m_VertexShader || drawData->DisplaySize.x <= 0.0f ||
            drawData->DisplaySize.y <= 0.0f || drawData->TotalVtxCount == 0)
            return;
        // Buffers and projection are filled before any state is saved; Map and Unmap change no
        // bindings, so a failure leaves the context as it was.
        if (!ReserveBuffers(*drawData))
            return;

        ID3D11DeviceContext& c = *m_Context.Get();
        // Taken after ReserveBuffers and before SetupRenderState, so Restore undoes exactly this
        // draw's bindings.
        SavedState saved(c);
        SetupRenderState(*drawData);

        const ImVec2 clipOffset = drawData->DisplayPos;
        const ImVec2 clipScale = drawData->FramebufferScale;
        int globalVertex = 0, globalIndex = 0;
        for (int n = 0; n < drawData->CmdListsCount; ++n)
        {
            const ImDrawList& list = *drawData->CmdLists[n];
            for (const ImDrawCmd& command : list.CmdBuffer)
            {
                if (command.UserCallback)
                {
                    // ResetRenderState is a marker value, not a function to call: it asks for the
                    // renderer's state to be set again.
                    if (command.UserCallback == ImDrawCallback_ResetRenderState)
                        SetupRenderState(*drawData);
                    else
                        command.UserCallback(&list, &command);
                    continue;
                }
                // Clip rectangle from display coordinates to framebuffer pixels, e.g. ClipRect
                // (100,50,300,150), DisplayPos (0,0) and scale 2 give (200,100)-(600,300).
                const float x0 = (command.ClipRect.x - clipOffset.x) * clipScale.x;
                const float y0 = (command.ClipRect.y - clipOffset.y) * clipScale.y;
                const float x1 = (command.ClipRect.z - clipOffset.x) * clipScale.x;
                const float y1 = (command.ClipRect.w - clipOffset.y) * clipScale.y;
                // A command whose rectangle is empty or inverted is skipped.
                if (x1 <= x0 || y1 <= y0)
                    continue;
                const D3D11_RECT scissor{std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1)};
                c.RSSetScissorRects(1, &scissor);
                ID3D11ShaderResourceView* view = static_cast<ID3D11ShaderResourceView*>(command.GetTexID());
                c.PSSetShaderResources(0, 1, &view);
                // IdxOffset and VtxOffset count within the list; the running totals add the lists
                // before it. VtxOffset is applied as base vertex, which Init announced with
                // RendererHasVtxOffset.
                c.DrawIndexed(command.ElemCount, command.IdxOffset + UINT(globalIndex),
                              INT(command.VtxOffset) + globalVertex);
            }
            // Advanced by the list's sizes after its commands, matching the layout ReserveBuffers
            // wrote.
            globalIndex += list.IdxBuffer.Size;
            globalVertex += list.VtxBuffer.Size;
        }
        // Binds the saved state again and releases the references the getters took.
        saved.Restore(c);
    }
} // namespace Editor
