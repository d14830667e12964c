/*
 * Checks the audio components AudioBump, Speaker and Listener through their ComponentPool: the
 * defaults of freshly created pool entries, which events each pool handles, how a Speaker copy
 * made by CloneIntoPool keeps its own sound list, and how a speaker names its sound instances. The
 * fixture supplies objects through MakeObjectAt and attaches components to them with Attach.
 */
#include "Common/ComponentFixture.h"
#include "Engine/Components/AudioBump.h"
#include "Engine/Components/Listener.h"
#include "Engine/Components/Speaker.h"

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
    // Create returns a pool index and GetTyped turns it into the stored component, so each default
    // is read from a real pool entry.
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
    // Create(true) sets VelocityOn; with no argument it stays false.
    EXPECT_TRUE(ComponentPool<Engine::Listener>::GetTyped(ComponentPool<Engine::Listener>::Create(true))->VelocityOn);

    // Each pool's HandlesEvent is taken as a function pointer so that one loop checks all three
    // types the same way.
    for (auto handles : {&ComponentPool<Engine::AudioBump>::HandlesEvent, &ComponentPool<Engine::Speaker>::HandlesEvent,
                         &ComponentPool<Engine::Listener>::HandlesEvent})
    {
        EXPECT_TRUE(handles(Events::LogicUpdate));
        // Streaming other.Str() names the event that failed.
        for (Utility::PooledString other : {Events::Init, Events::Draw, Events::PostLogicUpdate, Events::DebugDraw})
            EXPECT_FALSE(handles(other)) << other.Str();
    }
}

TEST_F(AudioComponentsTest, SpeakerCopiesOwnTheirListsAndRemoveSoundDropsEveryMatch)
{
    Engine::Speaker& speaker = Attach<Engine::Speaker>(MakeObjectAt({0, 0, 0}));
    // Two equal entries show that RemoveSound removes every match, not just the first one.
    speaker.Sounds = {"Hit", "Hit", "Step"};
    speaker.VelocityOn = true;
    // The clone shares the owner object, but the checks below show that its Sounds list is
    // separate from the source's.
    Engine::Speaker& copy = *ComponentPool<Engine::Speaker>::GetTyped(speaker.CloneIntoPool());
    EXPECT_EQ(copy.GetOwner(), speaker.GetOwner());
    EXPECT_TRUE(copy.VelocityOn);

    copy.RemoveSound("Hit");
    EXPECT_THAT(copy.Sounds, ElementsAre("Step"));
    EXPECT_THAT(speaker.Sounds, ElementsAre("Hit", "Hit", "Step"));
    copy.RemoveSound("Missing");
    EXPECT_THAT(copy.Sounds, ElementsAre("Step"));
}

TEST_F(AudioComponentsTest, SpeakerNamesItsInstancesAfterSoundAndObject)
{
    const std::uint64_t id = MakeObjectAt({0, 0, 0});
    Engine::GetGameObject(id).SetName("Robot");
    Engine::Speaker& speaker = Attach<Engine::Speaker>(id);
    speaker.Sounds = {"Hit", "Step"};
    // Each instance name is the sound name followed by the owner's name, in the order of Sounds:
    // Hit and Robot give HitRobot.
    speaker.CreateSoundInstances();
    EXPECT_THAT(speaker.GetInstanceNames(), ElementsAre("HitRobot", "StepRobot"));
}
