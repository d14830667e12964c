// The performance overlay: its frame-rate colours, real frame durations under a time scale, the
// 100-sample graph and the corner it is pinned to.
#include "Editor/PerfVis.h"
#include "Common/Editor/ImGuiHarness.h"
#include "Editor/ImGuiSystem.h"
#include "Engine/FrameClock.h"

#include <gtest/gtest.h>

namespace
{
    // Pins the colour thresholds by exact comparison. Below 30 is red (1, 0), from 30 up to below
    // 55 is yellow (1, 1), and 55 or more is green (0, 1). Blue is always 0. The pairs 29.9/30.0
    // and 54/55 sit on each side of a boundary.
    TEST(PerfVis, FpsColourIsRedBelow30YellowBelow55ElseGreen)
    {
        const struct
        {
            float Fps;
            float R, G;
        } cases[] = {{29.0f, 1, 0}, {29.9f, 1, 0}, {30.0f, 1, 1}, {54.0f, 1, 1}, {55.0f, 0, 1}, {144.0f, 0, 1}};
        for (const auto& c : cases)
        {
            const ImVec4 colour = PerfVis::FpsColour(c.Fps);
            EXPECT_EQ(colour.x, c.R) << c.Fps;
            EXPECT_EQ(colour.y, c.G) << c.Fps;
            EXPECT_EQ(colour.z, 0.0f) << c.Fps;
        }
    }

    // 16 ms at scale -1 stays 0.016 s, and 8 ms at scale 0.5 or 32 ms at scale 2 both give 0.016
    // s, so the duration is divided by the scale. A zero duration at scale zero must give 0.
    TEST(PerfVis, FrameTimesAreRealDurationsAtAnyTimeScale)
    {
        EXPECT_FLOAT_EQ(PerfVis::RealFrameSeconds(16'000'000, -1.0f), 0.016f);
        EXPECT_FLOAT_EQ(PerfVis::RealFrameSeconds(8'000'000, 0.5f), 0.016f);
        EXPECT_FLOAT_EQ(PerfVis::RealFrameSeconds(32'000'000, 2.0f), 0.016f);
        EXPECT_EQ(PerfVis::RealFrameSeconds(0, 0.0f), 0.0f) << "nothing to divide: no infinity in the graph";
    }

    class PerfVisOverlay : public TestSupport::ImGuiHarnessTest
    {
    };

    TEST_F(PerfVisOverlay, TheGraphKeepsTheNewest100FramesFirstAndTheOverlaySitsInItsCorner)
    {
        ImGuiSystem::PerfOverlayOpen = true;
        PerfVis::Corner = 1;
        const std::int64_t saved = Engine::FrameTime;
        // Frame i runs with a FrameTime of i ms. Frames 1 to 50 fall out of the 100-sample graph,
        // so it holds the newest first: frame 150 (0.150 s) at the front and frame 51 (0.051 s) at
        // the back.
        for (int i = 1; i <= 150; ++i)
        {
            Engine::FrameTime = std::int64_t(i) * 1'000'000;
            Harness().Frame();
        }
        Engine::FrameTime = saved;
        ASSERT_EQ(PerfVis::FrameTimes().size(), 100u);
        EXPECT_FLOAT_EQ(PerfVis::FrameTimes().front(), 0.150f);
        EXPECT_FLOAT_EQ(PerfVis::FrameTimes().back(), 0.051f);

        const ImGuiWindow* window = ImGui::FindWindowByName("PerfVis");
        ASSERT_TRUE(window && window->Active);
        // ImGui puts windows on whole pixels.
        EXPECT_NEAR(window->Pos.x + window->Size.x, ImGui::GetIO().DisplaySize.x - 10.0f, 1.0f);
        EXPECT_NEAR(window->Pos.y, 10.0f, 1.0f);
        // Corner is static, so it is put back for the tests that follow.
        PerfVis::Corner = 0;
    }
} // namespace
