#pragma once
// Internal to the D3D11 layer: the device. One object answers ID3D11Device, IDXGIDevice and (with
// the debug flag) ID3D11InfoQueue, as the real runtime's device does.
//
// Threads: Create* runs on any thread. Objects that need a GL object derive GLBacked; made off
// the device thread they wait in the pending list until the device thread realizes them (at first
// use by the immediate context, or in ProcessPending at Present/Flush). GL names of objects that
// die off the device thread wait in the garbage list the same way.
#include "Platform/D3D11/D3D11InfoQueue.h"
#include "Platform/D3D11/D3D11Object.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace D3D11Layer
{
    class DeviceContext;

    // A layer object that owns GL objects made on the device thread.
    class GLBacked
    {
    public:
        bool IsRealized() const { return m_Realized.load(std::memory_order_acquire); }
        // Device thread only.
        void EnsureRealized()
        {
            if (!IsRealized())
            {
                Realize();
                m_Realized.store(true, std::memory_order_release);
            }
        }

    protected:
        ~GLBacked() = default;
        virtual void Realize() = 0;

    private:
        std::atomic<bool> m_Realized{false};
    };

    enum class GLKind : std::uint8_t
    {
        Buffer,
        Texture,
        Sampler,
        Program,
        VertexArray,
        Framebuffer,
    };

    // GL binding-point layout per shader stage: constant buffer b# of a stage goes to uniform buffer
    // binding UboBase + #; the stage's texture/sampler pairs take GL units from UnitBase on.
    enum class Stage : std::uint8_t
    {
        Vertex = 0,
        Geometry = 1,
        Pixel = 2,
    };
    constexpr UINT k_StageCount = 3;
    constexpr GLuint k_UboBase[k_StageCount] = {0, 14, 28};
    constexpr GLuint k_UnitBase[k_StageCount] = {32, 48, 0};
    constexpr GLuint k_UnitsPerStage[k_StageCount] = {16, 16, 32};

    class Device final : public ComImpl<ID3D11Device, IDXGIDevice, ID3D11InfoQueue>
    {
    public:
        // Makes the GL context on the window (current on the calling thread, which becomes the
        // device thread). Fails like D3D11CreateDevice when the context cannot be had.
        static HRESULT Create(SDL_Window* window, UINT flags, D3D_FEATURE_LEVEL level, Device** out);

        void* FindInterface(REFIID riid) override;
        Device* OwnerDevice() const override { return const_cast<Device*>(this); }

        // ID3D11Device
        HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                             ID3D11Buffer** buffer) override;
        HRESULT CreateTexture1D(const D3D11_TEXTURE1D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture1D** texture) override;
        HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture2D** texture) override;
        HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                ID3D11Texture3D** texture) override;
        HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                         ID3D11ShaderResourceView** view) override;
        HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                       ID3D11RenderTargetView** view) override;
        HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                       ID3D11DepthStencilView** view) override;
        HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                                  SIZE_T length, ID3D11InputLayout** layout) override;
        HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                   ID3D11VertexShader** shader) override;
        HRESULT CreateGeometryShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                     ID3D11GeometryShader** shader) override;
        HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                  ID3D11PixelShader** shader) override;
        HRESULT CreateClassLinkage(ID3D11ClassLinkage** linkage) override;
        HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
        HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override;
        HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
        HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
        HRESULT CheckFormatSupport(DXGI_FORMAT format, UINT* support) override;
        HRESULT CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT dataSize) override;
        HRESULT GetPrivateData(REFGUID guid, UINT* dataSize, void* data) override
        {
            return GetPrivateDataImpl(guid, dataSize, data);
        }
        HRESULT SetPrivateData(REFGUID guid, UINT dataSize, const void* data) override
        {
            return SetPrivateDataImpl(guid, dataSize, data);
        }
        HRESULT SetPrivateDataInterface(REFGUID guid, const IUnknown* data) override
        {
            return SetPrivateDataInterfaceImpl(guid, data);
        }
        D3D_FEATURE_LEVEL GetFeatureLevel() override { return m_FeatureLevel; }
        UINT GetCreationFlags() override { return m_Flags; }
        void GetImmediateContext(ID3D11DeviceContext** context) override;

        // IDXGIDevice
        HRESULT GetParent(REFIID riid, void** parent) override;
        HRESULT GetAdapter(IDXGIAdapter** adapter) override;

        // ID3D11InfoQueue
        HRESULT SetMessageCountLimit(UINT64 limit) override { return m_Queue.SetMessageCountLimit(limit); }
        UINT64 GetMessageCountLimit() override { return m_Queue.GetMessageCountLimit(); }
        void ClearStoredMessages() override { m_Queue.ClearStoredMessages(); }
        HRESULT GetMessage(UINT64 index, D3D11_MESSAGE* message, SIZE_T* length) override
        {
            return m_Queue.GetMessage(index, message, length);
        }
        UINT64 GetNumStoredMessages() override { return m_Queue.GetNumStoredMessages(); }
        UINT64 GetNumStoredMessagesAllowedByRetrievalFilter() override
        {
            return m_Queue.GetNumStoredMessagesAllowedByRetrievalFilter();
        }
        UINT64 GetNumMessagesDiscardedByMessageCountLimit() override
        {
            return m_Queue.GetNumMessagesDiscardedByMessageCountLimit();
        }
        HRESULT AddRetrievalFilterEntries(D3D11_INFO_QUEUE_FILTER* filter) override
        {
            return m_Queue.AddRetrievalFilterEntries(filter);
        }
        void ClearRetrievalFilter() override { m_Queue.ClearRetrievalFilter(); }
        HRESULT AddMessage(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                           LPCSTR description) override;
        HRESULT AddApplicationMessage(D3D11_MESSAGE_SEVERITY severity, LPCSTR description) override;

        // Layer internals
        void AddInternalRef() { ++m_InternalRefs; }
        void ReleaseInternalRef();
        bool OnDeviceThread() const { return std::this_thread::get_id() == m_Thread; }
        bool IsDebug() const { return (m_Flags & D3D11_CREATE_DEVICE_DEBUG) != 0; }
        // Whether the debug flag sets can succeed: RC_D3D11_DEBUG=1 asks for the debug layer,
        // RC_D3D11_DEBUG=0 or RC_D3D11_NO_DEBUG_LAYER=1 refuse it; otherwise builds without NDEBUG
        // have it and release builds do not.
        static bool DebugLayerInstalled();
        // Posts a message of the layer's own validation (stored only on a debug device).
        void Post(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                  std::string text);
        // Posts an error and returns code: the form every failing create call uses.
        HRESULT Fail(HRESULT code, D3D11_MESSAGE_ID id, std::string text,
                     D3D11_MESSAGE_CATEGORY category = D3D11_MESSAGE_CATEGORY_STATE_CREATION);

        // Realizes the object now on the device thread, else queues it.
        void RealizeOrQueue(GLBacked* object);
        // Takes the object off the pending list (its destructor calls this before it dies).
        void ForgetPending(GLBacked* object);
        // Deletes the GL object now on the device thread, else queues it.
        void DeleteGL(GLKind kind, GLuint name);
        // Device thread: realizes pending objects and deletes queued GL names.
        void ProcessPending();
        bool HasPending() const { return m_HasPending.load(std::memory_order_acquire); }

        // Device thread: makes this device's GL context current (a test may hold several devices).
        void MakeCurrent()
        {
            if (SDL_GL_GetCurrentContext() != m_GL)
                SDL_GL_MakeCurrent(m_Window, m_GL);
        }
        DeviceContext& Context() { return *m_Context; }
        SDL_Window* Window() const { return m_Window; }
        // Labels a GL object for debuggers: now on the device thread, else at the next ProcessPending.
        void LabelGL(GLenum identifier, GLuint name, const std::string& label);

    protected:
        // The application let go of the device: drop what the immediate context holds, then the
        // device dies with its last child.
        void OnFinalRelease() override;

    private:
        Device(SDL_Window* window, SDL_GLContext gl, UINT flags, D3D_FEATURE_LEVEL level);
        ~Device() override;
        static void GLAPIENTRY OnGLDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                                const GLchar* message, const void* user);

        SDL_Window* m_Window;
        SDL_GLContext m_GL;
        UINT m_Flags;
        D3D_FEATURE_LEVEL m_FeatureLevel;
        std::thread::id m_Thread;
        std::atomic<ULONG> m_InternalRefs{1};
        InfoQueue m_Queue;
        DeviceContext* m_Context = nullptr;

        std::mutex m_PendingLock;
        std::vector<GLBacked*> m_Pending;
        std::vector<std::pair<GLKind, GLuint>> m_Garbage;
        struct PendingLabel
        {
            GLenum Identifier;
            GLuint Name;
            std::string Label;
        };
        std::vector<PendingLabel> m_Labels;
        std::atomic<bool> m_HasPending{false};
    };

    template <class... Bases>
    ChildImpl<Bases...>::ChildImpl(Device* device, const char* typeName, D3D11_MESSAGE_ID liveId)
        : ChildBase<Bases...>(typeName, liveId), m_Device(device)
    {
        m_Device->AddInternalRef();
    }

    template <class... Bases> ChildImpl<Bases...>::~ChildImpl() { m_Device->ReleaseInternalRef(); }

    template <class... Bases> void DeviceChildImpl<Bases...>::GetDevice(ID3D11Device** device)
    {
        if (!device)
            return;
        Device* owner = this->OwnerDevice();
        owner->AddRefImpl();
        *device = owner;
    }
} // namespace D3D11Layer
