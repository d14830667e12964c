#pragma once
// Editor::ImGuiRenderer: draws ImGui's draw data through the Direct3D 11 layer, so an
// ImTextureID is an ID3D11ShaderResourceView* (the font atlas, texture previews).
//
// One vertex and one pixel stage (ImGui_VS / ImGui_PS, compiled at build time), vertex and index
// buffers that grow to the frame's needs, an orthographic constant buffer over the display
// rectangle, one scissor rectangle per command and the font atlas as a texture. Whatever the
// context had bound before RenderDrawData (shaders, buffers, layout, topology, views, samplers,
// states, viewport, scissor) is bound again afterwards, so the game's frame around it is
// untouched. It draws into the render target bound at the call.
//
// Main thread (the device's thread) only. Init before the first NewFrame of the ImGui context
// that is current; Shutdown before that context is destroyed.
#include "Graphics/Device/UnknownPtr.h"

struct ImDrawData;

namespace Editor
{
    class ImGuiRenderer
    {
    public:
        ImGuiRenderer() = default;
        ~ImGuiRenderer() { Shutdown(); }
        ImGuiRenderer(const ImGuiRenderer&) = delete;
        ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

        // Registers as the current ImGui context's renderer back end (with vertex offsets).
        bool Init(ID3D11Device* device, ID3D11DeviceContext* context);
        // Releases every object and clears the font atlas's texture id.
        void Shutdown();
        // Makes the device objects and the font atlas on first use (or after they were dropped).
        void NewFrame();
        void RenderDrawData(const ImDrawData* drawData);

        // For tests: the capacities the buffers have grown to, in vertices and indices.
        unsigned VertexCapacity() const { return m_VertexCapacity; }
        unsigned IndexCapacity() const { return m_IndexCapacity; }

    private:
        bool CreateDeviceObjects();
        void CreateFontTexture();
        void SetupRenderState(const ImDrawData& drawData);
        bool ReserveBuffers(const ImDrawData& drawData);

        Graphics::UnknownPtr<ID3D11Device> m_Device;
        Graphics::UnknownPtr<ID3D11DeviceContext> m_Context;
        Graphics::UnknownPtr<ID3D11VertexShader> m_VertexShader;
        Graphics::UnknownPtr<ID3D11PixelShader> m_PixelShader;
        Graphics::UnknownPtr<ID3D11InputLayout> m_InputLayout;
        Graphics::UnknownPtr<ID3D11Buffer> m_ConstantBuffer;
        Graphics::UnknownPtr<ID3D11Buffer> m_VertexBuffer;
        Graphics::UnknownPtr<ID3D11Buffer> m_IndexBuffer;
        Graphics::UnknownPtr<ID3D11BlendState> m_BlendState;
        Graphics::UnknownPtr<ID3D11RasterizerState> m_RasterizerState;
        Graphics::UnknownPtr<ID3D11DepthStencilState> m_DepthStencilState;
        Graphics::UnknownPtr<ID3D11SamplerState> m_FontSampler;
        Graphics::UnknownPtr<ID3D11ShaderResourceView> m_FontView;
        unsigned m_VertexCapacity = 0;
        unsigned m_IndexCapacity = 0;
        bool m_Registered = false;
    };
} // namespace Editor
