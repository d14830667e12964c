// ColorKeyframes: the colour restarts at each stop and runs at a constant rate toward the next.
#include "Graphics/Particles/ColorKeyframes.h"
#include "Common/LogCapture.h"
#include "Common/ParticleFixture.h"

#include <gtest/gtest.h>

namespace
{
    using Graphics::ParticleComponents::ColorKeyframes;

    // Channels are compared with a small tolerance, and the failing channel's index is streamed
    // with the message.
    void ExpectColor(const glm::vec4& got, const glm::vec4& expected)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-5f) << i;
    }

    // Red follows the fraction of a 5 s life. After 1 s it is 1/5 = 0.2; the next 3.5 s add 0.7 to
    // reach 0.9, while alpha stays at 1.
    TEST(ColorKeyframes, DefaultStopsRaiseRedOverTheLife)
    {
        auto emitter = TestSupport::SingleShotEmitter(5.0f);
        TestSupport::AddParticleComponent<ColorKeyframes>(*emitter);
        emitter->Update(1.0f, glm::vec3(0.0f));
        ExpectColor(TestSupport::FirstLive(*emitter).Color, {0.2f, 0.0f, 0.0f, 1.0f});
        emitter->Update(3.5f, glm::vec3(0.0f));
        ExpectColor(TestSupport::FirstLive(*emitter).Color, {0.9f, 0.0f, 0.0f, 1.0f});
    }

    TEST(ColorKeyframes, ColourRestartsAtEachStop)
    {
        // Stop c also drops alpha to 0, so the second check covers alpha as well as hue.
        const glm::vec4 a(1, 0, 0, 1), b(0, 1, 0, 1), c(0, 0, 1, 0);
        // The first stop's ratio does not move the start of the first segment.
        for (const float first : {0.0f, 0.3f})
        {
            auto emitter = TestSupport::SingleShotEmitter(1.0f);
            TestSupport::AddParticleComponent<ColorKeyframes>(*emitter).Stops = {{first, a}, {0.5f, b}, {1.0f, c}};
            // With both values of the first ratio, the colour runs from a toward b at (b − a)/0.5
            // per second. After 0.25 s that is 0.5 of the way.
            emitter->Update(0.25f, glm::vec3(0.0f));
            ExpectColor(TestSupport::FirstLive(*emitter).Color, a + 0.5f * (b - a));
            // This step carries the age from 0.25 to 0.55, past the 0.5 stop. The colour restarts
            // at b, and the whole 0.3 s step then runs at (c − b)/0.5 per second, giving 0.6 of
            // the way. Measuring only the 0.05 s spent past the stop would give 0.1 instead.
            emitter->Update(0.3f, glm::vec3(0.0f));
            ExpectColor(TestSupport::FirstLive(*emitter).Color, b + 0.6f * (c - b));
        }
    }

    TEST(ColorKeyframes, TooFewStopsAreReportedOnceAndLeaveTheColour)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        // With a 1 ms interval, a 9.5 ms update spawns the ten particles asserted below.
        emitter->MinInterval = emitter->MaxInterval = 0.001f;
        auto& keyframes = TestSupport::AddParticleComponent<ColorKeyframes>(*emitter);
        // This leaves a single stop, below the minimum of 2 that the spawn check reports.
        keyframes.Stops.resize(1);
        TestSupport::LogCapture log;
        emitter->Update(0.0095f, glm::vec3(0.0f));
        ASSERT_EQ(emitter->GetLiveParticleCount(), 10u);
        // Ten spawns meet the bad stop list, yet the message is logged only once.
        EXPECT_EQ(
            log.Count("Graphics::ParticleComponents::ColorKeyframes::OnParticleSpawn(): Must have at least 2 stops"),
            1);
        // A rejected spawn leaves the colour at its white default.
        EXPECT_EQ(TestSupport::FirstLive(*emitter).Color, glm::vec4(1.0f));

        // Once the stops are fixed, those particles join the segment of their age.
        keyframes.Stops = {{0.0f, {0, 0, 0, 1}}, {0.5f, {1, 1, 1, 1}}, {1.0f, {0, 0, 0, 0}}};
        // A zero-length update adds no change of rate, so the colour equals the stop the particle
        // restarts at, which is the first stop for these young particles.
        emitter->Update(0.0f, glm::vec3(0.0f));
        ExpectColor(TestSupport::FirstLive(*emitter).Color, {0, 0, 0, 1});

        Graphics::Particle particle;
        ColorKeyframes::ParticleData data{};
        // Index 2 is rejected although three stops now exist. It is logged once and leaves a
        // default particle's white colour untouched.
        keyframes.ApplyStops(particle, data, 2);
        EXPECT_EQ(log.Count("ColorKeyframes::ApplyStops(): Invalid stop index 2"), 1);
        EXPECT_EQ(particle.Color, glm::vec4(1.0f));
    }
} // namespace
