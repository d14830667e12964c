/*
 * Tests Engine::ControlIcon, a three-position selector whose TargetPosition and CurrentPosition
 * are 1 (left, x = -100), 2 (middle, x = 0) or 3 (right, x = 100). Helpers build each icon at the
 * origin with a Health, advance time by broadcasting LogicUpdate, and attach a UI Image whose base
 * texture shows the icon's artwork. A silent bank supplies the "on_down" confirm sound. The tests
 * cover moves blocked by another icon's target, timed and eased movement, locking, unlocking and
 * confirming, the overlays added from prefabs, and the artwork shown for each move.
 */
#include "Game/World/ControlIcon.h"
#include "Audio/AudioEngine.h"
#include "Common/Audio/TestSounds.h"
#include "Common/ScopedConVar.h"
#include "Engine/EventDispatch.h"
#include "Game/Gameplay/Health.h"
#include "Game/Level/LevelFixture.h"
#include "Game/UI/Image.h"
#include "Game/UI/UIComponent.h"
#include "Platform/Audio/Fmod.h"

#include <gtest/gtest.h>

namespace
{
    // With the texture manager: the icon's artwork is a texture.
    class ControlIconTest : public TestSupport::LevelGraphicsTest
    {
    protected:
        void TearDown() override
        {
            // Only the tests that call StartAudio start the engine; restoring autodetect undoes
            // their silent non-realtime output.
            AudioEngine::Shutdown();
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
            LevelGraphicsTest::TearDown();
        }
        // A player icon at the middle point (0, 0, 0), with the sides at x = -100 and 100.
        static std::uint64_t MakeIcon(const char* name)
        {
            const std::uint64_t id = MakeObjectAt(glm::vec3(0.0f));
            Engine::GetGameObject(id).SetName(name);
            auto& icon = Attach<Engine::ControlIcon>(id);
            icon.LeftPoint = {-100.0f, 0.0f, 0.0f};
            icon.RightPoint = {100.0f, 0.0f, 0.0f};
            // Confirming acts on these Healths: ConfirmAll drops a player's health from 100 to 0.
            Attach<Engine::Health>(id, 100.0f, Engine::Health::GOODGUYS);
            return id;
        }
        static Engine::ControlIcon& Icon(std::uint64_t id)
        {
            return *Engine::GetGameObject(id).GetComponent<Engine::ControlIcon>();
        }
        static float HealthOf(std::uint64_t id)
        {
            return Engine::GetGameObject(id).GetComponent<Engine::Health>()->CurrentHealth;
        }
        static float X(std::uint64_t id)
        {
            return Engine::GetGameObject(id).GetComponent<Engine::Transform>()->Position.x;
        }
        // Time advances only through this broadcast, with the seconds as the event value.
        static void Update(float seconds) { Engine::BroadcastEventWithValue(Engine::Events::LogicUpdate, seconds); }
        // The icon's artwork: a UI whose root has the Image child "Image" showing `start`, the
        // element the icon's "Texture Path" names.
        static Engine::UI::Image& AddImage(std::uint64_t id, const Graphics::Texture& start)
        {
            auto& ui = Attach<Engine::UI::UIComponent>(id, 0, glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
            auto* image =
                static_cast<Engine::UI::Image*>(ui.GetRoot().AddChild("Image", Engine::UI::CreateDefaultImage()));
            // A default Image has no material, so one is made to carry the base texture;
            // MissingArtworkLeavesTheMoveAlone resets it to test that case.
            image->Material.emplace();
            image->Material->SetBaseTexture(start);
            // The path is relative to the UI root, where the Image child named "Image" was added.
            Icon(id).TexturePath.Path = "Image";
            return *image;
        }
        static Graphics::Texture Shown(const Engine::UI::Image& image)
        {
            return image.Material->GetParam(Graphics::MaterialParams::BaseTexture.m_Texture);
        }
        // The confirm sound, silent, from a bank under the data root.
        void StartAudio() const
        {
            TestSupport::WriteLoopingBank(Root(), {"on_down"});
            FMOD::System::setDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
            AudioEngine::Init();
        }
        static bool ConfirmSoundPlaying()
        {
            // The state starts as stopped, so a failed query reads as not playing.
            FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_STOPPED;
            AudioEngine::GetEventInstance("on_down")->getPlaybackState(&state);
            return state == FMOD_STUDIO_PLAYBACK_PLAYING;
        }
        // Moves the icon to a side and locks it there.
        static void LockAt(std::uint64_t id, bool left)
        {
            left ? Icon(id).MoveLeft() : Icon(id).MoveRight();
            // Steps of 0.5 s until the icon arrives; a plain icon jumps after 1 s, so this takes
            // two steps. A blocked move leaves the target equal to the current position and skips
            // the loop.
            while (Icon(id).CurrentPosition != Icon(id).TargetPosition)
                Update(0.5f);
            // The lock comes after arrival; LockingBackingOutAndConfirming shows that a lock is
            // refused in the middle.
            Icon(id).LockIn(true);
        }
    };
} // namespace

// The target position counts, not the arrival: a side is taken as soon as a move towards it starts.
TEST_F(ControlIconTest, ASideTakenByAnotherIconBlocksTheMoveTowardsIt)
{
    const std::uint64_t first = MakeIcon("P1");
    const std::uint64_t second = MakeIcon("P2");
    Icon(first).MoveLeft();
    EXPECT_EQ(Icon(first).TargetPosition, 1);

    // The second icon stays targeting the middle because position 1 is already the first icon's
    // target, even though the first icon has not reached it yet.
    Icon(second).MoveLeft();
    EXPECT_EQ(Icon(second).TargetPosition, 2) << "position 1 is the first icon's target";
    Icon(second).MoveRight();
    EXPECT_EQ(Icon(second).TargetPosition, 3);

    Icon(first).MoveRight();
    EXPECT_EQ(Icon(first).TargetPosition, 1) << "a moving icon takes no new move";

    // One second carries both plain icons to their sides in a single step: (0.9 s waits, 0.1 s
    // more arrives).
    Update(1.0f);
    EXPECT_EQ(X(first), -100.0f);
    EXPECT_EQ(X(second), 100.0f);
    // From a side the middle is always free.
    Icon(second).MoveLeft();
    EXPECT_EQ(Icon(second).TargetPosition, 2);
}

TEST_F(ControlIconTest, EasedGlideOrAJumpAfterTheTotalTime)
{
    const std::uint64_t eased = MakeIcon("P1");
    Icon(eased).EasingFunction = "LinIn";
    Icon(eased).TotalTime = 0.5f;
    Icon(eased).MoveLeft();
    Update(0.25f);
    // With "LinIn" over 0.5 s, 0.25 s is half the way from 0 to -100, which is -50.
    EXPECT_FLOAT_EQ(X(eased), -50.0f);
    Update(0.25f);
    EXPECT_FLOAT_EQ(X(eased), -100.0f);
    EXPECT_EQ(Icon(eased).CurrentPosition, 1);

    const std::uint64_t plain = MakeIcon("P2");
    Icon(plain).MoveRight();
    Update(0.9f);
    EXPECT_EQ(X(plain), 0.0f) << "no easing name: the icon waits";
    Update(0.1f);
    EXPECT_EQ(X(plain), 100.0f);
}

TEST_F(ControlIconTest, LockingBackingOutAndConfirming)
{
    const std::uint64_t left = MakeIcon("P1");
    const std::uint64_t right = MakeIcon("P2");

    Icon(left).LockIn(true);
    EXPECT_FALSE(Icon(left).Locked) << "the middle cannot be locked";
    Icon(left).LockIn(false);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 0u) << "backing out in the middle does nothing";

    LockAt(left, true);
    EXPECT_TRUE(Icon(left).Locked);
    // ConfirmAll does nothing until every icon is locked.
    Icon(left).ConfirmAll();
    EXPECT_EQ(HealthOf(left), 100.0f) << "another icon is not locked";

    LockAt(right, false);
    Icon(right).ConfirmAll();
    EXPECT_EQ(HealthOf(left), 0.0f) << "confirming from the right ends the other players";
    EXPECT_EQ(HealthOf(right), 100.0f);

    // The left player's health is restored so the confirm from the left is checked from a full
    // 100.
    Engine::GetGameObject(left).GetComponent<Engine::Health>()->CurrentHealth = 100.0f;
    Icon(left).ConfirmAll();
    EXPECT_EQ(HealthOf(left), 0.0f) << "confirming from the left ends its own player";
    EXPECT_EQ(HealthOf(right), 100.0f);
}

TEST_F(ControlIconTest, UnlockingRemovesTheOverlaysAndBackingOutReturnsToTheMenu)
{
    const std::uint64_t icon = MakeIcon("P1");
    // Unlocking from the left destroys "Locked In Urban" and "Confirm" but not "Locked In
    // Boombox", which belongs to the right side.
    for (const char* name : {"Locked In Urban", "Locked In Boombox", "Confirm"})
        Engine::GetGameObject(Engine::CreateGameObject()).SetName(name);
    LockAt(icon, true);
    Icon(icon).LockIn(false);
    EXPECT_FALSE(Icon(icon).Locked);
    for (const char* name : {"Locked In Urban", "Confirm"})
        EXPECT_TRUE(Engine::GetGameObject(Engine::FindGameObjectByName(name)).GetDestroyFlag()) << name;
    EXPECT_FALSE(Engine::GetGameObject(Engine::FindGameObjectByName("Locked In Boombox")).GetDestroyFlag());

    // A second back-out on an unlocked icon queues a switch to the main menu; the file is written
    // so the switch can load.
    Write("levels/mainmenu.json",
          R"({"Settings": {"LoadingScreenEnabled": "False"}, "GameObjects": [{"Name": "Menu"}]})");
    Icon(icon).LockIn(false);
    EXPECT_EQ(Engine::GetDeferredEventCount(), 1u);
    Engine::ProcessDeferredEvents();
    EXPECT_EQ(Serialization::CurrentLevelPath().generic_string(), "levels/mainmenu.json");
}

// The image shows the artwork of the position a move heads for from the moment the move starts;
// a blocked move and a locked icon change nothing.
TEST_F(ControlIconTest, TheImageShowsTheArtworkOfThePositionAMoveHeadsFor)
{
    const Graphics::TextureManager& textures = Graphics::GetTextureManager();
    // Four different textures, so each position's artwork can be told apart by comparison.
    const Graphics::Texture start = *textures.m_ErrorTexture;
    const Graphics::Texture left = *textures.m_BlackTexture;
    const Graphics::Texture middle = *textures.m_WhiteTexture;
    const Graphics::Texture right = *textures.m_BlackTransparentTexture;
    std::vector<Engine::UI::Image*> images;
    for (const std::uint64_t id : {MakeIcon("P1"), MakeIcon("P2")})
    {
        Icon(id).LeftTexture = left;
        Icon(id).MiddleTexture = middle;
        Icon(id).RightTexture = right;
        images.push_back(&AddImage(id, start));
    }
    Engine::ControlIcon& first = Icon(Engine::FindGameObjectByName("P1"));
    Engine::ControlIcon& second = Icon(Engine::FindGameObjectByName("P2"));

    first.MoveLeft();
    EXPECT_TRUE(Shown(*images[0]) == left) << "the artwork changes when the move starts";
    second.MoveLeft();
    EXPECT_TRUE(Shown(*images[1]) == start) << "a side taken by the other icon shows nothing new";
    second.MoveRight();
    EXPECT_TRUE(Shown(*images[1]) == right);
    Update(1.0f);
    // Both icons have arrived, the first at 1 and the second at 3. From the sides both move to the
    // middle, which two icons can share.
    second.MoveLeft();
    EXPECT_TRUE(Shown(*images[1]) == middle);
    first.MoveRight();
    EXPECT_TRUE(Shown(*images[0]) == middle);
    Update(1.0f);
    second.MoveRight();
    Update(1.0f);
    second.LockIn(true);
    // Once locked, the second icon ignores the move: its target stays 3 and its artwork stays the
    // same.
    second.MoveLeft();
    EXPECT_TRUE(Shown(*images[1]) == right) << "a locked icon keeps its artwork";
    EXPECT_EQ(second.TargetPosition, 3);
    // Position 3 is the second icon's, so the first stays at 2.
    first.MoveRight();
    EXPECT_TRUE(Shown(*images[0]) == middle) << "the right side is taken";
    EXPECT_EQ(first.TargetPosition, 2);
}

// Without the artwork (no UI, a path to nothing, an Image without a material) the icon still moves.
TEST_F(ControlIconTest, MissingArtworkLeavesTheMoveAlone)
{
    enum class Missing
    {
        UI,
        Element,
        Material
    };
    for (const Missing missing : {Missing::UI, Missing::Element, Missing::Material})
    {
        SCOPED_TRACE(int(missing));
        const std::uint64_t id = MakeIcon("P1");
        // Case UI gets no UIComponent at all; the other cases add the Image and then break either
        // the path or the material.
        if (missing != Missing::UI)
        {
            Engine::UI::Image& image = AddImage(id, *Graphics::GetTextureManager().m_WhiteTexture);
            if (missing == Missing::Element)
                Icon(id).TexturePath.Path = "Image/Nothing";
            else
                image.Material.reset();
        }
        Icon(id).MoveLeft();
        Update(1.0f);
        EXPECT_EQ(X(id), -100.0f);
        // Each icon is destroyed before the next case, so its side-1 target cannot block the next
        // "P1" icon's MoveLeft.
        Engine::GetGameObject(id).SetDestroyFlag(true);
        Engine::BroadcastEvent(Engine::Events::CheckDestroy);
    }
}

// Locking in adds the side's overlay from the game's prefabs, and locking the last icon adds the
// confirm overlay after it. A lock shakes the icon's image and plays the confirm sound; confirming
// plays it only once every icon is locked.
TEST_F(ControlIconTest, LockingInAddsTheSideOverlayThenTheConfirmOverlay)
{
    // Locking spawns its overlays from these prefabs under the data root; ObjectNames lists them
    // by their object names.
    for (const char* prefab : {"Prefab_LockedUrban.json", "Prefab_LockedBoombox.json", "Prefab_ConfirmControls.json"})
    {
        std::filesystem::create_directories(Root() / "Prefab");
        std::filesystem::copy_file(std::filesystem::path(RC_SAMPLE_DATA) / "Prefab" / prefab,
                                   Root() / "Prefab" / prefab);
    }
    StartAudio();
    const std::uint64_t left = MakeIcon("P1");
    const std::uint64_t right = MakeIcon("P2");
    Engine::UI::Image& image = AddImage(left, *Graphics::GetTextureManager().m_WhiteTexture);
    // The lock copies this ShakeTime onto the icon's image.
    Icon(left).ShakeTime = 0.3f;

    TestSupport::LogCapture log;
    LockAt(left, true);
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"P1", "P2", "Locked In Urban"}));
    EXPECT_EQ(image.ShakeTime, 0.3f);
    EXPECT_TRUE(ConfirmSoundPlaying());

    // The sound is stopped, so the next check shows whether ConfirmAll starts it again.
    AudioEngine::StopEvent("on_down");
    Icon(left).ConfirmAll();
    EXPECT_FALSE(ConfirmSoundPlaying()) << "the other icon is not locked yet";

    LockAt(right, false);
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"P1", "P2", "Locked In Urban", "Locked In Boombox", "Confirm"}));
    // Neither lock, nor the overlays it loads, writes level-2 messages to the capture.
    EXPECT_TRUE(log.Texts(2).empty()) << log.All();

    AudioEngine::StopEvent("on_down");
    Icon(right).ConfirmAll();
    EXPECT_TRUE(ConfirmSoundPlaying());
    // Confirming from the right ends the other (left) player and plays the confirm sound now that
    // both icons are locked.
    EXPECT_EQ(HealthOf(left), 0.0f);
}

// A new selection screen starts with the controllers in their usual order.
TEST_F(ControlIconTest, StartingResetsTheControllerSwap)
{
    // The scoped variable sets joy_switch to "1" and restores it when the test ends; creating the
    // icon resets it to "0".
    const TestSupport::ScopedConVar swapped("joy_switch", "1");
    MakeIcon("P1");
    EXPECT_EQ(Utility::FindConVar("joy_switch")->GetValue(), "0");
}
