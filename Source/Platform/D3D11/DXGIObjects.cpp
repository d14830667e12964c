/*
 * Implements the DXGI objects of the layer on top of an OpenGL device and an SDL window, plus the
 * two exported entry points. D3D11CreateDeviceAndSwapChain checks its arguments and picks a
 * feature level. It then creates the Device and, on that device, a SwapChain whose single
 * back-buffer texture it owns. Factory, adapter and debug objects are built fresh on each request:
 * they are queried for the asked interface, and then their creation reference is dropped. Present
 * and Adapter::GetDesc issue GL and SDL calls, so they refuse to run off the device thread.
 * ResizeBuffers replaces the back buffer only once nothing else references it.
 */
#include "Platform/D3D11/DXGIObjects.h"
#include "Platform/D3D11/D3D11DeviceContext.h"
#include "Platform/Win32/Win32.h"

#include <iomanip>
#include <iterator>
#include <new>
#include <sstream>

namespace D3D11Layer
{
    // ------------------------------------------------------------------------------------------
    HRESULT Factory::MakeWindowAssociation(HWND window, UINT flags)
    {
        // Any bit outside the three accepted flags is rejected. The window is only recorded, and
        // GetWindowAssociation reads it back.
        if (flags & ~(DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER | DXGI_MWA_NO_PRINT_SCREEN))
            return DXGI_ERROR_INVALID_CALL;
        m_Window = window;
        return S_OK;
    }

    HRESULT Factory::GetWindowAssociation(HWND* window)
    {
        if (!window)
            return DXGI_ERROR_INVALID_CALL;
        *window = m_Window;
        return S_OK;
    }

    HRESULT Adapter::GetDesc(DXGI_ADAPTER_DESC* desc)
    {
        if (!desc)
            return E_INVALIDARG;
        *desc = {};
        // The description is zeroed before this check, so a call from another thread returns an
        // error together with an empty description.
        Device& device = GetOwner();
        if (!device.OnDeviceThread())
            return DXGI_ERROR_INVALID_CALL;
        // The context must be current before glGetString can return the renderer string.
        device.MakeCurrent();
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // UTF-8 to UTF-16; the renderer strings are plain ASCII in practice, anything else of
        // more than one byte is kept as one replacement character per byte sequence.
        std::size_t out = 0;
        // The bound stops one element short, so the last written slot is followed by a zero from
        // the earlier zeroing. Example: the bytes 0x41 0xC3 0xA9 give u'A' then one U+FFFD. The
        // lead byte 0xC3 emits the replacement, and the continuation byte 0xA9 (10xxxxxx) is
        // skipped.
        for (const char* p = renderer ? renderer : ""; *p && out + 1 < std::size(desc->Description); ++p)
        {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x80)
                desc->Description[out++] = char16_t(c);
            else if ((c & 0xc0) != 0x80)
                desc->Description[out++] = u'\ufffd';
        }
        return S_OK;
    }

    HRESULT Adapter::GetParent(REFIID riid, void** parent)
    {
        if (!parent)
            return DXGI_ERROR_INVALID_CALL;
        // A new factory is made on each call. Releasing the creation reference after
        // QueryInterface leaves the caller's reference as the only one on success, and frees the
        // object on failure.
        Factory* factory = new (std::nothrow) Factory(GetOwner());
        if (!factory)
            return E_OUTOFMEMORY;
        const HRESULT hr = factory->QueryInterface(riid, parent);
        factory->ReleaseImpl();
        return hr;
    }

    // Uses the same create, query and release pattern as Adapter::GetParent, so each call yields a
    // distinct adapter object.
    HRESULT GetAdapterObject(Device& device, REFIID riid, void** out)
    {
        if (!out)
            return E_INVALIDARG;
        Adapter* adapter = new (std::nothrow) Adapter(device);
        if (!adapter)
            return E_OUTOFMEMORY;
        const HRESULT hr = adapter->QueryInterface(riid, out);
        adapter->ReleaseImpl();
        return hr;
    }

    // ------------------------------------------------------------------------------------------
    SwapChain::SwapChain(Device& device, const DXGI_SWAP_CHAIN_DESC& desc)
        : ChildImpl(&device, "IDXGISwapChain", D3D11_MESSAGE_ID_LIVE_SWAPCHAIN), m_Desc(desc)
    {
    }

    SwapChain::~SwapChain()
    {
        if (m_BackBuffer)
            m_BackBuffer->ReleaseImpl();
    }

    HRESULT SwapChain::Create(Device& device, const DXGI_SWAP_CHAIN_DESC& desc, SwapChain** out)
    {
        const DXGI_FORMAT f = desc.BufferDesc.Format;
        // Accepts only a window, a single sample with quality 0, 1 to 16 buffers, and one of four
        // back-buffer formats.
        if (!desc.OutputWindow || desc.SampleDesc.Count != 1 || desc.SampleDesc.Quality != 0 || desc.BufferCount < 1 ||
            desc.BufferCount > 16 ||
            (f != DXGI_FORMAT_R16G16B16A16_FLOAT && f != DXGI_FORMAT_R8G8B8A8_UNORM &&
             f != DXGI_FORMAT_R8G8B8A8_UNORM_SRGB && f != DXGI_FORMAT_B8G8R8A8_UNORM))
            return DXGI_ERROR_INVALID_CALL;
        SwapChain* chain = new (std::nothrow) SwapChain(device, desc);
        if (!chain)
            return E_OUTOFMEMORY;
        // If the back buffer fails, releasing the chain is enough: the destructor skips the
        // still-null back buffer.
        const HRESULT hr = chain->MakeBackBuffer();
        if (FAILED(hr))
        {
            chain->ReleaseImpl();
            return hr;
        }
        *out = chain;
        return S_OK;
    }

    HRESULT SwapChain::MakeBackBuffer()
    {
        DXGI_MODE_DESC& mode = m_Desc.BufferDesc;
        // A zero dimension takes the window's drawable size, clamped to at least 1. Example: Width
        // 0, Height 720 and a drawable of 1280x800 give 1280x720. The result is written into
        // m_Desc, so GetDesc reports it.
        if (mode.Width == 0 || mode.Height == 0)
        {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(m_Desc.OutputWindow, &w, &h);
            mode.Width = mode.Width ? mode.Width : static_cast<UINT>(std::max(w, 1));
            mode.Height = mode.Height ? mode.Height : static_cast<UINT>(std::max(h, 1));
        }
        // Only the shader-input and render-target usage bits become bind flags; other usage bits
        // add nothing.
        UINT binds = 0;
        if (m_Desc.BufferUsage & DXGI_USAGE_SHADER_INPUT)
            binds |= D3D11_BIND_SHADER_RESOURCE;
        if (m_Desc.BufferUsage & DXGI_USAGE_RENDER_TARGET_OUTPUT)
            binds |= D3D11_BIND_RENDER_TARGET;
        // One mip level, one array slice, one sample, default usage, and no CPU access or misc
        // flags.
        const D3D11_TEXTURE2D_DESC desc{mode.Width, mode.Height,         1,     1, mode.Format,
                                        {1, 0},     D3D11_USAGE_DEFAULT, binds, 0, 0};
        Texture2D* texture = nullptr;
        const HRESULT hr = Texture2D::Create(GetOwner(), &desc, nullptr, &texture);
        if (FAILED(hr))
            return hr;
        static constexpr char k_Name[] = "Swap chain back buffer";
        // The length passed excludes the terminating null of k_Name.
        texture->SetPrivateData(WKPDID_D3DDebugObjectName, sizeof(k_Name) - 1, k_Name);
        // The old buffer is released only after the new one exists, so a failed creation keeps the
        // previous back buffer.
        if (m_BackBuffer)
            m_BackBuffer->ReleaseImpl();
        m_BackBuffer = texture;
        return S_OK;
    }

    HRESULT SwapChain::GetParent(REFIID riid, void** parent) { return GetAdapterObject(GetOwner(), riid, parent); }

    HRESULT SwapChain::GetDevice(REFIID riid, void** device)
    {
        if (!device)
            return DXGI_ERROR_INVALID_CALL;
        return GetOwner().QueryInterface(riid, device);
    }

    HRESULT SwapChain::Present(UINT syncInterval, UINT)
    {
        Device& device = GetOwner();
        // Intervals above 4 are rejected. Any nonzero interval becomes swap interval 1, so 2 to 4
        // wait no longer than 1. The flags argument is ignored.
        if (!device.OnDeviceThread() || syncInterval > 4)
            return DXGI_ERROR_INVALID_CALL;
        device.ProcessPending();
        int w = 0, h = 0;
        // The drawable size is read on every Present, so the copy targets the window's current
        // size even when it differs from the back buffer's.
        SDL_GL_GetDrawableSize(m_Desc.OutputWindow, &w, &h);
        device.Context().PresentToWindow(*m_BackBuffer, w, h);
        const int interval = syncInterval ? 1 : 0;
        // The cached interval avoids calling SDL_GL_SetSwapInterval on every frame.
        if (interval != m_SwapInterval)
        {
            SDL_GL_SetSwapInterval(interval);
            m_SwapInterval = interval;
        }
        SDL_GL_SwapWindow(m_Desc.OutputWindow);
        return S_OK;
    }

    HRESULT SwapChain::GetBuffer(UINT index, REFIID riid, void** surface)
    {
        // Only buffer 0 exists, whatever BufferCount says.
        if (!surface || index != 0)
            return DXGI_ERROR_INVALID_CALL;
        return m_BackBuffer->QueryInterface(riid, surface);
    }

    HRESULT SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* desc)
    {
        if (!desc)
            return DXGI_ERROR_INVALID_CALL;
        *desc = m_Desc;
        return S_OK;
    }

    HRESULT SwapChain::ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT)
    {
        // Like DXGI: every outside reference to the back buffer (views included) must be gone.
        if (m_BackBuffer->RefCount() > 1)
        {
            GetOwner().Post(D3D11_MESSAGE_CATEGORY_MISCELLANEOUS, D3D11_MESSAGE_SEVERITY_ERROR,
                            D3D11_MESSAGE_ID_UNKNOWN,
                            "IDXGISwapChain::ResizeBuffers: the back buffer is still referenced; release it and its "
                            "views first.");
            return DXGI_ERROR_INVALID_CALL;
        }
        // A zero bufferCount or an UNKNOWN format keeps the current value. A zero width or height
        // is resolved from the window by MakeBackBuffer. On failure the whole description is
        // restored, and the old back buffer is still in place.
        const DXGI_SWAP_CHAIN_DESC old = m_Desc;
        if (bufferCount)
            m_Desc.BufferCount = bufferCount;
        if (format != DXGI_FORMAT_UNKNOWN)
            m_Desc.BufferDesc.Format = format;
        m_Desc.BufferDesc.Width = width;
        m_Desc.BufferDesc.Height = height;
        const HRESULT hr = MakeBackBuffer();
        if (FAILED(hr))
            m_Desc = old;
        return hr;
    }

    // ------------------------------------------------------------------------------------------
    namespace
    {
        class DebugInterface final : public ComImpl<IDXGIDebug>
        {
        public:
            // Built with the UNKNOWN message id, so the report below never counts the debug
            // interface itself.
            DebugInterface() : ComImpl("IDXGIDebug", D3D11_MESSAGE_ID_UNKNOWN) {}
            void* FindInterface(REFIID riid) override
            {
                return FindAmong<DebugInterface, IDXGIDebug, IUnknown>(this, riid);
            }
            HRESULT ReportLiveObjects(GUID apiId, DXGI_DEBUG_RLO_FLAGS flags) override
            {
                // Only the two listed API ids are accepted.
                if (!(apiId == DXGI_DEBUG_ALL) && !(apiId == DXGI_DEBUG_DX))
                    return E_INVALIDARG;
                size_t count = 0;
                ObjectBase::ForEachLive(
                    [&](const ObjectBase& o)
                    {
                        // Factories, adapters and other objects made with the UNKNOWN id are
                        // neither counted nor reported.
                        if (o.LiveMessageId() == D3D11_MESSAGE_ID_UNKNOWN)
                            return;
                        ++count;
                        if (!(flags & DXGI_DEBUG_RLO_DETAIL))
                            return;
                        std::ostringstream text;
                        text << "Live " << o.TypeName() << " at 0x" << std::hex << reinterpret_cast<std::uintptr_t>(&o)
                             << std::dec;
                        const std::string name = o.DebugName();
                        if (!name.empty())
                            text << ", Name: " << name;
                        text << ", Refcount: " << o.RefCount();
                        // Like the system's debug layer, the report goes to the debugger output.
                        Win32::OutputDebugStringA(("D3D11 WARNING: " + text.str() + "\n").c_str());
                        // Besides the debugger output, objects with an owning device also post the
                        // same text as a warning to that device.
                        if (Device* device = o.OwnerDevice())
                            device->Post(D3D11_MESSAGE_CATEGORY_STATE_CREATION, D3D11_MESSAGE_SEVERITY_WARNING,
                                         o.LiveMessageId(), text.str());
                    });
                // Nothing alive: nothing to report, so a clean shut-down stays silent.
                if ((flags & DXGI_DEBUG_RLO_SUMMARY) && count > 0)
                    Win32::OutputDebugStringA(
                        ("DXGI WARNING: Live objects of the D3D11 layer: " + std::to_string(count) + "\n").c_str());
                return S_OK;
            }
        };
    } // namespace
} // namespace D3D11Layer

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                                      const D3D_FEATURE_LEVEL* featureLevels, UINT featureLevelCount, UINT sdkVersion,
                                      const DXGI_SWAP_CHAIN_DESC* swapChainDesc, IDXGISwapChain** swapChain,
                                      ID3D11Device** device, D3D_FEATURE_LEVEL* obtainedLevel,
                                      ID3D11DeviceContext** context)
{
    using namespace D3D11Layer;
    // The outputs are cleared first, so every failing return leaves them null.
    if (swapChain)
        *swapChain = nullptr;
    if (device)
        *device = nullptr;
    if (context)
        *context = nullptr;
    constexpr UINT knownFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x800;
    // Rejects an explicit adapter, a software module, non-hardware drivers, another SDK version,
    // unknown flag bits, an empty explicit level list, and a missing swap-chain description.
    if (adapter || software || driverType != D3D_DRIVER_TYPE_HARDWARE || sdkVersion != D3D11_SDK_VERSION ||
        (flags & ~knownFlags) || (featureLevels && featureLevelCount == 0) || !swapChainDesc)
        return E_INVALIDARG;
    // OpenGL 4.5 gives everything of feature level 11_1 that the layer offers.
    static constexpr D3D_FEATURE_LEVEL defaults[] = {D3D_FEATURE_LEVEL_11_0};
    const D3D_FEATURE_LEVEL* levels = featureLevels ? featureLevels : defaults;
    const UINT levelCount = featureLevels ? featureLevelCount : 1;
    D3D_FEATURE_LEVEL level{};
    bool found = false;
    // The first supported level in the caller's order wins. Example: {12_0, 10_1, 11_0} yields
    // 10_1. Without a list the result is 11_0.
    for (UINT i = 0; i < levelCount && !found; ++i)
        if (levels[i] == D3D_FEATURE_LEVEL_11_1 || levels[i] == D3D_FEATURE_LEVEL_11_0 ||
            levels[i] == D3D_FEATURE_LEVEL_10_1 || levels[i] == D3D_FEATURE_LEVEL_10_0)
            level = levels[i], found = true;
    if (!found)
        return E_INVALIDARG;
    Device* created = nullptr;
    // The device is created for the swap chain's output window.
    HRESULT hr = Device::Create(swapChainDesc->OutputWindow, flags, level, &created);
    if (FAILED(hr))
        return hr;
    SwapChain* chain = nullptr;
    hr = SwapChain::Create(*created, *swapChainDesc, &chain);
    if (FAILED(hr))
    {
        // If the swap chain fails, the new device is released, so nothing leaks on this path.
        created->ReleaseImpl();
        return hr;
    }
    if (obtainedLevel)
        *obtainedLevel = level;
    // Each object the caller did not ask for has its creation reference released.
    if (swapChain)
        *swapChain = chain;
    else
        chain->ReleaseImpl();
    // The context is fetched before the device's creation reference may be released just below,
    // while the device is still held.
    if (context)
        created->GetImmediateContext(context);
    if (device)
        *device = created;
    else
        created->ReleaseImpl();
    return S_OK;
}

HRESULT DXGIGetDebugInterface(REFIID riid, void** debug)
{
    if (!debug)
        return E_INVALIDARG;
    // Uses the same create, query and release pattern as the adapter, so each call yields a new
    // debug object.
    auto* object = new (std::nothrow) D3D11Layer::DebugInterface();
    if (!object)
        return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, debug);
    object->ReleaseImpl();
    return hr;
}
