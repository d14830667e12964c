// Device creation, interfaces, private data, capabilities, validation of bad descriptions, the
// info queue and the live-object report.
#include "Platform/D3D11/D3D11TestDevice.h"

#include "Platform/D3D11/EmbeddedShader.h"
#include "TestShaders.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace D3D11Test
{
    TEST_F(DeviceTest, CreatesWithEachFlagSetTheEngineTries)
    {
        // Each flag set must give feature level 11_1 and be reported back unchanged by
        // GetCreationFlags. An info queue must exist only when the D3D11_CREATE_DEVICE_DEBUG bit
        // is set, which is true for 0x42 and 0x2 and false for 0.
        for (UINT flags : {0x42u, 0x2u, 0x0u})
        {
            ASSERT_EQ(CreateDevice(flags), S_OK) << flags;
            EXPECT_EQ(m_Device->GetFeatureLevel(), D3D_FEATURE_LEVEL_11_1);
            EXPECT_EQ(m_Device->GetCreationFlags(), flags);
            // The info queue exists only with the debug layer.
            Com<ID3D11InfoQueue> queue;
            EXPECT_EQ(m_Device->QueryInterface(IID_ID3D11InfoQueue, queue.OutVoid()),
                      (flags & D3D11_CREATE_DEVICE_DEBUG) ? S_OK : E_NOINTERFACE);
        }
    }

    TEST_F(DeviceTest, DebugFlagSetsFailWithoutTheDebugLayer)
    {
        // Overwrite flag 1 replaces any value already set. The variable is cleared again after the
        // successful creation so it does not leak into later tests.
        setenv("RC_D3D11_NO_DEBUG_LAYER", "1", 1);
        EXPECT_EQ(CreateDevice(0x42), DXGI_ERROR_SDK_COMPONENT_MISSING);
        EXPECT_EQ(CreateDevice(0x2), DXGI_ERROR_SDK_COMPONENT_MISSING);
        // A failed creation leaves the fixture's device empty.
        EXPECT_FALSE(m_Device);
        EXPECT_EQ(CreateDevice(0), S_OK);
        unsetenv("RC_D3D11_NO_DEBUG_LAYER");
        Com<ID3D11InfoQueue> queue;
        // The device created while the variable was set still has no info queue after the variable
        // is removed.
        EXPECT_EQ(m_Device->QueryInterface(IID_ID3D11InfoQueue, queue.OutVoid()), E_NOINTERFACE);
    }

    // The debug layer is a developer's choice: RC_D3D11_DEBUG asks for it or removes it, whatever
    // the build, and RC_D3D11_NO_DEBUG_LAYER removes it even when asked for.
    TEST_F(DeviceTest, TheDebugLayerIsThereOnlyWhenAskedFor)
    {
        struct Case
        {
            const char* Debug;
            const char* NoDebugLayer;
            bool Available;
        };
        // Each case sets RC_D3D11_DEBUG, and sometimes RC_D3D11_NO_DEBUG_LAYER, then unsets both
        // so later cases and tests start clean. Flags 0 must succeed in every case; only the debug
        // flag set depends on the variables.
        for (const Case& c :
             {Case{"1", nullptr, true}, Case{"0", nullptr, false}, Case{"1", "1", false}, Case{"0", "0", false}})
        {
            setenv("RC_D3D11_DEBUG", c.Debug, 1);
            if (c.NoDebugLayer)
                setenv("RC_D3D11_NO_DEBUG_LAYER", c.NoDebugLayer, 1);
            EXPECT_EQ(CreateDevice(0x42), c.Available ? S_OK : DXGI_ERROR_SDK_COMPONENT_MISSING) << c.Debug;
            EXPECT_EQ(CreateDevice(0), S_OK);
            unsetenv("RC_D3D11_DEBUG");
            unsetenv("RC_D3D11_NO_DEBUG_LAYER");
        }
    }

    TEST_F(DeviceTest, RejectsUnsupportedCreationArguments)
    {
        // The description is valid apart from the one argument each call varies. Every rejected
        // call must leave device null, which is checked once at the end.
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc.Format = DXGI_FORMAT_R16G16B16A16_FLOAT;
        desc.SampleDesc = {1, 0};
        desc.BufferCount = 2;
        desc.OutputWindow = m_Window;
        const D3D_FEATURE_LEVEL only12[] = {D3D_FEATURE_LEVEL_12_0};
        ID3D11Device* device = nullptr;
        // In turn, driver type WARP, a feature-level list holding only 12_0, and an SDK-version
        // argument of 6 instead of 7 are each refused.
        EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, 0, nullptr, 0, 7, &desc,
                                                nullptr, &device, nullptr, nullptr),
                  E_INVALIDARG);
        EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, only12, 1, 7, &desc,
                                                nullptr, &device, nullptr, nullptr),
                  E_INVALIDARG);
        EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, 6, &desc,
                                                nullptr, &device, nullptr, nullptr),
                  E_INVALIDARG);
        // A window created without SDL_WINDOW_OPENGL cannot serve as the output window.
        SDL_Window* noGL = SDL_CreateWindow("no GL", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
        desc.OutputWindow = noGL;
        EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, 7, &desc,
                                                nullptr, &device, nullptr, nullptr),
                  E_INVALIDARG);
        SDL_DestroyWindow(noGL);
        EXPECT_EQ(device, nullptr);
    }

    TEST_F(DeviceTest, DxgiObjectsChainFromTheSwapChain)
    {
        Com<IDXGIDevice> dxgiDevice;
        // Walks from swap chain to DXGI device to adapter to factory, each step through a
        // different query.
        ASSERT_EQ(m_SwapChain->GetDevice(IID_IDXGIDevice, dxgiDevice.OutVoid()), S_OK);
        Com<IDXGIAdapter> adapter;
        ASSERT_EQ(dxgiDevice->GetAdapter(adapter.Out()), S_OK);
        Com<IDXGIFactory> factory;
        ASSERT_EQ(adapter->GetParent(IID_IDXGIFactory, factory.OutVoid()), S_OK);
        EXPECT_EQ(factory->MakeWindowAssociation(m_Window, DXGI_MWA_NO_ALT_ENTER), S_OK);
        EXPECT_EQ(factory->MakeWindowAssociation(m_Window, 0x100), DXGI_ERROR_INVALID_CALL);
        // One object, one identity: the DXGI device is the D3D11 device.
        Com<IUnknown> a, b;
        ASSERT_EQ(dxgiDevice->QueryInterface(IID_IUnknown, a.OutVoid()), S_OK);
        ASSERT_EQ(m_Device->QueryInterface(IID_IUnknown, b.OutVoid()), S_OK);
        // Comparing IUnknown pointers is the COM identity check, so both queries must return the
        // same object.
        EXPECT_EQ(a.Get(), b.Get());
        Com<ID3D11Texture2D> texture;
        EXPECT_EQ(m_Device->QueryInterface(IID_ID3D11Texture2D, texture.OutVoid()), E_NOINTERFACE);
        EXPECT_EQ(texture.Get(), nullptr);

        DXGI_SWAP_CHAIN_DESC desc{};
        ASSERT_EQ(m_SwapChain->GetDesc(&desc), S_OK);
        EXPECT_EQ(desc.BufferDesc.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
        // The swap chain reports back the format and width the fixture created it with.
        EXPECT_EQ(desc.BufferDesc.Width, k_Width);
    }

    TEST_F(DeviceTest, PrivateDataKeepsDebugNamesAndInterfaces)
    {
        Com<ID3D11Texture2D> texture;
        Com<ID3D11RenderTargetView> view;
        MakeTarget(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, texture, view);
        const char name[] = "Scene colour";
        // The name is stored without its terminator: sizeof(name) - 1 = 12 bytes.
        ASSERT_EQ(texture->SetPrivateData(WKPDID_D3DDebugObjectName, sizeof(name) - 1, name), S_OK);
        UINT size = 0;
        ASSERT_EQ(texture->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr), S_OK);
        EXPECT_EQ(size, sizeof(name) - 1);
        char small[4];
        size = sizeof(small);
        // A 4-byte buffer is too small. The call fails with MORE_DATA but writes the required 12
        // into size, which the next lines use to size the string.
        EXPECT_EQ(texture->GetPrivateData(WKPDID_D3DDebugObjectName, &size, small), DXGI_ERROR_MORE_DATA);
        std::string back(size, '\0');
        ASSERT_EQ(texture->GetPrivateData(WKPDID_D3DDebugObjectName, &size, back.data()), S_OK);
        EXPECT_EQ(back, "Scene colour");
        // The same store answers through IDXGIObject.
        Com<IDXGIObject> dxgi;
        ASSERT_EQ(texture->QueryInterface(IID_IDXGIObject, dxgi.OutVoid()), S_OK);
        size = 0;
        EXPECT_EQ(dxgi->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr), S_OK);
        EXPECT_EQ(size, sizeof(name) - 1);
        // A GUID that was never stored is reported as not found rather than as zero bytes.
        const GUID other{1, 2, 3, {4}};
        EXPECT_EQ(texture->GetPrivateData(other, &size, nullptr), DXGI_ERROR_NOT_FOUND);

        // An attached interface is held (one reference) until replaced or the object dies.
        texture->SetPrivateDataInterface(other, view.Get());
        // AddRef returns the new count, so subtracting one gives the count before it. A count of 2
        // means the Com's reference plus the texture's private-data reference.
        const ULONG refs = view->AddRef() - 1;
        view->Release();
        EXPECT_EQ(refs, 2u);
        IUnknown* held = nullptr;
        size = sizeof(held);
        ASSERT_EQ(texture->GetPrivateData(other, &size, &held), S_OK);
        EXPECT_EQ(held, static_cast<IUnknown*>(view.Get()));
        // GetPrivateData hands out the interface with its own reference, which must be released to
        // keep the count balanced.
        held->Release();
        texture->SetPrivateDataInterface(other, nullptr);
        // Storing null drops the texture's reference: the count falls back to 1, and this AddRef
        // makes it 2.
        EXPECT_EQ(view->AddRef(), 2u);
        view->Release();
    }

    TEST_F(DeviceTest, AnswersTheFeatureAndFormatQueries)
    {
        D3D11_FEATURE_DATA_D3D11_OPTIONS2 options{};
        // Guards the struct's layout, because the size passed must match exactly, as the size-4
        // threading query shows.
        static_assert(sizeof(options) == 32);
        // Preset to TRUE so the check proves the query writes FALSE rather than leaving the field
        // alone.
        options.MapOnDefaultTextures = TRUE;
        ASSERT_EQ(m_Device->CheckFeatureSupport(D3D11_FEATURE_D3D11_OPTIONS2, &options, sizeof(options)), S_OK);
        EXPECT_FALSE(options.MapOnDefaultTextures);
        D3D11_FEATURE_DATA_THREADING threading{};
        ASSERT_EQ(m_Device->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, sizeof(threading)), S_OK);
        EXPECT_TRUE(threading.DriverConcurrentCreates);
        EXPECT_EQ(m_Device->CheckFeatureSupport(D3D11_FEATURE_THREADING, &threading, 4), E_INVALIDARG);

        UINT support = 0;
        ASSERT_EQ(m_Device->CheckFormatSupport(DXGI_FORMAT_R16G16B16A16_FLOAT, &support), S_OK);
        EXPECT_TRUE(support & D3D11_FORMAT_SUPPORT_RENDER_TARGET);
        EXPECT_TRUE(support & D3D11_FORMAT_SUPPORT_SHADER_SAMPLE);
        ASSERT_EQ(m_Device->CheckFormatSupport(DXGI_FORMAT_BC3_UNORM, &support), S_OK);
        EXPECT_FALSE(support & D3D11_FORMAT_SUPPORT_RENDER_TARGET);
        ASSERT_EQ(m_Device->CheckFormatSupport(DXGI_FORMAT_D24_UNORM_S8_UINT, &support), S_OK);
        EXPECT_TRUE(support & D3D11_FORMAT_SUPPORT_DEPTH_STENCIL);
        EXPECT_EQ(m_Device->CheckFormatSupport(DXGI_FORMAT_R1_UNORM, &support), E_FAIL);
        EXPECT_EQ(support, 0u);
    }

    // Every format the engine creates textures in is accepted with initial data.
    TEST_F(DeviceTest, CreatesTexturesOfEveryEngineFormat)
    {
        const DXGI_FORMAT formats[] = {
            DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_R16G16B16A16_FLOAT, DXGI_FORMAT_R32G32_FLOAT,
            DXGI_FORMAT_R11G11B10_FLOAT,    DXGI_FORMAT_R8G8B8A8_UNORM,     DXGI_FORMAT_R8G8B8A8_UNORM_SRGB,
            DXGI_FORMAT_R16G16_FLOAT,       DXGI_FORMAT_R32_FLOAT,          DXGI_FORMAT_R8G8_UNORM,
            DXGI_FORMAT_R8_UNORM,           DXGI_FORMAT_R9G9B9E5_SHAREDEXP, DXGI_FORMAT_BC1_UNORM,
            DXGI_FORMAT_BC2_UNORM,          DXGI_FORMAT_BC3_UNORM,          DXGI_FORMAT_BC7_UNORM,
            DXGI_FORMAT_B8G8R8A8_UNORM};
        // 8 × 8 texels at up to 16 bytes each covers the widest format here, R32G32B32A32_FLOAT.
        // The row pitch of 8 × 16 is passed for every format.
        std::vector<std::uint8_t> bytes(8 * 8 * 16, 0x3c);
        for (DXGI_FORMAT format : formats)
        {
            const D3D11_TEXTURE2D_DESC desc{
                8, 8, 1, 1, format, {1, 0}, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE, 0, 0};
            const D3D11_SUBRESOURCE_DATA data{bytes.data(), 8 * 16, 0};
            Com<ID3D11Texture2D> texture;
            Com<ID3D11ShaderResourceView> view;
            EXPECT_EQ(m_Device->CreateTexture2D(&desc, &data, texture.Out()), S_OK) << format;
            // The view is attempted only when creation produced a texture, so a bad format fails
            // once, not twice.
            if (texture)
            {
                EXPECT_EQ(m_Device->CreateShaderResourceView(texture.Get(), nullptr, view.Out()), S_OK) << format;
            }
        }
        const D3D11_TEXTURE2D_DESC depth{
            8, 8, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, 0};
        Com<ID3D11Texture2D> depthTexture;
        Com<ID3D11DepthStencilView> dsv;
        ASSERT_EQ(m_Device->CreateTexture2D(&depth, nullptr, depthTexture.Out()), S_OK);
        EXPECT_EQ(m_Device->CreateDepthStencilView(depthTexture.Get(), nullptr, dsv.Out()), S_OK);
        m_Context->Flush();
        // After these creations, any message in the info queue counts as a failure.
        for (const auto& [id, text] : Messages())
            ADD_FAILURE() << "unexpected message " << id << ": " << text;
    }

    // One row of the invalid-texture table: the description, whether initial data is passed, and
    // the message id the device must post.
    struct BadTexture
    {
        const char* What;
        D3D11_TEXTURE2D_DESC Desc;
        bool WithData;
        D3D11_MESSAGE_ID Expected;
    };

    TEST_F(DeviceTest, BadDescriptionsFailAndPostAMessage)
    {
        constexpr UINT srv = D3D11_BIND_SHADER_RESOURCE, rt = D3D11_BIND_RENDER_TARGET, ds = D3D11_BIND_DEPTH_STENCIL;
        // Each description breaks one rule. For example, a 4 × 4 texture has at most three mip
        // levels (4, 2, 1), so four levels are rejected.
        const BadTexture cases[] = {
            {"zero width",
             {0, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, srv, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDDIMENSIONS},
            {"too many mips",
             {4, 4, 4, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, srv, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDDIMENSIONS},
            {"unknown format",
             {4, 4, 1, 1, DXGI_FORMAT_R1_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, srv, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_UNSUPPORTEDFORMAT},
            {"compressed render target",
             {4, 4, 1, 1, DXGI_FORMAT_BC1_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, rt, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDBINDFLAGS},
            {"depth format read by shaders",
             {4, 4, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT, ds | srv, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDBINDFLAGS},
            {"immutable without data",
             {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_IMMUTABLE, srv, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDINITIALDATA},
            {"dynamic without CPU write",
             {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DYNAMIC, srv, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDBINDFLAGS},
            {"staging with bind flags",
             {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_STAGING, srv, D3D11_CPU_ACCESS_READ, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDBINDFLAGS},
            {"mip generation without render target",
             {4,
              4,
              1,
              1,
              DXGI_FORMAT_R8G8B8A8_UNORM,
              {1, 0},
              D3D11_USAGE_DEFAULT,
              srv,
              0,
              D3D11_RESOURCE_MISC_GENERATE_MIPS},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDBINDFLAGS},
            {"multisampled",
             {4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {4, 0}, D3D11_USAGE_DEFAULT, rt, 0, 0},
             false,
             D3D11_MESSAGE_ID_CREATETEXTURE2D_INVALIDSAMPLES},
        };
        std::vector<std::uint8_t> bytes(4 * 4 * 4);
        const D3D11_SUBRESOURCE_DATA data{bytes.data(), 16, 0};
        for (const BadTexture& c : cases)
        {
            m_Queue->ClearStoredMessages();
            // Preset to a non-null dummy so the check proves that a failed creation writes null
            // into the out pointer.
            ID3D11Texture2D* texture = reinterpret_cast<ID3D11Texture2D*>(0x1);
            EXPECT_EQ(m_Device->CreateTexture2D(&c.Desc, c.WithData ? &data : nullptr, &texture), E_INVALIDARG)
                << c.What;
            EXPECT_EQ(texture, nullptr) << c.What;
            EXPECT_TRUE(HasMessage(c.Expected)) << c.What;
        }

        m_Queue->ClearStoredMessages();
        // 20 bytes is not a multiple of 16, which constant buffer sizes must be.
        const D3D11_BUFFER_DESC cbOdd{20, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        ID3D11Buffer* buffer = nullptr;
        EXPECT_EQ(m_Device->CreateBuffer(&cbOdd, nullptr, &buffer), E_INVALIDARG);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_CREATEBUFFER_INVALIDCONSTANTBUFFERBINDINGS));
        const D3D11_BUFFER_DESC immutable{16, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        // An immutable buffer needs initial data, and a null description is refused outright.
        EXPECT_EQ(m_Device->CreateBuffer(&immutable, nullptr, &buffer), E_INVALIDARG);
        EXPECT_EQ(m_Device->CreateBuffer(nullptr, nullptr, &buffer), E_INVALIDARG);
        // A null out pointer only validates.
        const D3D11_BUFFER_DESC good{16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        // S_FALSE reports that the description would have succeeded, with nothing created.
        EXPECT_EQ(m_Device->CreateBuffer(&good, nullptr, nullptr), S_FALSE);

        D3D11_SAMPLER_DESC sampler{};
        sampler.Filter = D3D11_FILTER_ANISOTROPIC;
        sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
        // 17 exceeds the maximum anisotropy of 16.
        sampler.MaxAnisotropy = 17;
        ID3D11SamplerState* state = nullptr;
        EXPECT_EQ(m_Device->CreateSamplerState(&sampler, &state), E_INVALIDARG);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_CREATESAMPLERSTATE_INVALIDMAXANISOTROPY));
        D3D11_BLEND_DESC blend{};
        // Blending is enabled with every blend factor and operation left at zero, which is not a
        // valid value for those enums.
        blend.RenderTarget[0].BlendEnable = TRUE;
        ID3D11BlendState* blendState = nullptr;
        EXPECT_EQ(m_Device->CreateBlendState(&blend, &blendState), E_INVALIDARG);

        // A render-target view of a texture without the render-target bind flag.
        Com<ID3D11RenderTargetView> rtv;
        EXPECT_EQ(
            m_Device->CreateRenderTargetView(static_cast<ID3D11Resource*>(m_QuadBuffer.Get()), nullptr, rtv.Out()),
            E_INVALIDARG);
        // Bytecode that is no stage blob, and a stage of the wrong kind.
        const char junk[] = "DXBC not really";
        Com<ID3D11VertexShader> vs;
        // The bytes are not a valid shader container, so creation fails with the invalid-bytecode
        // message.
        EXPECT_EQ(m_Device->CreateVertexShader(junk, sizeof(junk), nullptr, vs.Out()), E_INVALIDARG);
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_CREATEVERTEXSHADER_INVALIDSHADERBYTECODE));
    }

    TEST_F(DeviceTest, InputLayoutNeedsEveryInputOfTheVertexStage)
    {
        // Supplies only POSITION, COLOR and TEXCOORD, while Test_VS also reads BLENDINDICES, which
        // the first stored message must name.
        const D3D11_INPUT_ELEMENT_DESC missingFlags[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 1, 0, D3D11_INPUT_PER_INSTANCE_DATA, 0xffffffffu},
        };
        m_Queue->ClearStoredMessages();
        Com<ID3D11InputLayout> layout;
        // Test_VS comes from the embedded test shader table, and the test stops if it is missing.
        const D3D11Layer::EmbeddedShader* vs = D3D11Layer::FindEmbeddedShader(TestShaders(), "Test_VS");
        ASSERT_NE(vs, nullptr);
        EXPECT_EQ(m_Device->CreateInputLayout(missingFlags, 3, vs->Data, vs->Size, layout.Out()), E_INVALIDARG);
        ASSERT_TRUE(HasMessage(D3D11_MESSAGE_ID_CREATEINPUTLAYOUT_MISSINGELEMENT));
        EXPECT_NE(Messages().front().second.find("BLENDINDICES"), std::string::npos);
    }

    TEST_F(DeviceTest, InfoQueueFiltersLimitsAndClears)
    {
        m_Queue->ClearStoredMessages();
        m_Queue->AddMessage(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_WARNING,
                            D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_HAZARD, "hazard");
        m_Queue->AddMessage(D3D11_MESSAGE_CATEGORY_STATE_CREATION, D3D11_MESSAGE_SEVERITY_INFO,
                            D3D11_MESSAGE_ID_LIVE_BUFFER, "info");
        m_Queue->AddMessage(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_ERROR,
                            D3D11_MESSAGE_ID_SETPRIVATEDATA_CHANGINGPARAMS, "changing");
        m_Queue->AddApplicationMessage(D3D11_MESSAGE_SEVERITY_ERROR, "kept");
        // All four messages pass the empty retrieval filter, the application message included.
        EXPECT_EQ(m_Queue->GetNumStoredMessagesAllowedByRetrievalFilter(), 4u);

        // The engine's filter: deny INFO and ids 7, 9, 55.
        D3D11_MESSAGE_SEVERITY severities[] = {D3D11_MESSAGE_SEVERITY_INFO};
        D3D11_MESSAGE_ID ids[] = {D3D11_MESSAGE_ID_DEVICE_PSSETSHADERRESOURCES_HAZARD,
                                  D3D11_MESSAGE_ID_DEVICE_OMSETRENDERTARGETS_HAZARD,
                                  D3D11_MESSAGE_ID_SETPRIVATEDATA_CHANGINGPARAMS};
        D3D11_INFO_QUEUE_FILTER filter{};
        filter.DenyList.NumSeverities = 1;
        filter.DenyList.pSeverityList = severities;
        filter.DenyList.NumIDs = 3;
        filter.DenyList.pIDList = ids;
        // The filter decides what is retrieved, not what is stored. All four messages stay stored,
        // but only the application error "kept" is retrieved, because the others are INFO or
        // denied by id.
        ASSERT_EQ(m_Queue->AddRetrievalFilterEntries(&filter), S_OK);
        EXPECT_EQ(m_Queue->GetNumStoredMessages(), 4u);
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].second, "kept");

        // Size query first, then the record with its description in the same block.
        SIZE_T size = 0;
        EXPECT_EQ(m_Queue->GetMessage(0, nullptr, &size), S_FALSE);
        // The block holds the D3D11_MESSAGE header followed by its description: "kept" plus its
        // terminator, 4 + 1 = 5 bytes.
        EXPECT_EQ(size, sizeof(D3D11_MESSAGE) + 5);
        // Index 1 is out of range because the filter leaves a single retrievable message.
        EXPECT_EQ(m_Queue->GetMessage(1, nullptr, &size), E_INVALIDARG);

        // Lowering the limit to 2 trims the four stored messages down to 2.
        ASSERT_EQ(m_Queue->SetMessageCountLimit(2), S_OK);
        EXPECT_EQ(m_Queue->GetMessageCountLimit(), 2u);
        EXPECT_EQ(m_Queue->GetNumStoredMessages(), 2u);
        m_Queue->ClearStoredMessages();
        EXPECT_EQ(m_Queue->GetNumStoredMessages(), 0u);
        m_Queue->ClearRetrievalFilter();
        // With the filter cleared, an INFO message with an empty description is stored and
        // retrieved.
        m_Queue->AddApplicationMessage(D3D11_MESSAGE_SEVERITY_INFO, "");
        EXPECT_EQ(Messages().size(), 1u);
    }

    TEST_F(DeviceTest, GLDebugOutputReachesTheInfoQueue)
    {
        m_Queue->ClearStoredMessages();
        // An invalid GL call made behind the layer's back surfaces as an execution error.
        glBindTexture(0x1234, 0);
        bool found = false;
        for (const auto& [id, text] : Messages())
            found = found || text.rfind("OpenGL: ", 0) == 0;
        EXPECT_TRUE(found);
        m_Queue->ClearStoredMessages();
    }

    TEST_F(DeviceTest, ReportsLiveObjectsUntilTheyAreReleased)
    {
        const D3D11_BUFFER_DESC desc{64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        Com<ID3D11Buffer> buffer;
        ASSERT_EQ(m_Device->CreateBuffer(&desc, nullptr, buffer.Out()), S_OK);
        const char name[] = "Live test buffer";
        // The debug name is what lets the live-object report be matched to this buffer.
        buffer->SetPrivateData(WKPDID_D3DDebugObjectName, sizeof(name) - 1, name);

        Com<IDXGIDebug> debug;
        ASSERT_EQ(DXGIGetDebugInterface(IID_IDXGIDebug, debug.OutVoid()), S_OK);
        const auto namedBufferLive = [&]
        {
            for (const auto& [id, text] : Messages())
                if (id == D3D11_MESSAGE_ID_LIVE_BUFFER && text.find("Live test buffer") != std::string::npos)
                    return true;
            return false;
        };
        m_Queue->ClearStoredMessages();
        // With DXGI_DEBUG_ALL and every report flag, the report posts its messages into the info
        // queue, where both the named buffer and the device must appear.
        ASSERT_EQ(debug->ReportLiveObjects(DXGI_DEBUG_ALL, DXGI_DEBUG_RLO_ALL), S_OK);
        EXPECT_TRUE(namedBufferLive());
        EXPECT_TRUE(HasMessage(D3D11_MESSAGE_ID_LIVE_DEVICE));

        // Releasing the last reference removes the buffer from the next report.
        buffer.Reset();
        m_Queue->ClearStoredMessages();
        ASSERT_EQ(debug->ReportLiveObjects(DXGI_DEBUG_ALL, DXGI_DEBUG_RLO_ALL), S_OK);
        EXPECT_FALSE(namedBufferLive());
        // This unknown producer GUID is rejected.
        EXPECT_EQ(debug->ReportLiveObjects(GUID{9, 9, 9, {9}}, DXGI_DEBUG_RLO_ALL), E_INVALIDARG);
    }
} // namespace D3D11Test

namespace D3D11Test
{
    TEST_F(DeviceTest, AnnotationsNestAsGLDebugGroups)
    {
        Com<ID3DUserDefinedAnnotation> annotation;
        ASSERT_EQ(m_Context->QueryInterface(IID_ID3DUserDefinedAnnotation, annotation.OutVoid()), S_OK);
        EXPECT_TRUE(annotation->GetStatus());
        m_Queue->ClearStoredMessages();
        // BeginEvent returns the depth before pushing (0, then 1), and EndEvent returns the depth
        // left after popping (1, then 0).
        EXPECT_EQ(annotation->BeginEvent(u"Frame"), 0);
        // This name includes a non-ASCII UTF-16 character.
        EXPECT_EQ(annotation->BeginEvent(u"Bloom \u00e9"), 1);
        GLint depth = 0;
        glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 3); // the default group plus ours
        // A marker opens no group, so the two EndEvent calls below still balance.
        annotation->SetMarker(u"Marker");
        EXPECT_EQ(annotation->EndEvent(), 1);
        EXPECT_EQ(annotation->EndEvent(), 0);
        EXPECT_EQ(annotation->EndEvent(), -1); // unbalanced: refused, nothing popped
        // Our own groups and markers are no diagnostics.
        EXPECT_EQ(m_Queue->GetNumStoredMessages(), 0u);
    }
} // namespace D3D11Test

namespace D3D11Test
{
    // Render-target and depth-stencil views of a 3-slice texture: each attaches exactly one slice.
    TEST_F(DeviceTest, TargetViewsOfAnArrayTakeOneSliceEach)
    {
        // Four-by-four textures with two mip levels and three array slices, so valid mips are 0–1
        // and valid slices 0–2.
        const D3D11_TEXTURE2D_DESC colorDesc{
            4, 4, 2, 3, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0};
        const D3D11_TEXTURE2D_DESC depthDesc{
            4, 4, 2, 3, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, 0};
        Com<ID3D11Texture2D> color, depth;
        ASSERT_EQ(m_Device->CreateTexture2D(&colorDesc, nullptr, color.Out()), S_OK);
        ASSERT_EQ(m_Device->CreateTexture2D(&depthDesc, nullptr, depth.Out()), S_OK);

        struct Case
        {
            const char* What;
            bool ArrayView;
            UINT MipSlice, FirstArraySlice, ArraySize;
            HRESULT Expected;
        };
        // ArraySize 2 is refused even though slices 0–1 exist, because a target view here attaches
        // exactly one slice. ArraySize 0, slice 3 and mip 2 all fall outside the texture.
        const Case cases[] = {
            {"2D view of an array", false, 1, 0, 0, S_OK},       {"last slice", true, 0, 2, 1, S_OK},
            {"two slices", true, 0, 0, 2, E_INVALIDARG},         {"no slice", true, 0, 1, 0, E_INVALIDARG},
            {"slice past the end", true, 0, 3, 1, E_INVALIDARG}, {"mip past the end", true, 2, 0, 1, E_INVALIDARG},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.What);
            D3D11_RENDER_TARGET_VIEW_DESC rtvDesc{};
            rtvDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc{};
            dsvDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
            if (c.ArrayView)
            {
                rtvDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
                rtvDesc.Texture2DArray = {c.MipSlice, c.FirstArraySlice, c.ArraySize};
                dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
                dsvDesc.Texture2DArray = {c.MipSlice, c.FirstArraySlice, c.ArraySize};
            }
            else
            {
                rtvDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
                // A plain 2D view of an array texture is accepted, here on mip 1.
                rtvDesc.Texture2D = {c.MipSlice};
                dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
                dsvDesc.Texture2D = {c.MipSlice};
            }
            Com<ID3D11RenderTargetView> rtv;
            Com<ID3D11DepthStencilView> dsv;
            EXPECT_EQ(m_Device->CreateRenderTargetView(color.Get(), &rtvDesc, rtv.Out()), c.Expected);
            // The colour and depth views use the same range in each case and must get the same
            // result.
            EXPECT_EQ(m_Device->CreateDepthStencilView(depth.Get(), &dsvDesc, dsv.Out()), c.Expected);
            if (c.Expected != S_OK)
                continue;
            // The view reads back as given and clears without complaint.
            D3D11_RENDER_TARGET_VIEW_DESC gotRtv{};
            rtv->GetDesc(&gotRtv);
            EXPECT_EQ(gotRtv.ViewDimension, rtvDesc.ViewDimension);
            m_Queue->ClearStoredMessages();
            const float black[4] = {0, 0, 0, 1};
            m_Context->ClearRenderTargetView(rtv.Get(), black);
            m_Context->ClearDepthStencilView(dsv.Get(), D3D11_CLEAR_DEPTH, 1.0f, 0);
            m_Context->Flush();
            // Clearing the chosen slice of either view must post no message.
            EXPECT_TRUE(Messages().empty());
        }
    }
} // namespace D3D11Test
