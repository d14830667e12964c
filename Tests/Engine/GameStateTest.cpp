#include "EngineTestSupport.h"

#include "Common/ScopedConVar.h"
#include "Engine/GameState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EngineTests;

namespace
{
    bool s_Focus = true;
    std::vector<bool> s_Heard;

    // Focus and pause listener of the test, put back to none afterwards.
    class GameStateTest : public EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            s_Focus = true;
            s_Heard.clear();
            Engine::SetFocusQuery([] { return s_Focus; });
            Engine::SetPauseListener([](bool paused) { s_Heard.push_back(paused); });
        }
        void TearDown() override
        {
            EngineFixture::TearDown();
            Engine::SetFocusQuery(nullptr);
            Engine::SetPauseListener(nullptr);
        }
    };
} // namespace

// A question changes nothing: losing the focus pauses a pausable level only when the focus rule
// is applied (the loop does it after the window's events).
TEST_F(GameStateTest, AskingWhetherPausedChangesNothing)
{
    Engine::SetPausable(true);
    s_Focus = false;
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_TRUE(s_Heard.empty());

    Engine::PauseWithoutFocus();
    EXPECT_TRUE(Engine::IsPaused());
    s_Focus = true;
    EXPECT_TRUE(Engine::IsPaused()) << "the pause holds when the focus comes back";
    EXPECT_TRUE(s_Heard.empty()) << "the focus pause leaves the buses as they are";
}

// The focus rule pauses a pausable level only, and applies when the level becomes pausable; a
// resume holds until the rule runs again. The listener hears every SetPaused with its flag.
TEST_F(GameStateTest, FocusRuleAppliesToAPausableLevel)
{
    s_Focus = false;
    Engine::PauseWithoutFocus();
    EXPECT_FALSE(Engine::IsPaused()) << "a level that is not pausable runs on";
    Engine::SetPausable(true);
    EXPECT_TRUE(Engine::IsPaused());
    Engine::SetPaused(false);
    EXPECT_FALSE(Engine::IsPaused());
    Engine::PauseWithoutFocus();
    EXPECT_TRUE(Engine::IsPaused()) << "without the focus a pausable level pauses again";

    s_Focus = true;
    Engine::SetPaused(false);
    Engine::PauseWithoutFocus();
    EXPECT_FALSE(Engine::IsPaused());
    Engine::SetPaused(true);
    EXPECT_TRUE(Engine::IsPaused());
    EXPECT_EQ(s_Heard, (std::vector<bool>{false, false, true}));
}

// Without a focus query (no window above) or with engine_assume_focus there is no focus to lose.
TEST_F(GameStateTest, NoQueryOrAssumedFocusMeansFocus)
{
    s_Focus = false;
    EXPECT_FALSE(Engine::WindowHasInputFocus());
    {
        TestSupport::ScopedConVar assume("engine_assume_focus", "1");
        EXPECT_TRUE(Engine::WindowHasInputFocus());
    }
    Engine::SetFocusQuery(nullptr);
    EXPECT_TRUE(Engine::WindowHasInputFocus());
    Engine::SetPausable(true);
    EXPECT_FALSE(Engine::IsPaused());
}
