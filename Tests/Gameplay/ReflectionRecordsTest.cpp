// The reflection records of the gameplay components: display names, member names (which are the
// JSON keys) and the attributes the inspector relies on.
#include "Engine/Components/Bomb.h"
#include "Engine/Components/CharacterInput.h"
#include "Engine/Components/Explosion.h"
#include "Engine/Components/Follow.h"
#include "Engine/Components/Health.h"
#include "Engine/Components/MovementC.h"
#include "Engine/Components/NodeMap.h"
#include "Engine/Components/ReviveEffect.h"
#include "Engine/Components/RotateTowards.h"
#include "Utility/ReflectBuilders.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Utility::ReflectTypeInfo;

    // Lists member names in the record's own index order, so ElementsAre checks the order too.
    // Bomb's record lists Camera Shake Time before Camera Shake Amount, while its JSON form writes
    // members in key order.
    template <class T> std::vector<std::string> MemberNames()
    {
        const ReflectTypeInfo::ClassData& data = Utility::GetClassData<T>();
        std::vector<std::string> names;
        for (std::uint64_t i = 0; i < data.MemberCount; ++i)
            names.emplace_back(data.Members[i].Name);
        return names;
    }

    // Searches the record by name, one member at a time. A missing name throws std::out_of_range
    // carrying that name, which gtest reports as a failure of the calling test.
    template <class T> const ReflectTypeInfo::ClassMember& Member(std::string_view name)
    {
        const ReflectTypeInfo::ClassData& data = Utility::GetClassData<T>();
        for (std::uint64_t i = 0; i < data.MemberCount; ++i)
            if (data.Members[i].Name == name)
                return data.Members[i];
        throw std::out_of_range(std::string(name));
    }

    // Looks up the enum record's entry whose value equals the one given, passed by address.
    // Returns that entry's name, or an empty string when no entry matches.
    template <class E> std::string NameOf(std::int32_t value)
    {
        const auto match = Utility::ReflectEnum::FindReflectValue(Utility::GetReflectEnum<E>(), &value);
        return match ? std::string(match->Entry->Name) : std::string();
    }
} // namespace

// Display names are whatever each record declares, not the C++ name. Some carry the Engine::
// prefix while Follow and RotateTowards drop it, and MovementC and its nested types are recorded
// under Movement.
TEST(GameplayReflection, ClassNamesAndMembers)
{
    using namespace Engine;
    using testing::ElementsAre;
    EXPECT_EQ(Utility::GetClassData<Bomb>().Name, "Engine::Bomb");
    EXPECT_THAT(MemberNames<Bomb>(),
                ElementsAre("Bulge Size", "Bulge Speed", "Camera Shake Time", "Camera Shake Amount"));
    EXPECT_EQ(Utility::GetClassData<Explosion>().Name, "Engine::Explosion");
    EXPECT_THAT(MemberNames<Explosion>(), ElementsAre("Expand Speed", "Max Radius", "Damage", "KnockBack"));
    EXPECT_EQ(Utility::GetClassData<Follow>().Name, "Follow");
    EXPECT_THAT(MemberNames<Follow>(), ElementsAre("Object to Follow", "UseOffset", "FixedOffset"));
    EXPECT_EQ(Utility::GetClassData<ReviveEffect>().Name, "Engine::ReviveEffect");
    EXPECT_THAT(MemberNames<ReviveEffect>(), ElementsAre("Timer", "Turn Off Time"));
    EXPECT_EQ(Utility::GetClassData<RotateTowards>().Name, "RotateTowards");
    EXPECT_THAT(MemberNames<RotateTowards>(),
                ElementsAre("TargetedGameObjectName", "CenterPoint", "Smoothing", "RotationOffset"));
    EXPECT_EQ(Utility::GetClassData<MovementC>().Name, "Movement");
    EXPECT_THAT(MemberNames<MovementC>(), ElementsAre("Cycles", "Debug On"));
    EXPECT_EQ(Utility::GetClassData<MovementC::Cycle>().Name, "Movement::Cycle");
    EXPECT_THAT(MemberNames<MovementC::Cycle>(), ElementsAre("Target Points", "Time In Cycle"));
    EXPECT_EQ(Utility::GetClassData<MovementC::Node>().Name, "Movement::Node");
    EXPECT_THAT(MemberNames<MovementC::Node>(),
                ElementsAre("Position", "Time To Node", "Time At Node", "Easing Function X", "Easing Function Y"));
    EXPECT_EQ(Utility::GetClassData<CharacterInput>().Name, "CharacterInput");
    EXPECT_THAT(MemberNames<CharacterInput>(), ElementsAre("AnalogMappings", "AnalogToDigitalMappings",
                                                           "JoystickDigitalMappings", "ComputerKeyDigitalMappings"));
    EXPECT_THAT(MemberNames<CharacterInput::AnalogToDigitalMapping>(),
                ElementsAre("Action", "Joystick", "Axis", "Invert", "Threshold"));
    EXPECT_THAT(MemberNames<CharacterInput::ComputerKeyDigitalMapping>(), ElementsAre("Action", "Key", "Mode"));
    EXPECT_EQ(Utility::GetClassData<Health::HealthUIShake>().Name, "Health::HealthUIShake");
    EXPECT_THAT(MemberNames<Health::HealthUIShake>(), ElementsAre("Path to Shake", "Shake Time", "Shake Amplitude"));
    // The member's type record names the C++ struct together with its keyword and namespace.
    EXPECT_EQ(Member<Health::HealthUIShake>("Path to Shake").Type->TypeName, "struct Utility::UIPath");
    EXPECT_EQ(Utility::GetClassData<Health::StatusIcon>().Name, "Health::StatusIcon");
}

// The attributes are read as doubles, and EXPECT_DOUBLE_EQ allows only a few units of rounding.
// The expected numbers must therefore match the stored ones to nearly full precision.
TEST(GameplayReflection, EditorAttributes)
{
    using Attributes = ReflectTypeInfo::MemberAttributes;
    const auto& offset = Member<Engine::RotateTowards>("RotationOffset").Attributes;
    EXPECT_DOUBLE_EQ(offset.Maximum.Doubles[0], 6.283185307179586);
    EXPECT_DOUBLE_EQ(offset.Scale[0], 57.295780181884766);
    const auto& smoothing = Member<Engine::RotateTowards>("Smoothing").Attributes;
    EXPECT_EQ(smoothing.Precision[0], 6);
    EXPECT_DOUBLE_EQ(smoothing.Minimum.Doubles[0], 0.0);
    EXPECT_DOUBLE_EQ(smoothing.Maximum.Doubles[0], 1.0);
    EXPECT_DOUBLE_EQ(Member<Engine::MovementC::Cycle>("Time In Cycle").Attributes.Minimum.Doubles[0], -1.0);
    // The easing marker is one bit of Flags, tested with a mask rather than by equality.
    EXPECT_TRUE(Member<Engine::MovementC::Node>("Easing Function Y").Attributes.Flags & Attributes::EasingList);
    EXPECT_EQ(Member<Engine::Follow>("Object to Follow").Attributes.Tooltip, "Name of a GameObject to Follow");
    EXPECT_EQ(Member<Engine::Health::HealthUIShake>("Shake Amplitude").Attributes.Tooltip, "Bigness of the shakiness.");
}

TEST(GameplayReflection, Enumerations)
{
    using CI = Engine::CharacterInput;
    // A value of 99 resolves to NONE, so the enemy-type record holds an entry for it alongside the
    // one for 0.
    EXPECT_EQ(NameOf<Engine::NodeMap::ENEMYTYPES>(99), "NONE");
    EXPECT_EQ(NameOf<Engine::NodeMap::ENEMYTYPES>(0), "MINICRASH");
    EXPECT_EQ(NameOf<CI::DigitalAction>(4), "MoveXPos");
    EXPECT_EQ(NameOf<CI::DigitalAction>(17), "SkipIntro");
    EXPECT_EQ(NameOf<CI::AnalogAction>(3), "CIMOVEX");
    EXPECT_EQ(NameOf<CI::ComputerKey>(46), "Alpha0");
    EXPECT_EQ(NameOf<CI::JoystickButton>(13), "DPadLeft");
    // The DigitalAction record holds 18 entries in all.
    EXPECT_EQ(Utility::GetReflectEnum<CI::DigitalAction>().Count, 18u);
    // The Status record's name differs from its C++ nesting inside CharacterInput.
    EXPECT_EQ(Utility::GetReflectEnum<CI::Status>().Name, "Input::Status");
}
