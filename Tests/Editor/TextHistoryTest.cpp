// The editor's text history: texts come back exactly as pushed, however they overlap, and older
// texts cost only what differs from the one above them.
#include "Editor/TextHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    TEST(TextHistory, TextsComeBackExactlyThroughPushPopAndReplace)
    {
        // Neighbours that share heads, tails, both, neither, or overlap inside each other.
        const std::vector<std::string> texts = {"",     "abc",    "abc",    "abcabc", "ab",  "b",
                                                "xyz",  "xyzxyz", "xyxz",   "",       "aaa", "aa",
                                                "aaaa", "a{1}b",  "a{12}b", "{}",     "[]",  "[1, 2]"};
        Editor::TextHistory history;
        for (const std::string& text : texts)
            history.Push(text);
        ASSERT_EQ(history.Size(), texts.size());
        EXPECT_EQ(history.Texts(), texts);

        // Replacing the top keeps every text below it.
        history.ReplaceTop("[1, 2, 3]");
        std::vector<std::string> expected = texts;
        expected.back() = "[1, 2, 3]";
        EXPECT_EQ(history.Texts(), expected);

        for (auto text = expected.rbegin(); text != expected.rend(); ++text)
        {
            ASSERT_FALSE(history.Empty());
            EXPECT_EQ(history.Top(), *text);
            EXPECT_EQ(history.Pop(), *text);
        }
        EXPECT_TRUE(history.Empty());
        EXPECT_EQ(history.Bytes(), 0u);
    }

    TEST(TextHistory, OlderTextsCostWhatDiffersAndTheOldestGoFirst)
    {
        const std::string objects(100'000, 'o');
        Editor::TextHistory history;
        for (int i = 0; i < 20; ++i)
            history.Push("{\"GameObjects\": [" + objects + std::string(std::size_t(i), 'p') + "]}");
        EXPECT_LT(history.Bytes(), objects.size() + 1'000) << "one whole text and twenty small changes";

        history.DropOldest();
        history.DropOldest();
        const std::vector<std::string> texts = history.Texts();
        ASSERT_EQ(texts.size(), 18u);
        EXPECT_EQ(texts.front(), "{\"GameObjects\": [" + objects + "pp]}");
        EXPECT_EQ(texts.back(), "{\"GameObjects\": [" + objects + std::string(19, 'p') + "]}");

        history.Clear();
        EXPECT_TRUE(history.Empty());
        EXPECT_TRUE(history.Texts().empty());
    }
} // namespace
