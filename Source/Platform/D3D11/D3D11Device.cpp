/*
 * Creates and owns a Direct3D 11 device backed by an OpenGL context made through SDL. Create
 * checks the window, requests a 4.5 core context (a debug context when the debug flag is set),
 * checks version and debug support, and only then builds the Device, which makes its immediate
 * context. The create calls hand off to each object type's own Create through one shared pattern.
 * Capability queries answer from the format table. When called off the device thread, GL
 * realizing, labelling and deletion are queued under m_PendingLock with m_HasPending set, and
 * ProcessPending later drains them in a fixed order.
 */
#include "Platform/D3D11/D3D11Device.h"
#include "Platform/D3D11/D3D11DeviceContext.h"
#include "Platform/D3D11/DXGIObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace D3D11Layer
{
    Device::Device(SDL_Window* window, SDL_GLContext gl, UINT flags, D3D_FEATURE_LEVEL level)
        : ComImpl("ID3D11Device", D3D11_MESSAGE_ID_LIVE_DEVICE), m_Window(window), m_GL(gl), m_Flags(flags),
          m_FeatureLevel(level), m_Thread(std::this_thread::get_id())
    {
        // Debug output is hooked up only in debug mode. The callback gets this device as its user
        // pointer, so the destructor unregisters it before the GL context goes away.
        if (IsDebug())
        {
            glEnable(GL_DEBUG_OUTPUT);
            // Synchronous output makes GL call the callback inside the GL call that raised the
            // message, so the message is queued before that call returns.
            glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
            glDebugMessageCallback(&Device::OnGLDebugMessage, this);
            // Portability notes say whether GL usage would also run on OpenGL ES; this layer
            // targets desktop GL only, and Mesa repeats its note on the separable pipelines at
            // every draw, which would flood the debug layer's output.
            glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PORTABILITY, GL_DONT_CARE, 0, nullptr, GL_FALSE);
        }
        // The device owns its single immediate context, which the destructor deletes.
        m_Context = new DeviceContext(*this);
    }

    Device::~Device()
    {
        // The context is made current first so every GL deletion below reaches this context. The
        // steps run in order: delete the immediate context, flush queued work, unregister the
        // callback, and delete the GL context last.
        SDL_GL_MakeCurrent(m_Window, m_GL);
        delete m_Context;
        ProcessPending();
        if (IsDebug())
            glDebugMessageCallback(nullptr, nullptr);
        SDL_GL_DeleteContext(m_GL);
    }

    namespace
    {
        // Set and not "0".
        bool EnvironmentSwitch(const char* name, bool& on)
        {
            // Returns false and leaves on untouched when the variable is unset or empty. Otherwise
            // it sets on and returns true. For example, "0" gives on = false, while "1" or "yes"
            // gives on = true.
            const char* value = std::getenv(name);
            if (!value || !*value)
                return false;
            on = std::strcmp(value, "0") != 0;
            return true;
        }
    } // namespace

    bool Device::DebugLayerInstalled()
    {
        // RC_D3D11_NO_DEBUG_LAYER=1 plays a machine without the debug layer, so the fallback over
        // flag sets can be exercised anywhere.
        bool on = false;
        // RC_D3D11_NO_DEBUG_LAYER=0 returns true with on false, so the check falls through to
        // RC_D3D11_DEBUG.
        if (EnvironmentSwitch("RC_D3D11_NO_DEBUG_LAYER", on) && on)
            return false;
        // The debug layer (a synchronous GL debug context) costs every call: a developer's choice
        // with RC_D3D11_DEBUG=1, on by default only in builds without NDEBUG.
        if (EnvironmentSwitch("RC_D3D11_DEBUG", on))
            return on;
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }

    HRESULT Device::Create(SDL_Window* window, UINT flags, D3D_FEATURE_LEVEL level, Device** out)
    {
        // The window must exist and have been created with SDL_WINDOW_OPENGL. Otherwise the call
        // fails before any GL state is touched.
        if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
            return E_INVALIDARG;
        // Without the debug layer the debug flag sets fail as on a machine that lacks it.
        if ((flags & D3D11_CREATE_DEVICE_DEBUG) && !DebugLayerInstalled())
            return DXGI_ERROR_SDK_COMPONENT_MISSING;
        // These attributes apply to the next SDL_GL_CreateContext. Version 4.5 core matches the
        // version check below.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, (flags & D3D11_CREATE_DEVICE_DEBUG) ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext gl = SDL_GL_CreateContext(window);
        // With the debug flag a failed context reports the component missing, the same as the
        // earlier check. A caller falling back over flag sets then drops the debug flag next.
        if (!gl)
            return (flags & D3D11_CREATE_DEVICE_DEBUG) ? DXGI_ERROR_SDK_COMPONENT_MISSING : DXGI_ERROR_UNSUPPORTED;
        SDL_GL_MakeCurrent(window, gl);
        // epoxy_gl_version gives major times ten plus minor, so 43 is GL 4.3, where the debug
        // output functions are core.
        const bool debugOk =
            !(flags & D3D11_CREATE_DEVICE_DEBUG) || epoxy_has_gl_extension("GL_KHR_debug") || epoxy_gl_version() >= 43;
        // Take a 4.1 context: it gives 41 and is deleted with DXGI_ERROR_UNSUPPORTED. A 4.6
        // context without debug support, when debug was asked for, gets
        // DXGI_ERROR_SDK_COMPONENT_MISSING. A context that fails both checks also gets
        // DXGI_ERROR_SDK_COMPONENT_MISSING.
        if (epoxy_gl_version() < 45 || !debugOk)
        {
            SDL_GL_DeleteContext(gl);
            return debugOk ? DXGI_ERROR_UNSUPPORTED : DXGI_ERROR_SDK_COMPONENT_MISSING;
        }
        // An interval of 0 makes buffer swaps immediate, not synced to the display refresh.
        SDL_GL_SetSwapInterval(0);
        // With nothrow, an allocation failure becomes E_OUTOFMEMORY. The GL context is deleted by
        // hand because no Device owns it yet.
        Device* device = new (std::nothrow) Device(window, gl, flags, level);
        if (!device)
        {
            SDL_GL_DeleteContext(gl);
            return E_OUTOFMEMORY;
        }
        *out = device;
        return S_OK;
    }

    void* Device::FindInterface(REFIID riid)
    {
        // The info queue interface is offered only in debug mode. Otherwise the lookup returns
        // null.
        if (riid == IID_ID3D11InfoQueue)
            return IsDebug() ? static_cast<ID3D11InfoQueue*>(this) : nullptr;
        return FindAmong<Device, ID3D11Device, IDXGIDevice, IDXGIObject, IUnknown>(this, riid);
    }

    void Device::OnFinalRelease()
    {
        // Clearing the state unbinds everything the context holds before the device drops its own
        // internal reference.
        m_Context->ClearState();
        ReleaseInternalRef();
    }

    void Device::ReleaseInternalRef()
    {
        // The Device is deleted only when the internal count reaches zero, so it can outlive the
        // last public release.
        if (--m_InternalRefs == 0)
            delete this;
    }

    void Device::GetImmediateContext(ID3D11DeviceContext** context)
    {
        if (!context)
            return;
        // The caller receives one new reference to the context and must release it.
        m_Context->AddRefImpl();
        *context = m_Context;
    }

    // ------------------------------------------------------------------------------------------
    // Creation
    HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                 ID3D11Buffer** buffer)
    {
        Buffer* b = nullptr;
        // A null buffer argument passes null on to Buffer::Create, so no object is handed out.
        // *buffer is written only on S_OK and is not cleared on failure.
        const HRESULT hr = Buffer::Create(*this, desc, initial, buffer ? &b : nullptr);
        if (hr == S_OK)
            *buffer = b;
        return hr;
    }

    namespace
    {
        // Shared shape of the create calls: Impl::Create validates and makes the object.
        template <class Interface, class Impl, class... Args> HRESULT CreateThrough(Interface** out, Args&&... args)
        {
            Impl* object = nullptr;
            // If out is null, Impl::Create gets null too. On S_OK the object is written. On a
            // failing HRESULT *out is set to null. A success code other than S_OK leaves *out as
            // it was.
            const HRESULT hr = Impl::Create(std::forward<Args>(args)..., out ? &object : nullptr);
            if (hr == S_OK)
                *out = object;
            else if (out && FAILED(hr))
                *out = nullptr;
            return hr;
        }
    } // namespace

    HRESULT Device::CreateTexture1D(const D3D11_TEXTURE1D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                    ID3D11Texture1D** texture)
    {
        return CreateThrough<ID3D11Texture1D, Texture1D>(texture, *this, desc, initial);
    }
    HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                    ID3D11Texture2D** texture)
    {
        return CreateThrough<ID3D11Texture2D, Texture2D>(texture, *this, desc, initial);
    }
    HRESULT Device::CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                    ID3D11Texture3D** texture)
    {
        return CreateThrough<ID3D11Texture3D, Texture3D>(texture, *this, desc, initial);
    }
    HRESULT Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** view)
    {
        return CreateThrough<ID3D11ShaderResourceView, ShaderResourceView>(view, *this, resource, desc);
    }
    HRESULT Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** view)
    {
        return CreateThrough<ID3D11RenderTargetView, RenderTargetView>(view, *this, resource, desc);
    }
    HRESULT Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** view)
    {
        return CreateThrough<ID3D11DepthStencilView, DepthStencilView>(view, *this, resource, desc);
    }
    HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                                      SIZE_T length, ID3D11InputLayout** layout)
    {
        return CreateThrough<ID3D11InputLayout, InputLayout>(layout, *this, elements, count, bytecode, length);
    }
    // The class linkage argument is ignored: shaders are made from the bytecode alone.
    HRESULT Device::CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage*,
                                       ID3D11VertexShader** shader)
    {
        return CreateThrough<ID3D11VertexShader, VertexShader>(shader, *this, bytecode, length);
    }
    HRESULT Device::CreateGeometryShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage*,
                                         ID3D11GeometryShader** shader)
    {
        return CreateThrough<ID3D11GeometryShader, GeometryShader>(shader, *this, bytecode, length);
    }
    HRESULT Device::CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage*,
                                      ID3D11PixelShader** shader)
    {
        return CreateThrough<ID3D11PixelShader, PixelShader>(shader, *this, bytecode, length);
    }
    HRESULT Device::CreateClassLinkage(ID3D11ClassLinkage** linkage)
    {
        // A null out pointer returns S_FALSE without making an object.
        if (!linkage)
            return S_FALSE;
        ClassLinkage* l = new (std::nothrow) ClassLinkage(*this);
        if (!l)
            return E_OUTOFMEMORY;
        *linkage = l;
        return S_OK;
    }
    HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state)
    {
        return CreateThrough<ID3D11BlendState, BlendState>(state, *this, desc);
    }
    HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state)
    {
        return CreateThrough<ID3D11DepthStencilState, DepthStencilState>(state, *this, desc);
    }
    HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state)
    {
        return CreateThrough<ID3D11RasterizerState, RasterizerState>(state, *this, desc);
    }
    HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state)
    {
        return CreateThrough<ID3D11SamplerState, SamplerState>(state, *this, desc);
    }

    // ------------------------------------------------------------------------------------------
    // Capabilities
    HRESULT Device::CheckFormatSupport(DXGI_FORMAT format, UINT* support)
    {
        if (!support)
            return E_INVALIDARG;
        *support = 0;
        const FormatInfo* f = FindFormat(format);
        if (!f)
            return E_FAIL;
        UINT s = 0;
        // Any format with a GL internal format can back 1D and 2D textures, mips and CPU mapping.
        // Depth-stencil formats are kept out of 3D textures and shader load or sample.
        if (f->InternalFormat)
        {
            s |= D3D11_FORMAT_SUPPORT_TEXTURE1D | D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_MIP |
                 D3D11_FORMAT_SUPPORT_CPU_LOCKABLE;
            if (!f->DepthStencil)
                s |= D3D11_FORMAT_SUPPORT_TEXTURE3D | D3D11_FORMAT_SUPPORT_SHADER_LOAD |
                     D3D11_FORMAT_SUPPORT_SHADER_SAMPLE;
        }
        // A renderable format marked Integer gets render target and mip autogen support but not
        // BLENDABLE.
        if (f->Renderable)
            s |= D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_MIP_AUTOGEN |
                 (f->Integer ? 0u : static_cast<UINT>(D3D11_FORMAT_SUPPORT_BLENDABLE));
        if (f->DepthStencil)
            s |= D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;
        // A nonzero component count makes the format usable for buffers and vertex data.
        if (f->Components)
            s |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
        // Only these two index formats are accepted, and the context's index-buffer getter maps
        // back to exactly these two.
        if (format == DXGI_FORMAT_R16_UINT || format == DXGI_FORMAT_R32_UINT)
            s |= D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER;
        // These four formats, and no others, are reported as displayable.
        if (format == DXGI_FORMAT_R16G16B16A16_FLOAT || format == DXGI_FORMAT_R8G8B8A8_UNORM ||
            format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB || format == DXGI_FORMAT_B8G8R8A8_UNORM)
            s |= D3D11_FORMAT_SUPPORT_DISPLAY;
        *support = s;
        return S_OK;
    }

    HRESULT Device::CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT dataSize)
    {
        // Null data, a size that does not match the feature's struct, and any feature not listed
        // all give E_INVALIDARG.
        if (!data)
            return E_INVALIDARG;
        switch (feature)
        {
        case D3D11_FEATURE_THREADING:
        {
            // The two fields are DriverConcurrentCreates and DriverCommandLists, in that order.
            if (dataSize != sizeof(D3D11_FEATURE_DATA_THREADING))
                return E_INVALIDARG;
            // Create* is safe from any thread; there are no deferred contexts.
            *static_cast<D3D11_FEATURE_DATA_THREADING*>(data) = {TRUE, FALSE};
            return S_OK;
        }
        case D3D11_FEATURE_D3D11_OPTIONS2:
        {
            if (dataSize != sizeof(D3D11_FEATURE_DATA_D3D11_OPTIONS2))
                return E_INVALIDARG;
            *static_cast<D3D11_FEATURE_DATA_D3D11_OPTIONS2*>(data) = {};
            return S_OK;
        }
        default:
            return E_INVALIDARG;
        }
    }

    // ------------------------------------------------------------------------------------------
    // DXGI
    HRESULT Device::GetParent(REFIID riid, void** parent) { return GetAdapterObject(*this, riid, parent); }

    HRESULT Device::GetAdapter(IDXGIAdapter** adapter)
    {
        // GetAdapter rejects a null pointer itself. Both it and GetParent then go through
        // GetAdapterObject.
        if (!adapter)
            return E_INVALIDARG;
        return GetAdapterObject(*this, IID_IDXGIAdapter, reinterpret_cast<void**>(adapter));
    }

    // ------------------------------------------------------------------------------------------
    // Messages
    HRESULT Device::AddMessage(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                               LPCSTR description)
    {
        if (!description)
            return E_INVALIDARG;
        // Unlike Post, this queues the message even outside debug mode.
        m_Queue.Post(category, severity, id, description);
        return S_OK;
    }

    HRESULT Device::AddApplicationMessage(D3D11_MESSAGE_SEVERITY severity, LPCSTR description)
    {
        // Application messages get the application-defined category and an unknown message id.
        return AddMessage(D3D11_MESSAGE_CATEGORY_APPLICATION_DEFINED, severity, D3D11_MESSAGE_ID_UNKNOWN, description);
    }

    void Device::Post(D3D11_MESSAGE_CATEGORY category, D3D11_MESSAGE_SEVERITY severity, D3D11_MESSAGE_ID id,
                      std::string text)
    {
        // Outside debug mode the message is dropped, so Fail still returns its code but records
        // nothing.
        if (IsDebug())
            m_Queue.Post(category, severity, id, std::move(text));
    }

    HRESULT Device::Fail(HRESULT code, D3D11_MESSAGE_ID id, std::string text, D3D11_MESSAGE_CATEGORY category)
    {
        // Fail posts the error and then returns the code, so a call site can return its result
        // directly.
        Post(category, D3D11_MESSAGE_SEVERITY_ERROR, id, std::move(text));
        return code;
    }

    void GLAPIENTRY Device::OnGLDebugMessage(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei length,
                                             const GLchar* message, const void* user)
    {
        // Our own annotations come back as debug messages; they are no diagnostics.
        if (type == GL_DEBUG_TYPE_MARKER || type == GL_DEBUG_TYPE_PUSH_GROUP || type == GL_DEBUG_TYPE_POP_GROUP)
            return;
        auto* device = static_cast<Device*>(const_cast<void*>(user));
        // HIGH maps to error and MEDIUM to warning. LOW, NOTIFICATION and any other severity map
        // to info.
        D3D11_MESSAGE_SEVERITY s = severity == GL_DEBUG_SEVERITY_HIGH     ? D3D11_MESSAGE_SEVERITY_ERROR
                                   : severity == GL_DEBUG_SEVERITY_MEDIUM ? D3D11_MESSAGE_SEVERITY_WARNING
                                                                          : D3D11_MESSAGE_SEVERITY_INFO;
        // The GLSL compiler sends its warnings at high severity too; only its errors are errors.
        if (source == GL_DEBUG_SOURCE_SHADER_COMPILER && type != GL_DEBUG_TYPE_ERROR &&
            s == D3D11_MESSAGE_SEVERITY_ERROR)
            s = D3D11_MESSAGE_SEVERITY_WARNING;
        // Compiler messages are compilation and other GL errors are execution. For example, an API
        // error of type GL_DEBUG_TYPE_ERROR at high severity is posted as ERROR in EXECUTION.
        const D3D11_MESSAGE_CATEGORY c = source == GL_DEBUG_SOURCE_SHADER_COMPILER ? D3D11_MESSAGE_CATEGORY_COMPILATION
                                         : type == GL_DEBUG_TYPE_ERROR             ? D3D11_MESSAGE_CATEGORY_EXECUTION
                                                                       : D3D11_MESSAGE_CATEGORY_MISCELLANEOUS;
        std::string text = "OpenGL: ";
        // A negative length means the message is null-terminated, so strlen measures it.
        text.append(message, length >= 0 ? static_cast<size_t>(length) : std::strlen(message));
        // The queue is written directly. The callback is registered only in debug mode, which is
        // the same condition Post checks.
        device->m_Queue.Post(c, s, D3D11_MESSAGE_ID_UNKNOWN, std::move(text));
    }

    // ------------------------------------------------------------------------------------------
    // Deferred GL work
    void Device::RealizeOrQueue(GLBacked* object)
    {
        // On the device thread the object is realized at once with the context current. Otherwise
        // it is queued for the next ProcessPending, with m_HasPending set under the lock after the
        // push.
        if (OnDeviceThread())
        {
            MakeCurrent();
            object->EnsureRealized();
            return;
        }
        std::lock_guard lock(m_PendingLock);
        m_Pending.push_back(object);
        m_HasPending.store(true, std::memory_order_release);
    }

    void Device::ForgetPending(GLBacked* object)
    {
        std::lock_guard lock(m_PendingLock);
        // Only the first matching entry is removed, so an object queued twice stays queued once.
        auto it = std::find(m_Pending.begin(), m_Pending.end(), object);
        if (it != m_Pending.end())
            m_Pending.erase(it);
    }

    void Device::DeleteGL(GLKind kind, GLuint name)
    {
        // Off the device thread, the deletion waits in m_Garbage until ProcessPending runs it with
        // the context current.
        if (!OnDeviceThread())
        {
            std::lock_guard lock(m_PendingLock);
            m_Garbage.emplace_back(kind, name);
            m_HasPending.store(true, std::memory_order_release);
            return;
        }
        MakeCurrent();
        switch (kind)
        {
        case GLKind::Buffer:
            glDeleteBuffers(1, &name);
            break;
        case GLKind::Texture:
            glDeleteTextures(1, &name);
            break;
        case GLKind::Sampler:
            glDeleteSamplers(1, &name);
            break;
        case GLKind::Program:
            // Programs are deleted through glDeleteProgram, which takes a single name rather than
            // an array.
            glDeleteProgram(name);
            break;
        case GLKind::VertexArray:
            glDeleteVertexArrays(1, &name);
            break;
        case GLKind::Framebuffer:
            glDeleteFramebuffers(1, &name);
            break;
        }
    }

    void Device::ProcessPending()
    {
        MakeCurrent();
        // The queues are swapped into locals so labelling and deletion run after the lock is
        // released.
        std::vector<std::pair<GLKind, GLuint>> garbage;
        std::vector<PendingLabel> labels;
        {
            // Realizing under the lock keeps a worker from destroying an object half made.
            std::lock_guard lock(m_PendingLock);
            for (GLBacked* object : m_Pending)
                object->EnsureRealized();
            m_Pending.clear();
            garbage.swap(m_Garbage);
            labels.swap(m_Labels);
            // The flag is cleared under the same lock that empties the queues, so an item queued
            // after this point sets it again.
            m_HasPending.store(false, std::memory_order_release);
        }
        // Labels first: a name queued for deletion after its label is still alive here.
        for (const PendingLabel& l : labels)
            LabelGL(l.Identifier, l.Name, l.Label);
        // Deletions run last, after every queued label has been applied.
        for (const auto& [kind, name] : garbage)
            DeleteGL(kind, name);
    }

    void Device::LabelGL(GLenum identifier, GLuint name, const std::string& label)
    {
        // Name 0 is skipped, so it is neither labelled nor queued.
        if (!name)
            return;
        if (!OnDeviceThread())
        {
            std::lock_guard lock(m_PendingLock);
            // The label string is copied into the queue, so the caller's string need not outlive
            // the call.
            m_Labels.push_back({identifier, name, label});
            m_HasPending.store(true, std::memory_order_release);
            return;
        }
        MakeCurrent();
        // An empty label passes a null pointer with length 0, which under GL's debug-label rules
        // removes any label the object had.
        glObjectLabel(identifier, name, static_cast<GLsizei>(label.size()), label.empty() ? nullptr : label.c_str());
    }
} // namespace D3D11Layer
