/*
 * Checks that every way of reporting a missing component writes the same log text: by object, by
 * id, by an id with no object, by a component name given as text, and through the failure macro.
 * Two objects are built (one with only a LateProbe, one with a Transform), the log is captured,
 * and each form is called once in order. The captured messages are then compared in that order.
 * Streaming a MissingComponent on its own yields the same shape of text.
 */
#include "EngineTestSupport.h"

#include "Common/LogCapture.h"
#include "Engine/GameObjectStore.h"
#include "Engine/Transform.h"
#include "Utility/Assert.h"

#include <gmock/gmock.h>

#include <sstream>

using namespace EngineTests;
using ::testing::ElementsAre;

class MissingComponent : public EngineFixture
{
};

namespace
{
    // A failure through the failure macro, as the units that return on a missing sibling write it.
    void FailWithoutTransform(const Engine::GameObject& object)
    {
        // The probe object carries no Transform, so this is null and the macro below always
        // reports.
        const Engine::Transform* transform = object.GetComponent<Engine::Transform>();
        RC_FAIL_COND_MSG(
            !transform, Engine::MissingComponent("Engine::Probe::Fail", Engine::Transform::TypeName, object.GetName()));
    }
} // namespace

// Every form writes the one text; an id that names no object reports an empty name, and a
// present component is returned without a word.
TEST_F(MissingComponent, EveryFormWritesTheOneReport)
{
    const std::uint64_t hero = MakeObjectWith<LateProbe>("Hero");
    const std::uint64_t placed = MakeObjectWith<Engine::Transform>("Placed", glm::vec3(0.0f), glm::vec2(1.0f));
    const Engine::GameObject& object = Engine::GetGameObject(hero);
    TestSupport::LogCapture log;

    EXPECT_EQ(Engine::FindComponentOrReport<Engine::Transform>(object, "Engine::Probe::ByObject"), nullptr);
    EXPECT_EQ(Engine::FindComponentOrReport<Engine::Transform>(hero, "Engine::Probe::ById"), nullptr);
    // Adding 1000 to the only probe id gives an id with no object; the report still appears, with
    // an empty object name.
    EXPECT_EQ(Engine::FindComponentOrReport<Engine::Transform>(hero + 1000, "Engine::Probe::NoObject"), nullptr);
    // The component is named by a plain string, so the report carries no "class " prefix, unlike
    // the typed forms.
    Engine::LogMissingComponent("Engine::Probe::Named", "MotionBlurEffect", hero);
    FailWithoutTransform(object);
    // A found component logs nothing: the expected list below holds five entries, one for each
    // call above.
    EXPECT_NE(Engine::FindComponentOrReport<Engine::Transform>(placed, "Engine::Probe::Present"), nullptr);

    EXPECT_THAT(
        log.Messages(2),
        ElementsAre("Engine::Probe::ByObject(): Missing class Engine::Transform component on GameObject \"Hero\"",
                    "Engine::Probe::ById(): Missing class Engine::Transform component on GameObject \"Hero\"",
                    "Engine::Probe::NoObject(): Missing class Engine::Transform component on GameObject \"\"",
                    "Engine::Probe::Named(): Missing MotionBlurEffect component on GameObject \"Hero\"",
                    "Engine::Probe::Fail(): Missing class Engine::Transform component on GameObject \"Hero\""));
    // The macro's full entry goes beyond the shared report and ends with ")", unlike the reports
    // of the other forms.
    EXPECT_TRUE(log.Texts(2).back().ends_with(")")) << "the failure macro names its place";
    std::ostringstream text;
    // The three fields fill the format in order: function, then component type, then object name.
    text << Engine::MissingComponent{"F", "T", "O"};
    EXPECT_EQ(text.str(), "F(): Missing T component on GameObject \"O\"");
}
