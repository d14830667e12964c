/*
 * Checks the engine's console cheats through Console::Execute and the ConVar and ConCommand
 * registry. God mode flips three health cheat variables together, each mute command flips only its
 * own flag, every cheat command is registered with its help text, last_level issues a load line,
 * and kill_enemies leaves other objects alone. The toggling tests record the starting state first
 * and check against it, because the flags are read through global engine functions rather than
 * fixture state.
 */
#include "App/Engine.h"
#include "Common/ComponentFixture.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Adds nothing; only the set-up and tear-down of the base fixture are needed.
    class CheatsTest : public TestSupport::ComponentFixture
    {
    };
} // namespace

// The health cheat variables are reached by name: the health component reads them.
TEST_F(CheatsTest, GodModeSetsTheHealthCheatsTogetherAndBack)
{
    std::vector<Utility::ConVar*> vars;
    for (const char* name : {"one_hit_kill", "invulnerable", "band_invulnerable"})
    {
        vars.push_back(Utility::FindConVar(name));
        ASSERT_NE(vars.back(), nullptr) << name;
        // All three variables default to off.
        EXPECT_EQ(vars.back()->GetDefault(), "0") << name;
    }
    const bool wasOn = Engine::IsGodMode();
    // Sets invulnerable to the opposite of the current god mode state, so god_mode must overwrite
    // it for the checks below to pass.
    vars[1]->Set(wasOn ? "0" : "1");

    Console::Execute("god_mode");
    EXPECT_NE(Engine::IsGodMode(), wasOn);
    for (const Utility::ConVar* var : vars)
        EXPECT_EQ(var->GetValue(), Engine::IsGodMode() ? "1" : "0") << var->GetName();

    // A second call returns both the flag and all three variables to where they started.
    Console::Execute("god_mode");
    EXPECT_EQ(Engine::IsGodMode(), wasOn);
    for (const Utility::ConVar* var : vars)
        EXPECT_EQ(var->GetValue(), Engine::IsGodMode() ? "1" : "0") << var->GetName();
}

// The flag is toggled before it is applied, so the first use after start-up mutes.
TEST_F(CheatsTest, MuteCommandsToggleTheirOwnFlag)
{
    struct Case
    {
        const char* command;
        bool (*muted)();
        bool (*other)();
    };
    // Each command runs four times, so its flag ends where it started. The other flag must not
    // change at any point.
    for (const Case& c : {Case{"mute_music", &Engine::IsMusicMuted, &Engine::IsSfxMuted},
                          Case{"mute_sfx", &Engine::IsSfxMuted, &Engine::IsMusicMuted}})
    {
        SCOPED_TRACE(c.command);
        const bool start = c.muted();
        const bool other = c.other();
        Console::Execute(c.command);
        EXPECT_EQ(c.muted(), !start);
        Console::Execute(c.command);
        EXPECT_EQ(c.muted(), start);
        Console::Execute(c.command);
        EXPECT_EQ(c.muted(), !start);
        EXPECT_EQ(c.other(), other);
        Console::Execute(c.command);
    }
}

TEST_F(CheatsTest, EveryEngineCheatIsRegisteredWithItsHelp)
{
    struct Item
    {
        const char* name;
        const char* help;
    };
    for (const Item& item :
         {Item{"go_to_credits", ""}, Item{"mute_music", ""}, Item{"mute_sfx", ""}, Item{"next_level", ""},
          Item{"last_level", ""}, Item{"god_mode", ""}, Item{"kill_enemies", ""}, Item{"play_sound", "Play a sound"}})
    {
        const Utility::ConCommand* command = Utility::FindConCommand(item.name);
        ASSERT_NE(command, nullptr) << item.name;
        EXPECT_EQ(command->GetHelp(), item.help);
        // Every command is registered with an argument-list handler rather than another handler
        // kind.
        EXPECT_TRUE(std::holds_alternative<Utility::ConCommand::ArgsHandler>(command->GetHandler())) << item.name;
    }
}

TEST_F(CheatsTest, LastLevelRunsTheLoadLine)
{
    Console::Execute("last_level");
    const auto& history = Console::History();
    ASSERT_GE(history.size(), 2u);
    // The cheat runs its load through the console, so the load line is the newest history entry,
    // recorded after the cheat's own.
    EXPECT_EQ(history.back(), "load -r QuarryLevel3.json");
}

TEST_F(CheatsTest, KillEnemiesWithoutEnemiesChangesNothing)
{
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    Console::Execute("kill_enemies");
    // An object with no enemy parts is not flagged for destruction.
    EXPECT_FALSE(Engine::GetGameObject(id).GetDestroyFlag());
}
