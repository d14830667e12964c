/*
 * Builds and resizes the GPU render targets. Each RenderTarget's data, made in
 * RenderTargetManager::CreateResourceData, holds a colour texture from the texture manager, a
 * render-target view of it and, by depth mode, its own depth-stencil view, the manager's shared
 * one, or none. One manager lives in a file-level optional that CreateRenderTargetManager replaces
 * and DestroyRenderTargetManager empties. Init reads the back-buffer size, makes the shared depth
 * buffer and then the standard targets. FramebufferSizeChanged releases what holds the swap
 * chain's buffers under both manager locks, resizes, reloads every target and waits for the loads,
 * retrying a fixed number of times before going back to the old size.
 */
#include "Graphics/Rendering/RenderTarget.h"

#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Device/GraphicsDevice.h"
#include "Graphics/Device/IStateAPI.h"
#include "Graphics/Textures/ImageFormatInfo.h"
#include "Graphics/Textures/TextureConfigDataEmpty.h"
#include "Graphics/Textures/TextureConfigInternal.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/Assert.h"
#include "Utility/Log.h"

#include <chrono>
#include <iomanip>
#include <mutex>
#include <thread>

namespace Graphics
{
    namespace
    {
        // Empty until CreateRenderTargetManager; GetRenderTargetManager throws
        // std::bad_optional_access while it is empty.
        std::optional<RenderTargetManager> s_RenderTargetManager;

        // Standard targets take the back buffer's size (Framebuffer mode). m_Size and m_Mips keep
        // the config's defaults.
        std::shared_ptr<RenderTargetConfig> StandardConfig(std::string_view name, RenderTargetDepthMode depth,
                                                           ImageFormat format)
        {
            auto config = std::make_shared<RenderTargetConfig>();
            config->Name = Utility::PooledString(name);
            config->m_SizeMode = RenderTargetSizeMode::Framebuffer;
            config->m_DepthMode = depth;
            config->m_Format = format;
            return config;
        }

        // "_rt_Backbuffer" gives "_rt_Backbuffer_texture". CreateResourceData and
        // FramebufferSizeChanged both build the name this way to reach the same texture.
        Utility::PooledString TextureNameOf(const Utility::PooledString& target)
        {
            return Utility::PooledString(target.Str() + "_texture");
        }

        // Both tables of the manager, pending before completed, released in the reverse order.
        class ManagerLocks
        {
        public:
            // Both tables are always taken in one fixed order, so two threads that each take both
            // cannot end up waiting on each other.
            explicit ManagerLocks(BaseResourceManager& manager)
                : m_Pending(manager.GetPendingLock()), m_Completed(manager.GetCompletedLock())
            {
                m_Pending.lock();
                m_Completed.lock();
            }
            ~ManagerLocks() { Unlock(); }
            // Safe to call twice: FramebufferSizeChanged unlocks early before waiting or sleeping,
            // and the destructor's call then does nothing.
            void Unlock()
            {
                if (!m_Locked)
                    return;
                m_Locked = false;
                m_Completed.unlock();
                m_Pending.unlock();
            }

        private:
            Utility::RecursiveSpinLock& m_Pending;
            Utility::RecursiveSpinLock& m_Completed;
            bool m_Locked = true;
        };
    } // namespace

    const Utility::PooledString& GetBackbufferTargetName()
    {
        static const Utility::PooledString name("_rt_Backbuffer");
        return name;
    }

    bool RenderTargetConfig::Equals(const BaseResourceConfig& other) const
    {
        // Any config of another type compares unequal. All six fields must match, so two targets
        // alike in everything but Name are distinct resources.
        const auto* target = dynamic_cast<const RenderTargetConfig*>(&other);
        return target && m_Size == target->m_Size && m_SizeMode == target->m_SizeMode &&
               m_DepthMode == target->m_DepthMode && m_Mips == target->m_Mips && m_Format == target->m_Format &&
               Name == target->Name;
    }

    RenderTargetData::~RenderTargetData()
    {
        m_Texture = Texture();
        m_DepthStencilView = nullptr;
        m_RenderTargetView = nullptr;
    }

    // GetOrCreate returns the existing resource for an equal config (see Equals) and creates one
    // otherwise.
    RenderTarget::RenderTarget(std::shared_ptr<const RenderTargetConfig> config)
        : Resource(ResourceManager<RenderTargetConfig, RenderTargetData>::s_CreateFunction(
              std::move(config), ResourceCreateMode::GetOrCreate))
    {
    }

    Texture RenderTarget::GetTexture() const
    {
        const auto snapshot = GetTypedSnapshot();
        // An empty Texture while the target has no data.
        return snapshot.Data ? snapshot.Data->m_Texture : Texture();
    }

    UnknownPtr<ID3D11DepthStencilView> CreateDepthStencilBuffer(std::int32_t width, std::int32_t height)
    {
        // value() throws std::bad_optional_access if the depth format has no DXGI mapping.
        const DXGI_FORMAT format = ImageFormatInfo::GetGLInternalFormat(ImageFormat::DepthStencil_24u8u).value();
        const UnknownPtr<ID3D11Device>& device = GetDevice();
        if (!device)
            return {};
        D3D11_TEXTURE2D_DESC desc{};
        // Negative sizes are clamped to 0 rather than wrapping to huge unsigned values.
        desc.Width = UINT(std::max(width, 0));
        desc.Height = UINT(std::max(height, 0));
        desc.MipLevels = 1;
        desc.ArraySize = 1;
        desc.Format = format;
        desc.SampleDesc = {1, 0};
        desc.Usage = D3D11_USAGE_DEFAULT;
        desc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
        ID3D11Texture2D* created = nullptr;
        // A missing device or any failed step yields an empty pointer. Callers store it as is, so
        // a target can end up with no depth-stencil view.
        if (FAILED(device->CreateTexture2D(&desc, nullptr, &created)))
            return {};
        // Only the view is returned; a D3D11 view holds its own reference to the texture, which
        // keeps it alive.
        const auto texture = UnknownPtr<ID3D11Texture2D>::Attach(created);
        texture.SetDebugName("DX TEX2D: CreateDepthStencilBuffer");
        D3D11_DEPTH_STENCIL_VIEW_DESC viewDesc{};
        viewDesc.Format = format;
        viewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        viewDesc.Texture2D.MipSlice = 0;
        ID3D11DepthStencilView* view = nullptr;
        if (FAILED(device->CreateDepthStencilView(texture.Get(), &viewDesc, &view)))
            return {};
        auto held = UnknownPtr<ID3D11DepthStencilView>::Attach(view);
        held.SetDebugName("DX DSV: CreateDepthStencilBuffer");
        return held;
    }

    RenderTargetManager::~RenderTargetManager()
    {
        // Loads call back into this manager: let the scheduled ones finish first.
        if (IsLoadingPoolRunning())
            WaitForAllLoads();
        // The shared depth view and the standard targets are dropped in the destructor body,
        // before the manager base and its tables are destroyed.
        m_DepthStencilView = nullptr;
        m_Backbuffer = RenderTarget();
        m_FullFrameFB = {};
        m_LightingBuffer = RenderTarget();
    }

    glm::uvec2 RenderTargetManager::GetBackbufferSize()
    {
        DXGI_SWAP_CHAIN_DESC desc{};
        const UnknownPtr<IDXGISwapChain>& swapChain = GetSwapChain();
        // No swap chain or a failed query gives 0x0, which Framebuffer-sized targets then take on.
        if (!swapChain || FAILED(swapChain->GetDesc(&desc)))
            return {0, 0};
        return {desc.BufferDesc.Width, desc.BufferDesc.Height};
    }

    std::optional<glm::uvec2> RenderTargetManager::ComputeSize(const RenderTargetConfig& config,
                                                               glm::uvec2 backbufferSize)
    {
        switch (config.m_SizeMode)
        {
        case RenderTargetSizeMode::Fixed:
            // Fixed mode uses m_Size as stored, with no check for zero.
            return config.m_Size;
        case RenderTargetSizeMode::Framebuffer:
            return backbufferSize;
        case RenderTargetSizeMode::FramebufferDivided:
            RC_FAIL_COND_V_MSG(config.m_Size.x == 0 || config.m_Size.y == 0, std::nullopt,
                               "Render target " << std::quoted(config.Name.Str()) << " divides the framebuffer by 0");
            // Component-wise integer division, rounding down: 1920x1080 over (4, 4) gives 480x270.
            return backbufferSize / config.m_Size;
        }
        // Reached only for a value outside the enumeration; creation then fails.
        Utility::LogError() << "Graphics::RenderTargetManager::CreateResourceData(): Render target "
                            << std::quoted(config.Name.Str()) << " has the unknown size mode "
                            << std::int32_t(config.m_SizeMode) << std::endl;
        return std::nullopt;
    }

    void RenderTargetManager::Init()
    {
        const glm::uvec2 size = GetBackbufferSize();
        // Made before the targets because Shared ones copy m_DepthStencilView while they are being
        // created.
        m_DepthStencilView = CreateDepthStencilBuffer(std::int32_t(size.x), std::int32_t(size.y));
        m_Backbuffer = RenderTarget(StandardConfig(GetBackbufferTargetName().View(), RenderTargetDepthMode::Shared,
                                                   ImageFormat::RGB_11f11f10f));
        // One target per slot of the array, named _rt_FullFrameFB0, _rt_FullFrameFB1 and so on.
        for (std::size_t i = 0; i < m_FullFrameFB.size(); ++i)
            m_FullFrameFB[i] = RenderTarget(StandardConfig(
                "_rt_FullFrameFB" + std::to_string(i), RenderTargetDepthMode::Shared, ImageFormat::RGBA_16f16f16f16f));
        // Depth mode None: this target gets no depth-stencil view.
        m_LightingBuffer = RenderTarget(
            StandardConfig("_rt_LightingBuffer", RenderTargetDepthMode::None, ImageFormat::RGBA_16f16f16f16f));
    }

    bool RenderTargetManager::CreateResourceData(const RenderTargetConfig& config,
                                                 std::shared_ptr<RenderTargetData>& data)
    {
        auto created = std::make_shared<RenderTargetData>(config.Name);
        const Utility::PooledString textureName = TextureNameOf(config.Name);
        std::shared_ptr<BaseTextureConfig> textureConfig;
        // The back buffer wraps the swap chain's buffer 0 instead of allocating. With no chain or
        // a failed GetBuffer, the internal config holds no texture.
        if (config.Name == GetBackbufferTargetName())
        {
            auto internal = std::make_shared<TextureConfigInternal>();
            ID3D11Texture2D* buffer = nullptr;
            const UnknownPtr<IDXGISwapChain>& swapChain = GetSwapChain();
            if (swapChain && SUCCEEDED(swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&buffer))))
            {
                internal->m_InternalTexture = UnknownPtr<ID3D11Texture2D>::Attach(buffer);
                internal->m_InternalTexture.SetDebugName("DX SCBUF: SwapChain Buffer 0");
            }
            textureConfig = std::move(internal);
        }
        else
        {
            // A size config that ComputeSize rejects makes creation fail here, before any texture
            // is made.
            const std::optional<glm::uvec2> size = ComputeSize(config, GetBackbufferSize());
            if (!size)
                return false;
            auto empty = std::make_shared<TextureConfigDataEmpty>();
            empty->m_Format = config.m_Format;
            // Sampled by shaders and drawn into, which lets it be both bound as input and used as
            // this view's target.
            empty->m_Usage = TextureUsage::ShaderInput | TextureUsage::RenderOutput;
            empty->m_Resolution = glm::uvec3(*size, 1);
            // With m_Mips set, the count comes from the resolution; otherwise a single level.
            empty->m_MipCount = config.m_Mips ? CalculateMipCount(empty->m_Resolution) : 1;
            textureConfig = std::move(empty);
        }
        // What was drawn cannot be loaded again, so the colour texture never expires.
        textureConfig->Name = textureName;
        textureConfig->AllowExpiration = false;
        textureConfig->LazyLoad = false;
        created->m_Texture = Texture(std::move(textureConfig), ResourceCreateMode::Replace);
        // Blocks until the texture has loaded, because the view below needs the D3D texture to
        // exist.
        GetTextureManager().WaitForLoad(created->m_Texture.GetSharedData());

        const auto snapshot = created->m_Texture.GetTypedSnapshot();
        // A missing config, data or texture, or a failed load, fails the creation, and data is not
        // touched.
        if (!snapshot.Config || !snapshot.Data || !snapshot.Data->m_Texture ||
            snapshot.State == ResourceLoadState::Failed)
            return false;
        const auto texture = snapshot.Data->m_Texture.QueryAs<ID3D11Texture2D>();
        // The view format comes from the loaded texture's data, not from config.m_Format.
        const std::optional<DXGI_FORMAT> format = ImageFormatInfo::GetGLInternalFormat(snapshot.Data->m_Format);
        const UnknownPtr<ID3D11Device>& device = GetDevice();
        if (!format || !device)
            return false;
        D3D11_RENDER_TARGET_VIEW_DESC viewDesc{};
        viewDesc.Format = *format;
        viewDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
        // Only mip level 0 is bound for drawing.
        viewDesc.Texture2D.MipSlice = 0;
        ID3D11RenderTargetView* view = nullptr;
        if (FAILED(device->CreateRenderTargetView(texture.Get(), &viewDesc, &view)))
            return false;
        created->m_RenderTargetView = UnknownPtr<ID3D11RenderTargetView>::Attach(view);
        created->m_RenderTargetView.SetDebugName("DX RTV: " + config.Name.Str() + "_rtv");

        switch (config.m_DepthMode)
        {
        case RenderTargetDepthMode::Own:
            created->m_DepthStencilView = CreateDepthStencilBuffer(std::int32_t(snapshot.Data->m_Resolution.x),
                                                                   std::int32_t(snapshot.Data->m_Resolution.y));
            break;
        case RenderTargetDepthMode::Shared:
            // Holds the manager's buffer as it is now. FramebufferSizeChanged replaces
            // m_DepthStencilView before ReloadAll, so rebuilt targets take the new one.
            created->m_DepthStencilView = m_DepthStencilView;
            break;
        // None, or any other value, leaves the target without a depth-stencil view.
        default:
            break;
        }
        // The output is written only here, on success.
        data = std::move(created);
        return true;
    }

    bool RenderTargetManager::FramebufferSizeChanged(std::uint32_t width, std::uint32_t height)
    {
        // A minimised window reports 0x0; the swap chain keeps its buffers until it is restored.
        if (width == 0 || height == 0)
            return false;
        // Kept for the fallback if every resize attempt fails.
        const glm::uvec2 oldSize = GetBackbufferSize();
        // Made before the loop so the reloads in any attempt share the new-size buffer.
        m_DepthStencilView = CreateDepthStencilBuffer(std::int32_t(width), std::int32_t(height));
        TextureManager& textures = GetTextureManager();
        const Utility::PooledString textureName = TextureNameOf(GetBackbufferTargetName());
        for (int attempt = 1; attempt <= MaxResizeAttempts; ++attempt)
        {
            // Both tables stay locked through the release and resize of each attempt.
            ManagerLocks locks(*this);
            // Nothing may hold the swap chain's buffers while they are resized.
            if (const auto& context = GetImmediateContext())
            {
                // Flush submits queued work and ClearState unbinds every view from the pipeline,
                // so the context stops referencing the buffers.
                context->Flush();
                context->ClearState();
            }
            if (HasStateManager())
                GetStateManager().BeginFrame();
            // Drops the back-buffer target, whose render-target view refers to buffer 0.
            UnloadResource(GetBackbufferTargetName(), false);
            // The texture's configuration holds buffer 0 too. It takes one that wraps nothing,
            // without a load: loading that would be a failed creation, logged and published as
            // the error texture on every resize. The reload below gives it the new buffer.
            auto released = std::make_shared<TextureConfigInternal>();
            released->Name = textureName;
            released->AllowExpiration = false;
            released->LazyLoad = false;
            textures.UnloadResource(textureName, std::move(released));
            const UnknownPtr<IDXGISwapChain>& swapChain = GetSwapChain();
            // Buffer count 0 and DXGI_FORMAT_UNKNOWN keep the chain's count and format, so only
            // the size changes. A missing chain counts as a failure through E_POINTER.
            const HRESULT hr =
                swapChain ? swapChain->ResizeBuffers(0, width, height, DXGI_FORMAT_UNKNOWN, 0) : E_POINTER;
            if (SUCCEEDED(hr))
            {
                // Every target is rebuilt at the new size under the locks. The locks are released
                // before waiting because loads call back into this manager.
                ReloadAll();
                locks.Unlock();
                WaitForAllLoads();
                return true;
            }
            ReportLiveObjects();
            auto& log = Utility::LogInfo();
            log << "Graphics::RenderTargetManager::FramebufferSizeChanged(): Failed to resize buffer textures with "
                   "HRESULT ";
            PrintHRESULT(log, hr) << ". Attempt #" << attempt << std::endl;
            // Released before sleeping so other users of the tables are not held up between
            // attempts.
            locks.Unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(ResizeRetryMilliseconds));
        }
        Utility::LogError() << "Graphics::RenderTargetManager::FramebufferSizeChanged(): The swap chain refused "
                            << width << "x" << height << " " << MaxResizeAttempts << " times; keeping " << oldSize.x
                            << "x" << oldSize.y << std::endl;
        // The depth buffer and the targets go back to the old size to match the swap chain, which
        // kept its buffers.
        m_DepthStencilView = CreateDepthStencilBuffer(std::int32_t(oldSize.x), std::int32_t(oldSize.y));
        {
            // Locks held only for the reload and released before WaitForAllLoads, as in the
            // success path.
            ManagerLocks locks(*this);
            ReloadAll();
        }
        WaitForAllLoads();
        // False means the new size was not applied, as for the 0x0 case above.
        return false;
    }

    bool HasRenderTargetManager() { return s_RenderTargetManager.has_value(); }
    // Throws std::bad_optional_access before CreateRenderTargetManager or after
    // DestroyRenderTargetManager.
    RenderTargetManager& GetRenderTargetManager() { return s_RenderTargetManager.value(); }

    RenderTargetManager& CreateRenderTargetManager()
    {
        // Any existing manager is destroyed, waiting for its scheduled loads, before the new one
        // is constructed. Init is not called here.
        s_RenderTargetManager.reset();
        s_RenderTargetManager.emplace();
        return *s_RenderTargetManager;
    }

    // Destroys the manager and with it the standard targets and the shared depth view; later
    // GetRenderTargetManager calls throw.
    void DestroyRenderTargetManager() { s_RenderTargetManager.reset(); }
} // namespace Graphics
