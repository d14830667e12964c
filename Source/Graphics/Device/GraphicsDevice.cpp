/*
 * Holds the process-wide Direct3D 11 objects and the optional main window in file-scope holders,
 * and hands out references to those holders. Initialize drives start-up: SDL, the window,
 * CreateDevice, then the graphics objects. CreateDevice tries creation flag sets from most to
 * least debugging, then names the objects, turns DXGI's Alt+Enter off and sets up the info queue.
 * ProcessD3D11InfoQueue moves the debug layer's stored messages into the log at a level chosen by
 * severity. ReleaseDevice, or a hook run at process exit, empties the holders in a fixed order,
 * and device creation and the fatal exit go through replaceable function pointers.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Device/GraphicsDevice.h"

#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Device/Window.h"
#include "Graphics/Textures/TextureCreation.h"
#include "Utility/Assert.h"
#include "Utility/CommandLine.h"
#include "Utility/Log.h"
#include "Utility/ScopeTimer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace Graphics
{
    namespace
    {
        // Empty until CreateDevice succeeds; Initialize treats a non-empty device holder as
        // "already started".
        UnknownPtr<ID3D11Device> s_Device;
        UnknownPtr<ID3D11DeviceContext> s_Context;
        UnknownPtr<IDXGISwapChain> s_SwapChain;
        UnknownPtr<ID3D11InfoQueue> s_InfoQueue;
        UnknownPtr<IDXGIDevice> s_DXGIDevice;
        UnknownPtr<IDXGIAdapter> s_Adapter;
        // An optional lets the window be destroyed and rebuilt in place without a heap allocation.
        std::optional<Window> s_MainWindow;

        // Replaced through detail::SetCreateDeviceFunction, where null puts this default back.
        detail::CreateDeviceFunction s_CreateDeviceFunction = &D3D11CreateDeviceAndSwapChain;
        // A captureless lambda converts to the plain function pointer type FatalExitFunction.
        detail::FatalExitFunction s_FatalExit = [](int code) { std::exit(code); };

        struct FlagName
        {
            std::uint32_t Bit;
            const char* Name;
        };
        // PrintCreateDeviceFlags walks these in this order, so names come out by ascending bit; a
        // set bit that is not listed, such as 0x10, prints nothing.
        constexpr FlagName k_CreateDeviceFlagNames[] = {
            {0x1, "D3D11_CREATE_DEVICE_SINGLETHREADED"},
            {0x2, "D3D11_CREATE_DEVICE_DEBUG"},
            {0x4, "D3D11_CREATE_DEVICE_SWITCH_TO_REF"},
            {0x8, "D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS"},
            {0x20, "D3D11_CREATE_DEVICE_BGRA_SUPPORT"},
            {0x40, "D3D11_CREATE_DEVICE_DEBUGGABLE"},
            {0x80, "D3D11_CREATE_DEVICE_PREVENT_ALTERING_LAYER_SETTINGS_FROM_REGISTRY"},
            {0x100, "D3D11_CREATE_DEVICE_DISABLE_GPU_TIMEOUT"},
            {0x800, "D3D11_CREATE_DEVICE_VIDEO_SUPPORT"},
        };

        // The first listed switch found on the command line selects windowed mode.
        bool IsWindowedRequested()
        {
            for (const char* name : {"-window", "-startwindowed", "-sw", "-windowed"})
                if (Utility::CommandLine::HasSwitch(name))
                    return true;
            return false;
        }

        // The naming result is discarded, so a failed debug name never stops creation.
        template <class T> void Name(const UnknownPtr<T>& object, std::string_view name)
        {
            (void)object.SetDebugName(name);
        }

        // Both buffer forms; `data` null for the dynamic one.
        UnknownPtr<ID3D11Buffer> MakeBuffer(const void* data, std::uint64_t size, D3D11_BIND_FLAG bindFlag,
                                            const char* signature, std::string_view debugName)
        {
            // ByteWidth is a 32-bit UINT; a size of 4294967296 bytes would wrap to 0 in the cast,
            // so it is refused with an empty result.
            RC_FAIL_COND_V_MSG(size > std::numeric_limits<std::uint32_t>::max(), {},
                               "Call to ID3D11Device::CreateBuffer refused (from "
                                   << signature << "): a size of " << size << " bytes does not fit a Direct3D buffer");
            D3D11_BUFFER_DESC desc{};
            desc.ByteWidth = static_cast<UINT>(size);
            // The presence of data chooses both usage and CPU access: with data, immutable with no
            // CPU access; without it, dynamic and writable from the CPU.
            desc.Usage = data ? D3D11_USAGE_IMMUTABLE : D3D11_USAGE_DYNAMIC;
            desc.BindFlags = bindFlag;
            desc.CPUAccessFlags = data ? 0u : static_cast<UINT>(D3D11_CPU_ACCESS_WRITE);
            // The pitch fields are zero because they matter only for textures.
            const D3D11_SUBRESOURCE_DATA initial{data, 0, 0};
            ID3D11Buffer* buffer = nullptr;
            // Without a device the call is replaced by E_POINTER, so the failure path below
            // reports it instead of a null dereference.
            const HRESULT hr = s_Device ? s_Device->CreateBuffer(&desc, data ? &initial : nullptr, &buffer) : E_POINTER;
            RC_FAIL_COND_V_MSG(FAILED(hr), {},
                               "Call to ID3D11Device::CreateBuffer failed (from " << signature << ") with result "
                                                                                  << static_cast<std::int32_t>(hr));
            auto held = UnknownPtr<ID3D11Buffer>::Attach(buffer);
            Name(held, debugName);
            return held;
        }
    } // namespace

    UnknownPtr<ID3D11Device>& GetDevice() { return s_Device; }
    UnknownPtr<ID3D11DeviceContext>& GetImmediateContext() { return s_Context; }
    UnknownPtr<IDXGISwapChain>& GetSwapChain() { return s_SwapChain; }
    UnknownPtr<ID3D11InfoQueue>& GetInfoQueue() { return s_InfoQueue; }
    UnknownPtr<IDXGIDevice>& GetDXGIDevice() { return s_DXGIDevice; }
    UnknownPtr<IDXGIAdapter>& GetAdapter() { return s_Adapter; }

    Window& GetMainWindow() { return s_MainWindow.value(); }
    bool HasMainWindow() { return s_MainWindow.has_value(); }

    // Example: 0x42 gives "D3D11_CREATE_DEVICE_DEBUG | D3D11_CREATE_DEVICE_DEBUGGABLE", and 0
    // gives "[None]".
    std::string PrintCreateDeviceFlags(std::uint32_t flags)
    {
        std::string text;
        for (const FlagName& flag : k_CreateDeviceFlagNames)
            if (flags & flag.Bit)
            {
                if (!text.empty())
                    text += " | ";
                text += flag.Name;
            }
        return text.empty() ? "[None]" : text;
    }

    void CreateMainWindow()
    {
        const bool windowed = IsWindowedRequested();
        // The old window is destroyed before the new one is built, so two windows never exist at
        // once.
        s_MainWindow.reset();
        s_MainWindow.emplace("Rattle Cage", Window::k_PositionCentered, Window::k_PositionCentered, 1600, 900,
                             Window::k_MainWindowFlags);
        s_MainWindow->SetFullscreen(!windowed);
    }

    void DestroyMainWindow() { s_MainWindow.reset(); }

    namespace
    {
        // A run that ends without the engine's shut-down still releases the graphics objects and
        // the device, before the statics they use are destroyed.
        void ReleaseAtExit()
        {
            // The graphics objects are built on the device, so they go first; the window goes
            // last.
            DestroyGraphicsObjects();
            ReleaseDeviceObjects();
            s_MainWindow.reset();
        }
    } // namespace

    void Initialize()
    {
        // Once per run: a second start-up while the device exists changes nothing.
        if (s_Device)
            return;
        // A function-local static, so the exit hook is registered once per process even if
        // Initialize runs again after ReleaseDevice emptied the device.
        static const bool releaseAtExit = std::atexit(&ReleaseAtExit) == 0;
        (void)releaseAtExit;
        // The start-up steps report their times as information: a normal start prints no warning.
        {
            Utility::ScopeTimer timer("Initialized SDL2");
            timer.target = Utility::ScopeTimer::Info;
            Window::InitSDL();
        }
        {
            Utility::ScopeTimer timer("Initialized window");
            timer.target = Utility::ScopeTimer::Info;
            CreateMainWindow();
        }
        // Not timed here; CreateDevice logs each of its own attempts.
        CreateDevice(*s_MainWindow);
        // This timer lives to the end of the function, so it also covers a failed shader load and
        // its message box.
        Utility::ScopeTimer timer("Initialized graphics systems");
        timer.target = Utility::ScopeTimer::Info;
        if (const std::string why = CreateGraphicsObjects(); !why.empty())
        {
            // The game cannot draw without its shaders: said in the log and a message box.
            Utility::LogError() << "Graphics::Initialize(): " << why << "; the game cannot run" << std::endl;
            Window::ShowErrorBox("Shader Error", (why + ". The game cannot run on this graphics device.").c_str());
            // If a replaced exit function returns, Initialize returns with the device still made.
            s_FatalExit(1);
        }
    }

    void CreateDevice(Window& window)
    {
        int windowWidth = 0, windowHeight = 0;
        window.GetSize(windowWidth, windowHeight);

        DXGI_SWAP_CHAIN_DESC desc{};
        // The back buffer takes the window's current size.
        desc.BufferDesc.Width = static_cast<UINT>(static_cast<float>(windowWidth));
        desc.BufferDesc.Height = static_cast<UINT>(static_cast<float>(windowHeight));
        desc.BufferDesc.RefreshRate = {0, 0};
        desc.BufferDesc.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
        desc.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
        desc.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
        desc.SampleDesc = {1, 0};
        // Shader-input usage lets the 16-bit float back buffer also be read by shaders.
        desc.BufferUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 2;
        desc.OutputWindow = window.GetHWND();
        desc.Windowed = TRUE;
        desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        desc.Flags = 0;

        // 11.1 is asked for first, then 11.0; the count of 2 passed below must match this array.
        static constexpr D3D_FEATURE_LEVEL k_Levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
        // Tried in order, 0x42 then 0x2 then 0, so a system without the debug layer falls through
        // to a plain device; the first full success ends the loop.
        static constexpr UINT k_FlagSets[] = {D3D11_CREATE_DEVICE_DEBUG | D3D11_CREATE_DEVICE_DEBUGGABLE,
                                              D3D11_CREATE_DEVICE_DEBUG, 0};
        bool created = false;
        for (const UINT flags : k_FlagSets)
        {
            Utility::LogInfo() << "Attempting to create D3D11 device with flags (" << PrintCreateDeviceFlags(flags)
                               << ")..." << std::endl;
            IDXGISwapChain* swapChain = nullptr;
            ID3D11Device* device = nullptr;
            ID3D11DeviceContext* context = nullptr;
            D3D_FEATURE_LEVEL obtained{};
            HRESULT hr = s_CreateDeviceFunction(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, flags, k_Levels, 2,
                                                D3D11_SDK_VERSION, &desc, &swapChain, &device, &obtained, &context);
            // Objects of a failed attempt are replaced by those of the next one.
            s_SwapChain = UnknownPtr<IDXGISwapChain>::Attach(swapChain);
            s_Device = UnknownPtr<ID3D11Device>::Attach(device);
            s_Context = UnknownPtr<ID3D11DeviceContext>::Attach(context);
            if (FAILED(hr))
            {
                Utility::LogWarn() << "Failed to create device: 0x" << std::hex << static_cast<std::uint32_t>(hr)
                                   << std::dec << std::endl;
                continue;
            }
            IDXGIDevice* dxgiDevice = nullptr;
            // The DXGI device is reached through the swap chain, its adapter through that device,
            // and the factory through the adapter further down.
            hr = s_SwapChain->GetDevice(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice));
            s_DXGIDevice = UnknownPtr<IDXGIDevice>::Attach(dxgiDevice);
            RC_FAIL_COND_CONTINUE_TEXT(FAILED(hr), "Failed to get IDXGIDevice: 0x"
                                                       << std::hex << static_cast<std::uint32_t>(hr) << std::dec);
            IDXGIAdapter* adapter = nullptr;
            hr = s_DXGIDevice->GetAdapter(&adapter);
            s_Adapter = UnknownPtr<IDXGIAdapter>::Attach(adapter);
            RC_FAIL_COND_CONTINUE_TEXT(FAILED(hr), "Failed to get IDXGIAdapter: 0x"
                                                       << std::hex << static_cast<std::uint32_t>(hr) << std::dec);
            // A success code other than S_OK also moves on to the next flag set.
            if (hr != S_OK)
                continue;
            Utility::LogInfo() << "Success! Feature level " << EnumValueText(GetFeatureLevelEnum(), obtained)
                               << " with flags (" << PrintCreateDeviceFlags(flags) << ")" << std::endl;
            created = true;
            break;
        }

        // The holders are emptied so that a fatal-exit function that returns leaves no half-made
        // device behind; the return keeps the steps below from running on empty holders.
        if (!created)
        {
            s_SwapChain.Reset();
            s_Context.Reset();
            s_Device.Reset();
            s_DXGIDevice.Reset();
            s_Adapter.Reset();
            Utility::LogError() << "All combinations of device creating have failed!" << std::endl;
            Window::ShowErrorBox("Incompatible Hardware",
                                 "Your GPU does not support Direct3D11 Feature Level 11.0 or newer.");
            s_FatalExit(1);
            return;
        }

        Name(s_SwapChain, "Glimmerforge Swap Chain");
        Name(s_Device, "Glimmerforge D3D11 Device");
        Name(s_Context, "Glimmerforge D3D11 Immediate Context");

        // The factory is held only for the window association.
        IDXGIFactory* factoryRaw = nullptr;
        // Unlike failed device creation, a missing factory throws instead of calling the fatal
        // exit.
        if (FAILED(s_Adapter->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(&factoryRaw))) || !factoryRaw)
            throw std::runtime_error("Graphics::GetFactory() failed");
        auto factory = UnknownPtr<IDXGIFactory>::Attach(factoryRaw);
        Name(factory, "Graphics::GetFactory(): factory");
        // Stops DXGI from switching full screen by itself on Alt+Enter; a failure is only logged.
        const HRESULT hr = factory->MakeWindowAssociation(window.GetHWND(), DXGI_MWA_NO_ALT_ENTER);
        // Released straight away so no factory reference outlives this function.
        factory.Reset();
        if (FAILED(hr))
            Utility::LogError() << "Failed to disable DXGI handling of Alt+Enter" << std::endl;

        // Needs s_Device already set.
        InitInfoQueue();
        // Texture loads on the loading threads create through their own reference.
        SetTextureDevice(s_Device);
    }

    void InitInfoQueue()
    {
        // The query succeeds only on a device made with the debug layer, which is one of the first
        // two flag sets.
        s_InfoQueue = UnknownPtr<ID3D11InfoQueue>::Attach(s_Device.TryQueryAs<ID3D11InfoQueue>());
        if (!s_InfoQueue)
        {
            Utility::LogInfo() << "Graphics::InitInfoQueue(): ID3D11InfoQueue not supported." << std::endl;
            return;
        }
        Name(s_InfoQueue, "Glimmerforge ID3D11InfoQueue");
        Utility::LogInfo() << "Graphics::InitInfoQueue(): Initial info queue message count limit: "
                           << s_InfoQueue->GetMessageCountLimit() << std::endl;
        // The largest UINT64 value, so the stored-message limit is as high as the type allows.
        HRESULT hr = s_InfoQueue->SetMessageCountLimit(static_cast<UINT64>(-1));
        if (FAILED(hr))
            Utility::LogError() << "Graphics::InitInfoQueue(): Call to ID3D11InfoQueue::SetMessageCountLimit failed "
                                   "with HRESULT 0x"
                                << std::hex << static_cast<std::uint32_t>(hr) << std::dec << std::endl;

        // A retrieval filter: messages it denies are not returned by retrieval, which keeps
        // informational messages and these three IDs out of each frame's log. The counts 1 and 3
        // below must match the array lengths.
        D3D11_MESSAGE_SEVERITY deniedSeverities[] = {D3D11_MESSAGE_SEVERITY_INFO};
        D3D11_MESSAGE_ID deniedIds[] = {D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_HAZARD,
                                        D3D11_MESSAGE_ID_DEVICE_OMSETRENDERTARGETS_HAZARD,
                                        D3D11_MESSAGE_ID_SETPRIVATEDATA_CHANGINGPARAMS};
        D3D11_INFO_QUEUE_FILTER filter{};
        filter.DenyList.NumSeverities = 1;
        filter.DenyList.pSeverityList = deniedSeverities;
        filter.DenyList.NumIDs = 3;
        filter.DenyList.pIDList = deniedIds;
        hr = s_InfoQueue->AddRetrievalFilterEntries(&filter);
        if (FAILED(hr))
        {
            auto& error = Utility::LogError();
            error << "Graphics::InitInfoQueue(): Call to ID3D11InfoQueue::AddRetrievalFilterEntries failed with "
                     "HRESULT ";
            PrintHRESULT(error, hr) << std::endl;
        }
    }

    void ProcessD3D11InfoQueue()
    {
        if (!s_InfoQueue)
            return;
        // Only messages that pass the retrieval filter are counted, and they are read by index
        // from 0 to count minus 1.
        const UINT64 count = s_InfoQueue->GetNumStoredMessagesAllowedByRetrievalFilter();
        std::vector<std::byte> storage;
        for (UINT64 i = 0; i < count; ++i)
        {
            SIZE_T size = 0;
            // The first call, with a null message, only reports the byte size; the second fills a
            // buffer of that size.
            HRESULT hr = s_InfoQueue->GetMessage(i, nullptr, &size);
            if (FAILED(hr))
            {
                auto& error = Utility::LogError();
                error << "Graphics::ProcessD3D11InfoQueue(): Failed to get size of message with HRESULT ";
                PrintHRESULT(error, hr) << std::endl;
                continue;
            }
            // The buffer holds at least a whole message header even if a smaller size is reported;
            // pDescription points inside this storage, which is reused for every message.
            storage.assign(std::max<SIZE_T>(size, sizeof(D3D11_MESSAGE)), std::byte{0});
            auto* message = reinterpret_cast<D3D11_MESSAGE*>(storage.data());
            hr = s_InfoQueue->GetMessage(i, message, &size);
            if (FAILED(hr))
            {
                auto& error = Utility::LogError();
                error << "Graphics::ProcessD3D11InfoQueue(): Failed to get message with HRESULT ";
                PrintHRESULT(error, hr) << std::endl;
                continue;
            }
            // The level used for a severity that no case lists.
            int level = Utility::LogLevelError;
            switch (message->Severity)
            {
            case D3D11_MESSAGE_SEVERITY_CORRUPTION:
            case D3D11_MESSAGE_SEVERITY_ERROR:
                level = Utility::LogLevelError;
                break;
            case D3D11_MESSAGE_SEVERITY_WARNING:
                level = Utility::LogLevelWarning;
                break;
            case D3D11_MESSAGE_SEVERITY_INFO:
            case D3D11_MESSAGE_SEVERITY_MESSAGE:
                level = Utility::LogLevelInfo;
                break;
            }
            auto& stream = Utility::LogStreamFor(level);
            stream << "[D3D11] Debug layer message:"
                   << "\n\tCategory: " << EnumValueText(GetMessageCategoryEnum(), message->Category)
                   << "\n\tSeverity: " << EnumValueText(GetMessageSeverityEnum(), message->Severity)
                   << "\n\tID:       " << EnumValueText(GetMessageIdEnum(), message->ID) << "\n\tDescription: ";
            // DescriptionByteLength counts the terminating null; a length of 6 for "Hello" prints
            // its 5 characters.
            if (message->DescriptionByteLength == 0 || !message->pDescription)
                stream << "[empty]";
            else
                stream << std::string_view(message->pDescription, message->DescriptionByteLength - 1);
            stream << std::endl;
        }
        // Cleared so the next call sees only new messages; this also drops the ones the filter
        // hid.
        s_InfoQueue->ClearStoredMessages();
    }

    void ReportLiveObjects()
    {
        IDXGIDebug* debugRaw = nullptr;
        // Without the DXGI debug interface the report is skipped silently.
        if (FAILED(DXGIGetDebugInterface(IID_IDXGIDebug, reinterpret_cast<void**>(&debugRaw))) || !debugRaw)
            return;
        auto debug = UnknownPtr<IDXGIDebug>::Attach(debugRaw);
        const HRESULT hr = debug->ReportLiveObjects(DXGI_DEBUG_ALL, DXGI_DEBUG_RLO_ALL);
        if (FAILED(hr))
            Utility::LogError() << "Failed to ReportLiveObjects(): returned 0x" << std::hex
                                << static_cast<std::uint32_t>(hr) << std::dec << std::endl;
    }

    void ReleaseDeviceObjects()
    {
        // The texture loaders' device is cleared first, so new loads stop getting it before the
        // holders let go.
        SetTextureDevice(nullptr);
        s_SwapChain.Reset();
        s_Context.Reset();
        s_InfoQueue.Reset();
        s_Device.Reset();
        s_DXGIDevice.Reset();
        s_Adapter.Reset();
    }

    void ReleaseDevice()
    {
        ReleaseDeviceObjects();
        // The window's GL context went with the device; the SDL window itself goes before SDL.
        s_MainWindow.reset();
        Window::QuitSDL();
        // Runs after every holder is empty, so any object listed is still held somewhere else.
        ReportLiveObjects();
    }

    namespace detail
    {
        UnknownPtr<ID3D11Buffer> CreateBuffer(const void* data, std::uint64_t size, D3D11_BIND_FLAG bindFlag)
        {
            // The signature text is used only in error lines; the last argument becomes the
            // buffer's debug name.
            return MakeBuffer(data, size, bindFlag,
                              "class Graphics::UnknownPtr<struct ID3D11Buffer> __cdecl "
                              "Graphics::detail::CreateBuffer(const void *,unsigned __int64,enum D3D11_BIND_FLAG)",
                              "Graphics::detail::CreateBuffer");
        }

        UnknownPtr<ID3D11Buffer> CreateBuffer(std::uint64_t size, D3D11_BIND_FLAG bindFlag)
        {
            return MakeBuffer(nullptr, size, bindFlag,
                              "class Graphics::UnknownPtr<struct ID3D11Buffer> __cdecl "
                              "Graphics::detail::CreateBuffer(unsigned __int64,enum D3D11_BIND_FLAG)",
                              "Graphics::detail::CreateBuffer (dynamic)");
        }

        CreateDeviceFunction SetCreateDeviceFunction(CreateDeviceFunction function)
        {
            // Returns the previous function; null puts the real creation call back.
            return std::exchange(s_CreateDeviceFunction, function ? function : &D3D11CreateDeviceAndSwapChain);
        }

        FatalExitFunction SetFatalExitFunction(FatalExitFunction function)
        {
            // Stored as given, with no default substituted for null.
            return std::exchange(s_FatalExit, function);
        }
    } // namespace detail
} // namespace Graphics
