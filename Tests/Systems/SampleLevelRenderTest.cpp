// The shipped sample level drawn headless through the real engine frame (start-up with
// "-level", Engine::Update, shut-down). Each effect is checked against the same frame with that
// effect taken away: the lamp brightens the crate it stands over, the crate's shadow darkens the
// ground under it, and bloom spreads the bright star into the sky around it. The skeleton sample
// keeps animating in a loop past the end of its idle animation. The frames are saved into
// $RC_TEST_OUTPUT.
#include "Common/EngineFrameFixture.h"
#include "Common/LogCapture.h"
#include "Common/ScopedConVar.h"
#include "Engine/GameObjectStore.h"
#include "Game/World/ShadowCaster.h"
#include "Game/World/SpineAnimator.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Textures/TextureManager.h"
#include "Input/Input.h"
#include "Platform/Spine/Spine.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
    class SampleLevelRender : public TestSupport::EngineFrameTest
    {
    protected:
        // Frames of 50 ms: each headless frame costs far more than its game time, so few long ones.
        static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
                Engine::Update(50'000'000);
        }
        // Mean brightness (r + g + b) / 3 of the pixels of a square of the given half size around
        // a point given in world units, mapped as the camera shows it.
        static float Brightness(const std::vector<glm::vec4>& frame, glm::vec2 world, int half = 4)
        {
            // The input's mapping of window pixels to the world is linear: invert it from two points.
            const glm::uvec2 size = Graphics::RenderTargetManager::GetBackbufferSize();
            const glm::vec2 origin = Input::ScreenToWorld(0.0, 0.0);
            const glm::vec2 step = Input::ScreenToWorld(double(size.x), double(size.y)) - origin;
            const glm::vec2 pixel = (world - origin) / step * glm::vec2(size);
            const int cx = int(pixel.x), cy = int(pixel.y);
            float sum = 0.0f;
            int count = 0;
            for (int y = cy - half; y <= cy + half; ++y)
                for (int x = cx - half; x <= cx + half; ++x)
                    if (x >= 0 && y >= 0 && x < int(size.x) && y < int(size.y))
                    {
                        const glm::vec4 p = frame[std::size_t(y) * size.x + std::size_t(x)];
                        sum += (p.r + p.g + p.b) / 3.0f;
                        ++count;
                    }
            EXPECT_GT(count, 0) << "the point " << world.x << ", " << world.y << " is on screen";
            return count ? sum / float(count) : 0.0f;
        }

        // Error lines other than the GL driver's shader compiler notes, which the device's debug
        // layer passes on at error severity.
        static std::vector<std::string> Errors(const TestSupport::LogCapture& log)
        {
            std::vector<std::string> errors;
            for (const std::string& text : log.Texts(2))
                if (text.find("[D3D11]") == std::string::npos && text.rfind("\t", 0) != 0)
                    errors.push_back(text);
            return errors;
        }

        int m_Frame = 0;
    };

    TEST_F(SampleLevelRender, LampShadowAndBloomEachChangeTheFrame)
    {
        TestSupport::LogCapture log;
        Start({"-level", "world_sample.json"});
        EXPECT_THAT(Errors(log), ::testing::IsEmpty());
        const std::vector<glm::vec4> full = Backbuffer("world_sample");
        ASSERT_FALSE(full.empty());

        // World points of the sample: the crate under the lamp, the ground under the crate's
        // shadow, and the sky just beside the star's sprite.
        const glm::vec2 crate(-250.0f, -200.0f), shadow(-250.0f, -380.0f), halo(500.0f, 160.0f);

        // Every sprite shows its texture: nothing is left black where a sprite is.
        for (const glm::vec2 point : {crate, shadow, halo, glm::vec2(450.0f, -296.0f), glm::vec2(-700.0f, 300.0f)})
            EXPECT_GT(Brightness(full, point), 0.02f) << point.x << ", " << point.y;

        struct Case
        {
            const char* what;
            const char* variable;
            const char* value;
            glm::vec2 probe;
            float minimumRatio; // full / without, at the probe
        };
        // Stated tolerances: each effect changes its probe by at least this factor.
        const Case cases[] = {
            {"lamp", "l_light_intensity", "0", crate, 1.25f},
            {"bloom", "l_bloom_intensity", "0 0 0", halo, 1.1f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            std::vector<glm::vec4> without;
            {
                TestSupport::ScopedConVar off(c.variable, c.value);
                Frames(1);
                without = Backbuffer((std::string("world_sample_without_") + c.what).c_str());
            }
            EXPECT_GT(Brightness(full, c.probe), Brightness(without, c.probe) * c.minimumRatio);
        }

        // The shadow: the ground under the crate is darker than with the caster gone.
        const std::uint64_t caster = Engine::FindGameObjectByName("Sample_Crate");
        ASSERT_NE(caster, 0u);
        Engine::GameObject& object = Engine::GetGameObject(caster);
        ASSERT_NE(object.GetComponent<Engine::ShadowCaster>(), nullptr);
        Frames(2);
        const float shaded = Brightness(Backbuffer(nullptr), shadow);
        object.GetComponent<Engine::ShadowCaster>()->SetRemoveFlag(true);
        Frames(2);
        const float unshaded = Brightness(Backbuffer("world_sample_without_shadow"), shadow);
        EXPECT_LT(shaded, unshaded * 0.9f);
    }

    TEST_F(SampleLevelRender, SkeletonKeepsAnimatingInALoop)
    {
        TestSupport::LogCapture log;
        Start({"-level", "spine_sample.json"});
        const std::uint64_t id = Engine::FindGameObjectByName("Sample_Skeleton");
        ASSERT_NE(id, 0u);
        auto* animator = Engine::GetGameObject(id).GetComponent<Engine::SpineAnimator>();
        ASSERT_NE(animator, nullptr);
        // The skeleton loads on the loader threads.
        for (int i = 0; i < 1000 && !animator->GetSpineResources(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(animator->GetSpineResources(), nullptr);
        EXPECT_THAT(Errors(log), ::testing::IsEmpty());

        // Frames of 1/20 s: the idle animation lasts one second and its poses are symmetric about
        // its middle (t and 1 - t look alike). The animation starts when the load finishes, so its
        // phase is unknown: two pairs are compared in the first pass and two past it, where it
        // shows the loop.
        const auto frameAt = [&](int frame, const char* png)
        {
            Frames(frame - m_Frame);
            m_Frame = frame;
            return Backbuffer(png);
        };
        const std::vector<glm::vec4> a = frameAt(4, "spine_sample_a");
        const std::vector<glm::vec4> b = frameAt(8, "spine_sample_b");
        const std::vector<glm::vec4> b2 = frameAt(12, "spine_sample_b2");
        const std::vector<glm::vec4> c = frameAt(27, "spine_sample_c");
        const std::vector<glm::vec4> d = frameAt(31, "spine_sample_d");
        const std::vector<glm::vec4> e = frameAt(35, "spine_sample_e");
        const spTrackEntry* current = spAnimationState_getCurrent(animator->GetSpineResources()->state, 0);
        ASSERT_NE(current, nullptr);
        EXPECT_STREQ(current->animation->name, "idle");
        EXPECT_TRUE(current->loop);

        // Pixels that differ by more than a rounding step between two frames.
        const auto changed = [](const std::vector<glm::vec4>& x, const std::vector<glm::vec4>& y)
        {
            std::size_t count = 0;
            for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
                count += glm::any(glm::greaterThan(glm::abs(x[i] - y[i]), glm::vec4(0.02f)));
            return count;
        };
        EXPECT_GT(std::max(changed(a, b), changed(b, b2)), 50u) << "within the first pass of the animation";
        EXPECT_GT(std::max(changed(c, d), changed(d, e)), 50u)
            << "after the first pass: the animation loops instead of holding";
    }
} // namespace
