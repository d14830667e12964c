// The console window: completion, the hint list, the history walk, and lines shown as typed.
#include "Editor/ConsoleWindow.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Editor/ImGuiSystem.h"
#include "Utility/ConVar.h"
#include "Utility/Console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace
{
    class ConsoleWindow : public TestSupport::ImGuiHarnessTest
    {
    protected:
        // Opens the console and lets its input line take the keyboard.
        void Open()
        {
            // The grave key toggles the console; the three frames come before the check that it
            // opened.
            Harness().PressKey(SDL_SCANCODE_GRAVE);
            Harness().Frame(3);
            ASSERT_TRUE(ImGuiSystem::ConsoleOpen);
        }
        void Key(std::int32_t scanCode)
        {
            // Each press gets two frames before the test reads the input line.
            Harness().PressKey(scanCode);
            Harness().Frame(2);
        }
        void Enter(const char* line)
        {
            // The typed text gets a frame to reach the input line before Return submits it.
            Harness().Type(line);
            Harness().Frame();
            Key(SDL_SCANCODE_RETURN);
        }
    };

    TEST_F(ConsoleWindow, TabCompletesToTheFirstMatchingNameAndABlank)
    {
        Open();
        Harness().Type("ex");
        Harness().Frame();
        const ImGuiWindow* hints = ImGui::FindWindowByName("ConsoleAutocomplete");
        EXPECT_TRUE(hints && hints->Active) << "the hint list shows while typing";
        // Tab turns "ex" into "exec " followed by a blank, as the hint list's first match.
        Key(SDL_SCANCODE_TAB);
        EXPECT_EQ(Console::WindowInput(), "exec ");
    }

    TEST_F(ConsoleWindow, UpAndDownWalkTheHistoryNewestFirst)
    {
        Open();
        Enter("help");
        Enter("clear");
        EXPECT_EQ(Console::History().back(), "clear");
        // Up from the empty line shows the newest entry and each further Up an older one; Down
        // moves back toward the newest.
        Key(SDL_SCANCODE_UP);
        EXPECT_EQ(Console::WindowInput(), "clear");
        Key(SDL_SCANCODE_UP);
        EXPECT_EQ(Console::WindowInput(), "help");
        Key(SDL_SCANCODE_DOWN);
        EXPECT_EQ(Console::WindowInput(), "clear");
        Key(SDL_SCANCODE_DOWN);
        EXPECT_EQ(Console::WindowInput(), "") << "below the newest line the input is empty";
    }

    TEST(ConsoleCandidates, TheSixteenNamesThatSortFirstIgnoringCaseOfTheInput)
    {
        // Forty variables are made in an order shuffled with a fixed seed, so the expected order
        // cannot come from the order of creation.
        std::vector<int> order(40);
        for (int i = 0; i < 40; ++i)
            order[std::size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        std::vector<std::unique_ptr<Utility::ConVar>> variables;
        // Names below 10 get a leading zero, so text order is number order: hinttest_00 up to
        // hinttest_39.
        for (int i : order)
            variables.push_back(std::make_unique<Utility::ConVar>(
                "hinttest_" + std::string(i < 10 ? "0" : "") + std::to_string(i), "0"));

        const auto names = [](std::string_view input)
        {
            std::vector<std::string> out;
            for (const Utility::ConCommand* command : Console::FindCandidates(input))
                out.push_back(command->GetName());
            return out;
        };
        std::vector<std::string> expected;
        // Only the first sixteen in sorted order are expected: hinttest_00 to hinttest_15.
        for (int i = 0; i < 16; ++i)
            expected.push_back("hinttest_" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        EXPECT_EQ(names("hinttest_"), expected);
        // Upper-case input still matches: the prefix "hinttest_0" covers hinttest_00 to
        // hinttest_09, ten names.
        EXPECT_EQ(names("HINTTEST_0").size(), 10u);
        EXPECT_EQ(names("hinttest_39"), std::vector<std::string>{"hinttest_39"});
        // Empty input matches every command, so the count stops at MaxCandidates.
        EXPECT_EQ(Console::FindCandidates("").size(), Console::MaxCandidates);
    }

    TEST_F(ConsoleWindow, LinesAreShownAsTypedNeverAsFormats)
    {
        // The line holds printf conversions; it must show exactly as written.
        Console::AddLine("100%s done %n %d");
        Open();
        Harness().Frame();
        EXPECT_TRUE(ImGui::FindWindowByName("Glimmerforge Console")->Active);
        // The text the window drew, line by line: the line itself, not a formatting of it.
        const std::string shown = "\n" + TestSupport::ShownText("Glimmerforge Console");
        // The leading line break lets the first shown line match the pattern with a line break on
        // both sides.
        EXPECT_NE(shown.find("\n100%s done %n %d\n"), std::string::npos) << shown;
    }
} // namespace
