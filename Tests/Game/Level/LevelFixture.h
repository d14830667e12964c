#pragma once
// Fixture for the level tests: a fresh data root holding a copy of the sample levels (the
// working folder while a test runs), a recorder of the level code's audio calls and of the
// systems' level notices, and the loader's state reset around each test.
#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Common/TempFolder.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelMusic.h"
#include "Game/Level/LevelSettings.h"
#include "Game/Level/LoadingScreenLoad.h"
#include "Game/World/MotionBlurEffect.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport
{
    // Each call as one line: "name arguments".
    class RecordingLevelAudio final : public Serialization::LevelAudio
    {
    public:
        void SetBusPaused(const std::string& bus, bool paused) override
        {
            Add("SetBusPaused " + bus + (paused ? " 1" : " 0"));
        }
        void SetBusPitch(const std::string& bus, float pitch) override
        {
            Add("SetBusPitch " + bus + " " + Number(pitch));
        }
        void StopAllBusEvents(const std::string& bus, bool allowFadeOut) override
        {
            Add("StopAllBusEvents " + bus + (allowFadeOut ? " 1" : " 0"));
        }
        void StopEvent(const std::string& name) override { Add("StopEvent " + name); }
        bool SetEventVolume(const std::string& name, float volume) override
        {
            Add("SetEventVolume " + name + " " + Number(volume));
            return true;
        }
        bool SetEventPaused(const std::string& name, bool paused) override
        {
            Add("SetEventPaused " + name + (paused ? " 1" : " 0"));
            return true;
        }
        void FadeEvent(const std::string& name, bool fadeIn, float rate, bool startStop) override
        {
            Add("FadeEvent " + name + (fadeIn ? " in " : " out ") + Number(rate) + (startStop ? " 1" : " 0"));
        }
        void PlayEvent(const std::string& name, bool resetVolume) override
        {
            Add("PlayEvent " + name + (resetVolume ? " 1" : " 0"));
        }

        // The calls other than the bus pitch that every full switch makes.
        std::vector<std::string> MusicCalls() const
        {
            std::vector<std::string> calls;
            for (const std::string& call : Calls)
                if (!call.starts_with("SetBusPitch"))
                    calls.push_back(call);
            return calls;
        }

        std::vector<std::string> Calls;

    private:
        void Add(std::string call) { Calls.push_back(std::move(call)); }
        static std::string Number(float value)
        {
            std::ostringstream text;
            text << value;
            return text.str();
        }
    };

    // "load <path>" and "unload <path>" for each notice, in order.
    class LevelNoticeRecorder final : public Engine::BaseSystem<LevelNoticeRecorder>
    {
    public:
        void Init() override {}
        void Shutdown() override {}
        void OnLevelLoad(std::string_view path) override { Notices.push_back("load " + std::string(path)); }
        void OnLevelUnload(std::string_view path) override { Notices.push_back("unload " + std::string(path)); }
        void OnEvent(const Engine::Event& event) override { Events.emplace_back(event.Name.View()); }
        std::int32_t HandleEvent(const Engine::Event&) override { return 0; }
        std::vector<std::string> Notices;
        std::vector<std::string> Events; // names of the dispatched events
    };

    class LevelTest : public ComponentFixture
    {
    protected:
        void SetUp() override
        {
            m_PreviousFolder = std::filesystem::current_path();
            std::filesystem::copy(std::filesystem::path(RC_SAMPLE_DATA) / "levels", m_Root.Path() / "levels",
                                  std::filesystem::copy_options::recursive);
            std::filesystem::current_path(m_Root.Path());
            Serialization::SetLevelAudio(&Audio);
            ResetLevelState();
        }

        void TearDown() override
        {
            Serialization::DeferredLoad::Clear();
            Serialization::ClearQueuedLoads();
            ComponentFixture::TearDown();
            ResetLevelState();
            Serialization::SetLevelAudio(nullptr);
            std::filesystem::current_path(m_PreviousFolder);
        }

        static void ResetLevelState()
        {
            Serialization::CurrentLevelSettings() = Serialization::LevelSettings();
            Serialization::CurrentLevelPath().clear();
            Engine::SetLevelLoaded(false);
            Engine::SetPausable(false);
        }

        // Writes a file under the data root.
        void Write(const std::filesystem::path& relative, const std::string& text) const
        {
            const std::filesystem::path path = m_Root.Path() / relative;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        }

        std::string Read(const std::filesystem::path& relative) const
        {
            std::ifstream in(m_Root.Path() / relative, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }

        // The names of the live objects in creation order.
        static std::vector<std::string> ObjectNames()
        {
            std::vector<std::string> names;
            std::vector<std::uint64_t> ids = Engine::GetAllGameObjects();
            std::sort(ids.begin(), ids.end());
            for (std::uint64_t id : ids)
                names.push_back(Engine::GetGameObject(id).GetName());
            return names;
        }

        // Paints column 0 of every row of the loading screen's wipe: the screen now covers the view
        // (or, with the fade colour, has faded out).
        static void CoverLoadingScreen(std::uint64_t id = Serialization::DeferredLoad::GetState().LoadingScreenObject,
                                       glm::vec4 paint = glm::vec4(0.5f, 0.25f, 0.125f, 1.0f))
        {
            ASSERT_TRUE(Engine::GameObjectExists(id));
            auto* effect = Engine::GetGameObject(id).GetComponent<Engine::MotionBlurEffect>();
            ASSERT_NE(effect, nullptr);
            const Graphics::TextureLevelView level = effect->PixelBuffer.GetLevel(0, 0);
            for (std::uint32_t row = 0; row < level.Resolution.y; ++row)
                std::memcpy(level.Data + row * level.RowPitch, &paint, sizeof(paint));
        }

        std::filesystem::path Root() const { return m_Root.Path(); }

        RecordingLevelAudio Audio;

    private:
        TempFolder m_Root;
        std::filesystem::path m_PreviousFolder;
    };
} // namespace TestSupport

#include "Common/Graphics/GraphicsDeviceFixture.h"
#include "Graphics/Device/GraphicsObjects.h"
#include "Graphics/Rendering/RenderTarget.h"
#include "Graphics/Textures/TextureManager.h"

namespace TestSupport
{
    // The level fixture with the graphics objects of a start-up (texture manager included), made
    // once for the suite.
    class LevelGraphicsTest : public LevelTest
    {
    protected:
        static void SetUpTestSuite()
        {
            LevelTest::SetUpTestSuite();
            ASSERT_TRUE(TestSupport::StartGraphics());
        }
        static void TearDownTestSuite() { TestSupport::StopGraphics(); }
    };
} // namespace TestSupport
