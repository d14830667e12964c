/*
 * Tests for the three audio components: their values straight after pool creation, which engine
 * events their pools answer to, that a cloned Speaker keeps the owner but gets its own sound list,
 * how a Speaker names its instances, and the reflection record of AudioBump. Components are made
 * through ComponentPool::Create, which returns a handle that GetTyped turns into a pointer. The
 * fixture supplies game objects and Attach, which puts a component on an object.
 */
#include "Common/ComponentFixture.h"
#include "Engine/Components/AudioBump.h"
#include "Engine/Components/Listener.h"
#include "Engine/Components/Speaker.h"
#include "Utility/ReflectBuilders.h"

#include <gmock/gmock.h>

using Engine::ComponentPool;
using ::testing::ElementsAre;
namespace Events = Engine::Events;

namespace
{
    class AudioComponentsTest : public TestSupport::ComponentFixture
    {
    };
} // namespace

TEST_F(AudioComponentsTest, ConstructorsGiveTheirDefaultsAndHandleOnlyLogicUpdate)
{
    // The handle from Create is resolved and dereferenced at once, so a failed Create would fault
    // here rather than fail an expectation.
    const auto& bump = *ComponentPool<Engine::AudioBump>::GetTyped(ComponentPool<Engine::AudioBump>::Create());
    EXPECT_EQ(bump.AudioBus, "bus:/");
    EXPECT_EQ(bump.SoundPosScalar, glm::vec3(0.0f));
    EXPECT_EQ(bump.SoundSclScalar, glm::vec2(0.0f));
    EXPECT_EQ(bump.SoundRotScalar, 0.0f);
    EXPECT_EQ(bump.Easing, "LinIn");
    EXPECT_EQ(bump.EasingAmount, 1.0f);

    const auto& speaker = *ComponentPool<Engine::Speaker>::GetTyped(ComponentPool<Engine::Speaker>::Create());
    EXPECT_TRUE(speaker.Sounds.empty());
    EXPECT_TRUE(speaker.GetInstanceNames().empty());
    EXPECT_FALSE(speaker.VelocityOn);

    EXPECT_FALSE(ComponentPool<Engine::Listener>::GetTyped(ComponentPool<Engine::Listener>::Create())->VelocityOn);
    // Passing true to Create is the only way shown to get a Listener with velocity on; the form
    // with no argument leaves it off.
    EXPECT_TRUE(ComponentPool<Engine::Listener>::GetTyped(ComponentPool<Engine::Listener>::Create(true))->VelocityOn);

    // Each pool's HandlesEvent is taken as a function pointer, so the same checks run for all
    // three component types.
    for (auto handles : {&ComponentPool<Engine::AudioBump>::HandlesEvent, &ComponentPool<Engine::Speaker>::HandlesEvent,
                         &ComponentPool<Engine::Listener>::HandlesEvent})
    {
        EXPECT_TRUE(handles(Events::LogicUpdate));
        // Holding each event as a PooledString lets the failure message print, through Str(), the
        // event that was wrongly handled.
        for (Utility::PooledString other : {Events::Init, Events::Draw, Events::PostLogicUpdate, Events::DebugDraw})
            EXPECT_FALSE(handles(other)) << other.Str();
    }
}

TEST_F(AudioComponentsTest, SpeakerCopiesOwnTheirListsAndRemoveSoundDropsEveryMatch)
{
    Engine::Speaker& speaker = Attach<Engine::Speaker>(MakeObjectAt({0, 0, 0}));
    speaker.Sounds = {"Hit", "Hit", "Step"};
    speaker.VelocityOn = true;
    // CloneIntoPool returns a new handle in the same pool; the copy has the same owner and keeps
    // VelocityOn.
    Engine::Speaker& copy = *ComponentPool<Engine::Speaker>::GetTyped(speaker.CloneIntoPool());
    EXPECT_EQ(copy.GetOwner(), speaker.GetOwner());
    EXPECT_TRUE(copy.VelocityOn);

    // Both "Hit" entries go in one call, and the original still has all three, so the clone's list
    // is not shared.
    copy.RemoveSound("Hit");
    EXPECT_THAT(copy.Sounds, ElementsAre("Step"));
    EXPECT_THAT(speaker.Sounds, ElementsAre("Hit", "Hit", "Step"));
    // Removing a name that is not in the list leaves it unchanged.
    copy.RemoveSound("Missing");
    EXPECT_THAT(copy.Sounds, ElementsAre("Step"));
}

TEST_F(AudioComponentsTest, SpeakerNamesItsInstancesAfterSoundAndObject)
{
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    Engine::GetGameObject(id).SetName("Robot");
    Engine::Speaker& speaker = Attach<Engine::Speaker>(id);
    speaker.Sounds = {"Hit", "Step"};
    speaker.CreateSoundInstances();
    // Each instance name is the sound name followed by the object's name, such as "Hit" + "Robot"
    // = "HitRobot", in the order of Sounds.
    EXPECT_THAT(speaker.GetInstanceNames(), ElementsAre("HitRobot", "StepRobot"));
}

TEST(AudioBumpRecord, MembersInOrderWithTheirHints)
{
    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;
    const Utility::ReflectTypeInfo& record = Utility::TypeInfoOf<Engine::AudioBump>();
    // The type record's name carries the "class" keyword, while the class data name below does
    // not.
    EXPECT_EQ(record.TypeName, "class Engine::AudioBump");
    const auto& data = Utility::GetClassData<Engine::AudioBump>();
    EXPECT_EQ(data.Name, "Engine::AudioBump");
    ASSERT_EQ(data.MemberCount, 6u);

    struct Expected
    {
        std::string_view name;
        const Utility::ReflectTypeInfo* type;
        std::uint32_t flags;
    };
    // Names are display labels, trailing space in "Easing " included; each is paired with its type
    // record and attribute flags.
    const Expected expected[] = {
        {"Audio Bus", &Utility::TypeInfoOf<std::string>(), Attributes::CommitOnEnter},
        {"Sound Pos Scalar", &Utility::TypeInfoOf<glm::vec3>(), 0},
        {"Sound Scl Scalar", &Utility::TypeInfoOf<glm::vec2>(), 0},
        {"Sound Rot Scalar", &Utility::TypeInfoOf<float>(), 0},
        {"Easing ", &Utility::TypeInfoOf<std::string>(), Attributes::EasingList},
        {"Easing Amount", &Utility::TypeInfoOf<float>(), 0},
    };
    for (std::size_t i = 0; i < 6; ++i)
    {
        const auto& member = data.Members[i];
        EXPECT_EQ(member.Name, expected[i].name);
        // Types are compared by address, so each type must have exactly one record.
        EXPECT_EQ(member.Type, expected[i].type) << member.Name;
        EXPECT_EQ(member.Attributes.Flags, expected[i].flags) << member.Name;
    }
    // The last member, Easing Amount, is the one given a range, from 0 to 1, and a drag speed.
    const auto& amount = data.Members[5].Attributes;
    EXPECT_EQ(amount.Minimum.Doubles[0], 0.0);
    EXPECT_EQ(amount.Maximum.Doubles[0], 1.0);
    EXPECT_EQ(amount.Speed[0], 0.0010000000474974513);

    // Offsets reach the fields of a live component.
    Engine::AudioBump bump;
    bump.Easing = "SinInOut";
    const char* base = reinterpret_cast<const char*>(&bump);
    // Member 4 is Easing: its offset added to the object's address must land on that string.
    EXPECT_EQ(*reinterpret_cast<const std::string*>(base + data.Members[4].Offset), "SinInOut");
}
