#pragma once
// Internal to the D3D11 layer: the DXGI side.
//   Adapter    the one adapter (the GL renderer); its parent is the factory
//   Factory    MakeWindowAssociation records the window (SDL handles Alt+Enter, not DXGI)
//   SwapChain  owns the RGBA16F (or the asked format) back buffer; Present copies it flipped to
//              the window and swaps
//   DebugInterface  IDXGIDebug::ReportLiveObjects over the layer's live-object registry
#include "Platform/D3D11/D3D11Resources.h"

namespace D3D11Layer
{
    class Factory final : public ChildImpl<IDXGIFactory>
    {
    public:
        explicit Factory(Device& device) : ChildImpl(&device, "IDXGIFactory", D3D11_MESSAGE_ID_UNKNOWN) {}
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<Factory, IDXGIFactory, IDXGIObject, IUnknown>(this, riid);
        }
        HRESULT GetParent(REFIID, void** parent) override
        {
            if (parent)
                *parent = nullptr;
            return E_NOINTERFACE;
        }
        HRESULT MakeWindowAssociation(HWND window, UINT flags) override;
        HRESULT GetWindowAssociation(HWND* window) override;

    private:
        HWND m_Window = nullptr;
    };

    class Adapter final : public ChildImpl<IDXGIAdapter>
    {
    public:
        explicit Adapter(Device& device) : ChildImpl(&device, "IDXGIAdapter", D3D11_MESSAGE_ID_UNKNOWN) {}
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<Adapter, IDXGIAdapter, IDXGIObject, IUnknown>(this, riid);
        }
        HRESULT GetParent(REFIID riid, void** parent) override;
        HRESULT GetDesc(DXGI_ADAPTER_DESC* desc) override;
    };

    // A new adapter object of the device, asked for as riid.
    HRESULT GetAdapterObject(Device& device, REFIID riid, void** out);

    class SwapChain final : public ChildImpl<IDXGISwapChain>
    {
    public:
        static HRESULT Create(Device& device, const DXGI_SWAP_CHAIN_DESC& desc, SwapChain** out);
        ~SwapChain() override;
        void* FindInterface(REFIID riid) override
        {
            return FindAmong<SwapChain, IDXGISwapChain, IDXGIDeviceSubObject, IDXGIObject, IUnknown>(this, riid);
        }
        HRESULT GetParent(REFIID riid, void** parent) override;
        HRESULT GetDevice(REFIID riid, void** device) override;
        HRESULT Present(UINT syncInterval, UINT flags) override;
        HRESULT GetBuffer(UINT index, REFIID riid, void** surface) override;
        HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override;
        HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override;

    private:
        SwapChain(Device& device, const DXGI_SWAP_CHAIN_DESC& desc);
        HRESULT MakeBackBuffer();
        DXGI_SWAP_CHAIN_DESC m_Desc;
        Texture2D* m_BackBuffer = nullptr;
        int m_SwapInterval = 0;
    };
} // namespace D3D11Layer
