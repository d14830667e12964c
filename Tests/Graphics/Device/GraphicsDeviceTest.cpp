// Device start-up on the real layer: the creation ladder with its log lines (debug layer
// missing, flag sets failing), the fatal path, the info-queue printing, the windowed switches,
// buffer creation and the Direct3D value texts.
#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Common/LogCapture.h"
#include "Graphics/Device/D3DEnumText.h"
#include "Graphics/Device/Window.h"
#include "Utility/CommandLine.h"
#include "Utility/ReflectBuilders.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <sstream>

namespace
{
    using TestSupport::LogCapture;

    // Fails the first s_FailuresLeft creation calls with E_FAIL, then creates for real.
    int s_FailuresLeft = 0;
    // Installed as the device-creation hook. Every call made while s_FailuresLeft is positive uses
    // up one failure and returns E_FAIL; after that, calls pass through to the real
    // D3D11CreateDeviceAndSwapChain. This lets a test choose how many flag sets on the ladder
    // fail.
    HRESULT FailingCreate(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* levels, UINT levelCount, UINT sdk, const DXGI_SWAP_CHAIN_DESC* desc,
                          IDXGISwapChain** chain, ID3D11Device** device, D3D_FEATURE_LEVEL* obtained,
                          ID3D11DeviceContext** context)
    {
        if (s_FailuresLeft > 0)
        {
            --s_FailuresLeft;
            return E_FAIL;
        }
        return D3D11CreateDeviceAndSwapChain(adapter, type, software, flags, levels, levelCount, sdk, desc, chain,
                                             device, obtained, context);
    }

    // Written by the replacement fatal-exit hook. It starts at -1, so a value of 1 proves the hook
    // actually ran.
    int s_ExitCode = -1;

    // Each test starts with no device but a live, windowed main window. TearDown undoes every
    // switch a test may flip.
    class DeviceLadderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The fixture helper brings up everything a device needs. The device is then released,
            // so each test can run the creation ladder itself against the same window.
            ASSERT_TRUE(TestSupport::CreateGraphicsDevice());
            // Start again on the same window with the ladder under test.
            TestSupport::ReleaseGraphicsDevice();
            Graphics::CreateMainWindow();
            Graphics::GetMainWindow().SetFullscreen(false);
        }
        void TearDown() override
        {
            // Resetting to nullptr restores the real creation function. Without this,
            // FailingCreate and its counter would leak into later tests.
            Graphics::detail::SetCreateDeviceFunction(nullptr);
            unsetenv("RC_D3D11_NO_DEBUG_LAYER");
            TestSupport::ReleaseGraphicsDevice();
        }
    };

    // With the debug layer disabled, both flag sets that include D3D11_CREATE_DEVICE_DEBUG fail,
    // producing the two warnings below. The third set, with no flags, succeeds.
    TEST_F(DeviceLadderTest, WithoutDebugLayerTheThirdFlagSetSucceeds)
    {
        setenv("RC_D3D11_NO_DEBUG_LAYER", "1", 1);
        LogCapture log;
        Graphics::CreateDevice(Graphics::GetMainWindow());
        ASSERT_TRUE(Graphics::GetDevice());
        EXPECT_TRUE(Graphics::GetImmediateContext());
        EXPECT_TRUE(Graphics::GetSwapChain());
        EXPECT_TRUE(Graphics::GetAdapter());
        // The successful flag set has no debug flag, so no info queue exists. InitInfoQueue
        // reports that it is not supported instead of failing.
        EXPECT_FALSE(Graphics::GetInfoQueue());

        // The info lines must appear in exactly this order: one attempt line per flag set, then
        // the success line naming the feature level and the flags that worked.
        const std::vector<std::string> info = log.Texts(Utility::LogLevelInfo);
        const std::vector<std::string> expected = {
            "Attempting to create D3D11 device with flags (D3D11_CREATE_DEVICE_DEBUG | "
            "D3D11_CREATE_DEVICE_DEBUGGABLE)...",
            "Attempting to create D3D11 device with flags (D3D11_CREATE_DEVICE_DEBUG)...",
            "Attempting to create D3D11 device with flags ([None])...",
            "Success! Feature level D3D_FEATURE_LEVEL::D3D_FEATURE_LEVEL_11_1 with flags ([None])",
            "Graphics::InitInfoQueue(): ID3D11InfoQueue not supported."};
        EXPECT_EQ(info, expected);
        EXPECT_EQ(log.Texts(Utility::LogLevelWarning),
                  std::vector<std::string>(2, "Failed to create device: 0x887a002d"));

        // Nothing to print without a queue.
        log.Clear();
        // Without a queue, processing returns without writing any log line.
        Graphics::ProcessD3D11InfoQueue();
        EXPECT_TRUE(log.Lines().empty());
    }

    TEST_F(DeviceLadderTest, DebugDeviceSetsUpItsInfoQueue)
    {
        // One forced failure consumes the first flag set (DEBUG | DEBUGGABLE) with E_FAIL, which
        // is logged as 0x80004005. The second set, DEBUG alone, succeeds and creates an info
        // queue.
        Graphics::detail::SetCreateDeviceFunction(&FailingCreate);
        s_FailuresLeft = 1;
        LogCapture log;
        Graphics::CreateDevice(Graphics::GetMainWindow());
        ASSERT_TRUE(Graphics::GetInfoQueue());
        EXPECT_TRUE(log.Contains(Utility::LogLevelInfo,
                                 "Success! Feature level D3D_FEATURE_LEVEL::"
                                 "D3D_FEATURE_LEVEL_11_1 with flags (D3D11_CREATE_DEVICE_DEBUG)"));
        EXPECT_TRUE(log.Contains(Utility::LogLevelWarning, "Failed to create device: 0x80004005"));
        EXPECT_TRUE(log.Contains(Utility::LogLevelInfo, "Graphics::InitInfoQueue(): Initial info queue message count "
                                                        "limit: "));
        // The initial limit is logged, and the queue's message count limit is then set to the
        // maximum UINT64 value.
        EXPECT_EQ(Graphics::GetInfoQueue()->GetMessageCountLimit(), static_cast<UINT64>(-1));
        EXPECT_EQ(Graphics::GetImmediateContext().GetDebugName(), "Glimmerforge D3D11 Immediate Context");
    }

    // A real device is created through the ladder with the debug layer available, so the queue
    // exists. Stored messages are cleared first, so only the four messages added here are
    // processed.
    TEST_F(DeviceLadderTest, InfoQueueMessagesPrintByLevelAndHiddenOnesAreClearedToo)
    {
        Graphics::CreateDevice(Graphics::GetMainWindow());
        auto& queue = Graphics::GetInfoQueue();
        ASSERT_TRUE(queue);
        queue->ClearStoredMessages();
        queue->AddMessage(D3D11_MESSAGE_CATEGORY_STATE_SETTING, D3D11_MESSAGE_SEVERITY_ERROR,
                          D3D11_MESSAGE_ID_DEVICE_DRAW_INDEX_BUFFER_TOO_SMALL, "too small");
        // The category 77 has no entry in the category table and is printed as
        // D3D11_MESSAGE_CATEGORY(77). The raw ID 0x30021B is printed in decimal as 3146267, as the
        // checks below expect.
        queue->AddMessage(static_cast<D3D11_MESSAGE_CATEGORY>(77), D3D11_MESSAGE_SEVERITY_WARNING,
                          static_cast<D3D11_MESSAGE_ID>(0x30021B), "");
        // These two messages are dropped from output, one by its info severity and one by its
        // message ID. They still count toward the stored messages that must be cleared.
        queue->AddMessage(D3D11_MESSAGE_CATEGORY_MISCELLANEOUS, D3D11_MESSAGE_SEVERITY_INFO, D3D11_MESSAGE_ID_UNKNOWN,
                          "hidden by severity");
        queue->AddMessage(D3D11_MESSAGE_CATEGORY_EXECUTION, D3D11_MESSAGE_SEVERITY_WARNING,
                          D3D11_MESSAGE_ID_DEVICE_OMSETRENDERTARGETS_HAZARD, "hidden by id");

        LogCapture log;
        Graphics::ProcessD3D11InfoQueue();
        const std::string all = log.All();
        EXPECT_TRUE(log.Contains(Utility::LogLevelError,
                                 "[D3D11] Debug layer message:\n\tCategory: D3D11_MESSAGE_CATEGORY::"
                                 "D3D11_MESSAGE_CATEGORY_STATE_SETTING\n\tSeverity: D3D11_MESSAGE_SEVERITY::"
                                 "D3D11_MESSAGE_SEVERITY_ERROR\n\tID:       D3D11_MESSAGE_ID::"
                                 "D3D11_MESSAGE_ID_DEVICE_DRAW_INDEX_BUFFER_TOO_SMALL\n\tDescription: too small"))
            << all;
        // Each message is logged at the level matching its severity: errors as errors, warnings as
        // warnings.
        EXPECT_TRUE(log.Contains(Utility::LogLevelWarning, "\tCategory: D3D11_MESSAGE_CATEGORY(77)")) << all;
        EXPECT_TRUE(log.Contains(Utility::LogLevelWarning, "\tID:       D3D11_MESSAGE_ID(3146267)")) << all;
        EXPECT_EQ(all.find("hidden"), std::string::npos);
        // Processing empties the queue, including the messages it did not print.
        EXPECT_EQ(queue->GetNumStoredMessages(), 0u);
    }

    // Three failures exhaust all three flag sets, so no device is ever created.
    TEST_F(DeviceLadderTest, NoDeviceLogsAndExitsWithOne)
    {
        Graphics::detail::SetCreateDeviceFunction(&FailingCreate);
        // The fatal-exit hook is replaced so the process survives. Because the hook returns,
        // CreateDevice continues and the device stays null. The previous hook is restored right
        // after the call.
        const auto previousExit = Graphics::detail::SetFatalExitFunction([](int code) { s_ExitCode = code; });
        s_FailuresLeft = 3;
        s_ExitCode = -1;
        LogCapture log;
        Graphics::CreateDevice(Graphics::GetMainWindow());
        Graphics::detail::SetFatalExitFunction(previousExit);
        EXPECT_EQ(s_ExitCode, 1);
        EXPECT_TRUE(log.Contains(Utility::LogLevelError, "All combinations of device creating have failed!"));
        // One warning per failed flag set, so three in total.
        EXPECT_EQ(log.Count("Failed to create device: 0x80004005"), 3);
        EXPECT_FALSE(Graphics::GetDevice());
    }

    // The windowed switches are matched exactly and case-sensitively. Uppercase, extra characters
    // or a '+' prefix all leave the window fullscreen. A nullptr switch means argc is 1, so there
    // are no arguments at all.
    TEST(GraphicsWindowSwitches, OnlyTheExactWindowedSwitchesKeepAWindow)
    {
        ASSERT_TRUE(TestSupport::CreateGraphicsDevice());
        TestSupport::ReleaseGraphicsDevice();
        const struct
        {
            const char* Switch;
            bool Windowed;
        } cases[] = {{"-sw", true},  {"-window", true}, {"-windowed", true}, {"-startwindowed", true},
                     {"-SW", false}, {"-swx", false},   {"+sw", false},      {nullptr, false}};
        for (const auto& c : cases)
        {
            const char* argv[] = {"rattlecage", c.Switch};
            // The parsed switches are cleared before every case, so one case's switch cannot carry
            // over into the next window.
            Utility::CommandLine::Clear();
            Utility::CommandLine::Parse(c.Switch ? 2 : 1, argv);
            Graphics::CreateMainWindow();
            Graphics::Window& window = Graphics::GetMainWindow();
            EXPECT_EQ(window.IsFullscreen(), !c.Windowed) << (c.Switch ? c.Switch : "(none)");
            EXPECT_EQ(window.GetTitle(), "Rattle Cage");
            // The window is hidden in every case. In windowed mode it is sized 1600 by 900.
            EXPECT_TRUE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_HIDDEN);
            if (c.Windowed)
            {
                int w = 0, h = 0;
                SDL_GetWindowSize(window.GetSDLWindow(), &w, &h);
                EXPECT_EQ(w, 1600);
                EXPECT_EQ(h, 900);
            }
        }
        Utility::CommandLine::Clear();
        // After the window is destroyed, GetMainWindow throws std::bad_optional_access, because
        // the window is no longer held.
        Graphics::DestroyMainWindow();
        EXPECT_THROW(Graphics::GetMainWindow(), std::bad_optional_access);
    }

    class GraphicsDeviceTest : public TestSupport::GraphicsDeviceTest
    {
    };

    // The swap chain uses the 1600 by 900 window size, a 16-bit float format, two buffers, and
    // usage as both shader input and render target.
    TEST_F(GraphicsDeviceTest, SwapChainTakesTheWindowSize)
    {
        DXGI_SWAP_CHAIN_DESC desc{};
        ASSERT_EQ(Graphics::GetSwapChain()->GetDesc(&desc), S_OK);
        EXPECT_EQ(desc.BufferDesc.Width, 1600u);
        EXPECT_EQ(desc.BufferDesc.Height, 900u);
        EXPECT_EQ(desc.BufferDesc.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
        EXPECT_EQ(desc.BufferCount, 2u);
        EXPECT_EQ(desc.BufferUsage, DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT);
    }

    TEST_F(GraphicsDeviceTest, BuffersAreNamedAndHugeSizesAreRefused)
    {
        const std::uint32_t data[4] = {1, 2, 3, 4};
        // Supplying initial data gives an immutable buffer that is exactly the data size (four
        // uint32 values, 16 bytes) and named after the creating function.
        auto immutable = Graphics::detail::CreateBuffer(data, sizeof(data), D3D11_BIND_VERTEX_BUFFER);
        ASSERT_TRUE(immutable);
        D3D11_BUFFER_DESC desc{};
        immutable->GetDesc(&desc);
        EXPECT_EQ(desc.Usage, D3D11_USAGE_IMMUTABLE);
        EXPECT_EQ(desc.ByteWidth, 16u);
        EXPECT_EQ(immutable.GetDebugName(), "Graphics::detail::CreateBuffer");

        // A size without data gives a dynamic buffer with CPU write access, and " (dynamic)" is
        // appended to its debug name.
        auto dynamic = Graphics::detail::CreateBuffer(8192, D3D11_BIND_INDEX_BUFFER);
        ASSERT_TRUE(dynamic);
        dynamic->GetDesc(&desc);
        EXPECT_EQ(desc.Usage, D3D11_USAGE_DYNAMIC);
        EXPECT_EQ(desc.CPUAccessFlags, static_cast<UINT>(D3D11_CPU_ACCESS_WRITE));
        EXPECT_EQ(dynamic.GetDebugName(), "Graphics::detail::CreateBuffer (dynamic)");

        LogCapture log;
        // 2^32 bytes exceeds the 32-bit ByteWidth, so CreateBuffer refuses it before reaching the
        // device. A size of 0 does reach the device, which rejects it; the error line names the
        // full function signature and the signed HRESULT.
        EXPECT_FALSE(Graphics::detail::CreateBuffer(std::uint64_t(1) << 32, D3D11_BIND_VERTEX_BUFFER));
        EXPECT_FALSE(Graphics::detail::CreateBuffer(0, D3D11_BIND_VERTEX_BUFFER));
        EXPECT_TRUE(log.Contains(Utility::LogLevelError, "does not fit a Direct3D buffer"));
        EXPECT_TRUE(log.Contains(Utility::LogLevelError,
                                 "Call to ID3D11Device::CreateBuffer failed (from class "
                                 "Graphics::UnknownPtr<struct ID3D11Buffer> __cdecl Graphics::detail::CreateBuffer("
                                 "unsigned __int64,enum D3D11_BIND_FLAG)) with result -2147024809"));
    }

    TEST(D3DEnumText, ResultCodesAndEnumerationValues)
    {
        std::ostringstream text;
        // The stream is set to uppercase, yet the expected output is lowercase hex with a 0x
        // prefix. The trailing 255 printing in decimal shows that PrintHRESULT leaves the stream's
        // formatting as it found it.
        text << std::uppercase;
        Graphics::PrintHRESULT(text, DXGI_ERROR_DEVICE_REMOVED) << ' ';
        Graphics::PrintHRESULT(text, 0) << ' ';
        Graphics::PrintHRESULT(text, S_FALSE) << ' ' << 255;
        EXPECT_EQ(text.str(), "0x887a0005 0x0 0x1 255");

        // A value found in the table prints as Type::Name.
        EXPECT_EQ(Graphics::EnumValueText(Graphics::GetFeatureLevelEnum(), 0xB000),
                  "D3D_FEATURE_LEVEL::D3D_FEATURE_LEVEL_11_0");
        // A value not found in the table prints as Type(decimal value), so 0x1000 becomes 4096.
        // The same happens for 40 in the bind flags, because the lookup matches whole values, not
        // combined bits.
        EXPECT_EQ(Graphics::EnumValueText(Graphics::GetFeatureLevelEnum(), 0x1000), "D3D_FEATURE_LEVEL(4096)");
        EXPECT_EQ(Graphics::EnumValueText(Utility::GetReflectEnum<D3D11_BIND_FLAG>(), 40), "D3D11_BIND_FLAG(40)");
        EXPECT_EQ(Graphics::EnumValueText(Utility::GetReflectEnum<D3D11_USAGE>(), 2),
                  "D3D11_USAGE::D3D11_USAGE_DYNAMIC");
        EXPECT_EQ(Graphics::GetFeatureLevelEnum().Count, 9u);
        EXPECT_EQ(Graphics::GetMessageSeverityEnum().Count, 5u);
        EXPECT_EQ(Graphics::GetMessageCategoryEnum().Count, 11u);

        // Each known bit in the mask contributes a name, joined with " | ". Unknown bits are
        // ignored, and a mask with no known bit prints [None].
        EXPECT_EQ(Graphics::PrintCreateDeviceFlags(0x42), "D3D11_CREATE_DEVICE_DEBUG | D3D11_CREATE_DEVICE_DEBUGGABLE");
        EXPECT_EQ(Graphics::PrintCreateDeviceFlags(0x1000), "[None]");
        EXPECT_EQ(Graphics::PrintCreateDeviceFlags(0x901), "D3D11_CREATE_DEVICE_SINGLETHREADED | "
                                                           "D3D11_CREATE_DEVICE_DISABLE_GPU_TIMEOUT | "
                                                           "D3D11_CREATE_DEVICE_VIDEO_SUPPORT");
    }
} // namespace
