// Every reflected engine type written in the generic JSON form, checked member by member against
// one table: display name, the type name messages print, member names (the JSON keys, blanks and
// punctuation included) in declaration order, member types and every editor attribute.
#include "Engine/UIPath.h"
#include "Game/Audio/AudioBump.h"
#include "Game/Gameplay/Bomb.h"
#include "Game/Gameplay/CharacterInput.h"
#include "Game/Gameplay/Explosion.h"
#include "Game/Gameplay/Follow.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/ReviveEffect.h"
#include "Game/Gameplay/RotateTowards.h"
#include "Game/UI/ImageToggler.h"
#include "Game/World/ClickCheck.h"
#include "Game/World/ControlIcon.h"
#include "Game/World/Light.h"
#include "Game/World/LoadingScreen.h"
#include "Game/World/ScoreText.h"
#include "Game/World/SplashScreenAnimator.h"
#include "Game/World/UtiliMove.h"
#include "Graphics/Materials/Material.h"
#include "Graphics/Textures/Texture.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    using Utility::ReflectTypeInfo;
    using Utility::TypeInfoOf;
    using Attributes = ReflectTypeInfo::MemberAttributes;

    // Limits not given keep the defaults narrowed to the member's number type.
    struct MemberRow
    {
        // JSON key the member must carry, compared exactly, so blanks, trailing spaces and
        // spelling all count.
        std::string_view Name;
        // Expected member type, compared by address of its ReflectTypeInfo, so two records for the
        // same C++ type would not match.
        const ReflectTypeInfo* Type;
        // Editor attribute bits, compared as a whole word: a member with CommitOnEnter plus any
        // other bit fails a row that lists only Enter.
        std::uint32_t Flags = 0;
        // Only the given limit overrides NarrowedDefaults; Smoothing gives both, SpeedScalar only
        // a minimum, RotationOffset only a maximum.
        std::optional<double> Min{};
        std::optional<double> Max{};
        // Display scale per lane; RotationOffset's 57.295780181884766 is 180/π rounded to float,
        // so a stored 6.283185307179586 (2π) shows as about 360.
        double Scale = 1.0;
        // Drag step in the editor; AudioBump's 0.0010000000474974513 is 0.001 held as a float and
        // widened, because EXPECT_EQ compares doubles exactly.
        double Speed = 0.1;
        std::int32_t Precision = 3;
        std::string_view Tooltip{};
    };

    struct ClassRow
    {
        // Record under test; the loop requires its Data variant to hold the class alternative.
        const ReflectTypeInfo* Record;
        // Name the class record reports, which may differ from the C++ name, e.g. "Movement" for
        // MovementC or "Engine::Bomb" with its namespace.
        std::string_view DisplayName;
        // TypeInfo name with its "class " or "struct " prefix, checked apart from the display
        // name.
        std::string_view TypeName;
        // Members in declaration order; index i here is matched against Members[i] of the record.
        std::vector<MemberRow> Members;
    };

    struct Range
    {
        double Min;
        double Max;
    };

    // Default limits an unbounded member gets, widened to double: the float range for float, 0 to
    // 1 for bool, the 32-bit range for int, and ±infinity for every other type (strings, vectors,
    // paths).
    Range NarrowedDefaults(const ReflectTypeInfo* type)
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        // ±3.4028234663852886e+38 is the largest finite float written as a double, so it must
        // equal the narrowed default exactly.
        if (type == &TypeInfoOf<float>())
            return {-3.4028234663852886e+38, 3.4028234663852886e+38};
        if (type == &TypeInfoOf<bool>())
            return {0.0, 1.0};
        if (type == &TypeInfoOf<int>())
            return {-2147483648.0, 2147483647.0};
        return {-inf, inf};
    }

    // Checks one record member against its row: name, owning class, type, an offset that lies
    // inside the owner's size, flags, then the four attribute lanes and the tooltip.
    void ExpectMember(const ReflectTypeInfo::ClassMember& member, const MemberRow& row,
                      const ReflectTypeInfo::ClassData& owner)
    {
        // Names the member in any failure, since one class row checks many members through this
        // call.
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(member.Name, row.Name);
        EXPECT_EQ(member.Owner, &owner);
        // Streams the actual type's name so a failure shows which type was found instead of two
        // pointers.
        EXPECT_EQ(member.Type, row.Type) << member.Type->TypeName;
        // Only a bound check: the offset must fall below the owner's size, not at any exact
        // position.
        EXPECT_LT(member.Offset, owner.TypeInfo->Size);
        const Attributes& a = member.Attributes;
        EXPECT_EQ(a.Flags, row.Flags);
        // Defaults come from the row's expected type, not the member's actual type, so a type
        // mismatch also shows up as limit failures.
        const Range defaults = NarrowedDefaults(row.Type);
        const double min = row.Min.value_or(defaults.Min);
        const double max = row.Max.value_or(defaults.Max);
        // Every attribute array has four lanes, one per vector component, and each lane must hold
        // the same value even for scalar members.
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(a.Minimum.Doubles[i], min);
            EXPECT_EQ(a.Maximum.Doubles[i], max);
            // The integer copies are checked only for int and bool, whose limits convert to int64
            // exactly; e.g. bool gives Ints 0 and 1 and int gives -2147483648 and 2147483647.
            if (row.Type == &TypeInfoOf<int>() || row.Type == &TypeInfoOf<bool>())
            {
                EXPECT_EQ(a.Minimum.Ints[i], std::int64_t(min));
                EXPECT_EQ(a.Maximum.Ints[i], std::int64_t(max));
            }
            EXPECT_EQ(a.Scale[i], row.Scale);
            EXPECT_EQ(a.Speed[i], row.Speed);
            EXPECT_EQ(a.Precision[i], row.Precision);
        }
        EXPECT_EQ(a.Tooltip, row.Tooltip);
    }

    // Short form that keeps the table rows on one line: the address of the registered type info
    // for T.
    template <class T> const ReflectTypeInfo* R() { return &TypeInfoOf<T>(); }
} // namespace

// One pass over every class row: the record's identity and callbacks first, then each member in
// order.
TEST(ReflectionCatalogue, ClassRecordsMatchTheirDescriptions)
{
    using namespace Engine;
    using CI = CharacterInput;
    // Shared type pointers for the common member types, so each row compares against the same
    // addresses.
    const ReflectTypeInfo* const F = R<float>();
    const ReflectTypeInfo* const B = R<bool>();
    const ReflectTypeInfo* const I = R<int>();
    const ReflectTypeInfo* const S = R<std::string>();
    const ReflectTypeInfo* const V2 = R<glm::vec2>();
    const ReflectTypeInfo* const V3 = R<glm::vec3>();
    const ReflectTypeInfo* const V4 = R<glm::vec4>();
    const ReflectTypeInfo* const P = R<Utility::UIPath>();
    const ReflectTypeInfo* const T = R<Graphics::Texture>();
    // Flag constants used across many rows; rows with no Flags expect a zero word.
    constexpr std::uint32_t Enter = Attributes::CommitOnEnter;
    constexpr std::uint32_t Easing = Attributes::EasingList;

    // One row per reflected class; LoadingScreen has an empty member list, which checks that a
    // record with no members still reflects.
    const std::vector<ClassRow> rows{
        {R<Light>(),
         "Light",
         "class Engine::Light",
         {{.Name = "Material", .Type = R<Graphics::Material>()},
          {.Name = "Mesh", .Type = R<Graphics::OptimizedMesh>(), .Flags = Attributes::Optional}}},
        {R<RotateTowards>(),
         "RotateTowards",
         "class Engine::RotateTowards",
         {{.Name = "TargetedGameObjectName", .Type = S},
          {.Name = "CenterPoint", .Type = V2, .Speed = 0.001},
          {.Name = "Smoothing", .Type = F, .Min = 0.0, .Max = 1.0, .Speed = 0.001, .Precision = 6},
          {.Name = "RotationOffset", .Type = F, .Max = 6.283185307179586, .Scale = 57.295780181884766}}},
        {R<LoadingScreen>(), "LoadingScreen", "class Engine::LoadingScreen", {}},
        {R<Follow>(),
         "Follow",
         "class Engine::Follow",
         {{.Name = "Object to Follow", .Type = S, .Flags = Enter, .Tooltip = "Name of a GameObject to Follow"},
          {.Name = "UseOffset", .Type = B, .Flags = Enter, .Tooltip = "Use this for Band Red"},
          {.Name = "FixedOffset", .Type = V3, .Flags = Enter, .Tooltip = "The offset"}}},
        {R<ScoreText>(),
         "ScoreText",
         "class Engine::ScoreText",
         {{.Name = "Damage Dealt Path", .Type = P},
          {.Name = "Deaths Path", .Type = P},
          {.Name = "Revives Path", .Type = P},
          {.Name = "Enemies Beaten Path", .Type = P},
          {.Name = "Band Health Number Path", .Type = P},
          {.Name = "Band Health Slider Path", .Type = P},
          {.Name = "Score Path", .Type = P},
          {.Name = "Grade Path", .Type = P},
          {.Name = "Progress Slider Img Path", .Type = P},
          {.Name = "Progress Slider Clr Path", .Type = P},
          {.Name = "Damage Dealt Points", .Type = I},
          {.Name = "Death Points", .Type = I},
          {.Name = "Revive Points", .Type = I},
          {.Name = "Crash Kill Points", .Type = I},
          {.Name = "MiniCrash Kill Points", .Type = I},
          {.Name = "HiHat Kill Points", .Type = I},
          {.Name = "Band Health Points", .Type = I},
          {.Name = "Progress Slider Img Vals", .Type = V4},
          {.Name = "Progress Slider Clr Vals", .Type = V4}}},
        {R<ClickCheck>(), "Engine::ClickCheck", "class Engine::ClickCheck", {{.Name = "Intro Bypass", .Type = B}}},
        {R<UI::ImageToggler>(),
         "ImageToggler",
         "class Engine::UI::ImageToggler",
         {{.Name = "Keyboard Image Path",
           .Type = P,
           .Tooltip = "UI Path to keyboard-relatedimage child of this component."},
          {.Name = "Controller Image Path",
           .Type = P,
           .Tooltip = "UI Path to controller-relatedimage child of this component."}}},
        {R<ReviveEffect>(),
         "Engine::ReviveEffect",
         "class Engine::ReviveEffect",
         {{.Name = "Timer", .Type = F}, {.Name = "Turn Off Time", .Type = F}}},
        {R<SplashScreenAnimator>(),
         "SplashScreenAnimator",
         "class Engine::SplashScreenAnimator",
         {{.Name = "FrametimesFile", .Type = S, .Flags = Attributes::ImageBrowse},
          {.Name = "SpeedScalar", .Type = F, .Min = 0.0001},
          {.Name = "InitSound", .Type = S}}},
        {R<Explosion>(),
         "Engine::Explosion",
         "class Engine::Explosion",
         {{.Name = "Expand Speed", .Type = F},
          {.Name = "Max Radius", .Type = F},
          {.Name = "Damage", .Type = F},
          {.Name = "KnockBack", .Type = V2}}},
        {R<ControlIcon>(),
         "Engine::ControlIcon",
         "class Engine::ControlIcon",
         {{.Name = "Left Point", .Type = V3},
          {.Name = "Middle Point", .Type = V3},
          {.Name = "Right Point", .Type = V3},
          {.Name = "Total Time", .Type = F},
          {.Name = "Shake Time", .Type = F},
          {.Name = "Left Texture", .Type = T},
          {.Name = "Middle Texture", .Type = T},
          {.Name = "Right Texture", .Type = T},
          {.Name = "Texture Path", .Type = P},
          {.Name = "Easing Function", .Type = S, .Flags = Easing}}},
        {R<UtiliMove>(),
         "Engine::UtiliMove",
         "class Engine::UtiliMove",
         {{.Name = "Max Size", .Type = V2},
          {.Name = "Sizing Speed", .Type = F},
          {.Name = "Should Shake?", .Type = B},
          {.Name = "Shake By CenterPoint?", .Type = B},
          {.Name = "Shake Strength", .Type = F},
          {.Name = "Sizing", .Type = B},
          {.Name = "Up", .Type = B}}},
        {R<Bomb>(),
         "Engine::Bomb",
         "class Engine::Bomb",
         {{.Name = "Bulge Size", .Type = F},
          {.Name = "Bulge Speed", .Type = F},
          {.Name = "Camera Shake Time", .Type = F},
          {.Name = "Camera Shake Amount", .Type = F}}},
        {R<AudioBump>(),
         "Engine::AudioBump",
         "class Engine::AudioBump",
         {{.Name = "Audio Bus", .Type = S, .Flags = Enter},
          {.Name = "Sound Pos Scalar", .Type = V3},
          {.Name = "Sound Scl Scalar", .Type = V2},
          {.Name = "Sound Rot Scalar", .Type = F},
          {.Name = "Easing ", .Type = S, .Flags = Easing},
          {.Name = "Easing Amount", .Type = F, .Min = 0.0, .Max = 1.0, .Speed = 0.0010000000474974513}}},
        {R<MovementC>(),
         "Movement",
         "class Engine::MovementC",
         {{.Name = "Cycles", .Type = R<std::vector<MovementC::Cycle>>()}, {.Name = "Debug On", .Type = B}}},
        {R<MovementC::Cycle>(),
         "Movement::Cycle",
         "struct Engine::MovementC::Cycle",
         {{.Name = "Target Points", .Type = R<std::vector<MovementC::Node>>()},
          {.Name = "Time In Cycle", .Type = F, .Min = -1.0}}},
        {R<MovementC::Node>(),
         "Movement::Node",
         "struct Engine::MovementC::Node",
         {{.Name = "Position", .Type = V2},
          {.Name = "Time To Node", .Type = F, .Min = 0.0},
          {.Name = "Time At Node", .Type = F, .Min = 0.0},
          {.Name = "Easing Function X", .Type = S, .Flags = Easing},
          {.Name = "Easing Function Y", .Type = S, .Flags = Easing}}},
        {R<CI>(),
         "CharacterInput",
         "class Engine::CharacterInput",
         {{.Name = "AnalogMappings", .Type = R<std::vector<CI::AnalogMapping>>()},
          {.Name = "AnalogToDigitalMappings", .Type = R<std::vector<CI::AnalogToDigitalMapping>>()},
          {.Name = "JoystickDigitalMappings", .Type = R<std::vector<CI::JoystickDigitalMapping>>()},
          {.Name = "ComputerKeyDigitalMappings", .Type = R<std::vector<CI::ComputerKeyDigitalMapping>>()}}},
        {R<CI::AnalogMapping>(),
         "CharacterInput::AnalogMapping",
         "struct Engine::CharacterInput::AnalogMapping",
         {{.Name = "Action", .Type = R<CI::AnalogAction>()},
          {.Name = "Joystick", .Type = R<CI::Joystick>()},
          {.Name = "Axis", .Type = R<CI::JoystickAxis>()},
          {.Name = "Invert", .Type = B}}},
        {R<CI::AnalogToDigitalMapping>(),
         "CharacterInput::AnalogToDigitalMapping",
         "struct Engine::CharacterInput::AnalogToDigitalMapping",
         {{.Name = "Action", .Type = R<CI::DigitalAction>()},
          {.Name = "Joystick", .Type = R<CI::Joystick>()},
          {.Name = "Axis", .Type = R<CI::JoystickAxis>()},
          {.Name = "Invert", .Type = B},
          {.Name = "Threshold", .Type = F}}},
        {R<CI::JoystickDigitalMapping>(),
         "CharacterInput::JoystickDigitalMapping",
         "struct Engine::CharacterInput::JoystickDigitalMapping",
         {{.Name = "Action", .Type = R<CI::DigitalAction>()},
          {.Name = "Joystick", .Type = R<CI::Joystick>()},
          {.Name = "Button", .Type = R<CI::JoystickButton>()},
          {.Name = "Mode", .Type = R<CI::Status>()}}},
        {R<CI::ComputerKeyDigitalMapping>(),
         "CharacterInput::ComputerKeyDigitalMapping",
         "struct Engine::CharacterInput::ComputerKeyDigitalMapping",
         {{.Name = "Action", .Type = R<CI::DigitalAction>()},
          {.Name = "Key", .Type = R<CI::ComputerKey>()},
          {.Name = "Mode", .Type = R<CI::Status>()}}},
        {R<Health::HealthUIShake>(),
         "Health::HealthUIShake",
         "struct Engine::Health::HealthUIShake",
         {{.Name = "Path to Shake", .Type = P},
          {.Name = "Shake Time", .Type = F, .Min = 0.0, .Tooltip = "Amount of seconds to shake the thing."},
          {.Name = "Shake Amplitude", .Type = F, .Min = 0.0, .Tooltip = "Bigness of the shakiness."}}},
        {R<Health::StatusIcon>(),
         "Health::StatusIcon",
         "struct Engine::Health::StatusIcon",
         {{.Name = "Health Threshold", .Type = F, .Tooltip = "Health at which to switch to this status icon"},
          {.Name = "Material", .Type = R<Graphics::Material>()}}},
        {R<Utility::UIPath>(), "UIPath", "struct Utility::UIPath", {{.Name = "Path", .Type = S, .Flags = Enter}}},
    };

    // Each row is traced by its display name, so a failing member is reported as class then
    // member.
    for (const ClassRow& row : rows)
    {
        SCOPED_TRACE(row.DisplayName);
        // Index 0 is the class alternative; the ASSERT stops this row before std::get would throw
        // on an enum or list record.
        ASSERT_EQ(row.Record->Data.index(), 0u);
        const ReflectTypeInfo::ClassData& data = *std::get<ReflectTypeInfo::ClassType>(row.Record->Data).Data;
        EXPECT_EQ(data.Name, row.DisplayName);
        EXPECT_EQ(row.Record->TypeName, row.TypeName);
        EXPECT_EQ(data.TypeInfo, row.Record);
        // None of the listed classes has a reflected base, so inherited members never precede the
        // row's own.
        EXPECT_EQ(data.Base, nullptr);
        // Each class shares the one generic JSON serializer instance, compared by address.
        EXPECT_EQ(data.SerializeCallbacks, &Utility::GenericSerializeClassCallbacks::Instance());
        EXPECT_EQ(data.ReflectionCallbacks, &Utility::IReflectionCallbacks::Default());
        // The entry just before index 0 is a placeholder of type std::monostate, so the array is
        // never empty even when MemberCount is 0.
        EXPECT_EQ(data.Members[-1].Name, "dummy_allow_empty_array");
        EXPECT_EQ(data.Members[-1].Type, R<std::monostate>());
        // ASSERT rather than EXPECT: with a different count the index loop below would read past
        // one of the two lists.
        ASSERT_EQ(data.MemberCount, row.Members.size());
        for (std::size_t i = 0; i < row.Members.size(); ++i)
            ExpectMember(data.Members[i], row.Members[i], data);
    }
}

// Checks an enum record in full, spot-checks the input enums by value, and checks that three list
// types name their element types.
TEST(ReflectionCatalogue, EnumerationAndListRecords)
{
    // Entries stay in declaration order, not value order: NONE with value 99 comes first, then
    // MINICRASH through HIHAT at 0 to 2.
    const Utility::ReflectEnum& types = Utility::GetReflectEnum<Engine::NodeMap::ENEMYTYPES>();
    EXPECT_EQ(types.Name, "Engine::NodeMap::ENEMYTYPES");
    EXPECT_EQ(types.TypeInfo, R<Engine::NodeMap::ENEMYTYPES>());
    EXPECT_EQ(types.TypeInfo->TypeName, "enum Engine::NodeMap::ENEMYTYPES");
    EXPECT_EQ(std::get<ReflectTypeInfo::EnumType>(types.TypeInfo->Data).UnderlyingType, R<int>());
    // Enums carry the same kind of placeholder before index 0 as class records, under its own
    // name.
    EXPECT_EQ(types.Entries[-1].Name, "DummyEnum_AllowEmptyArray");
    const std::vector<std::pair<std::string_view, std::int64_t>> expected{
        {"NONE", 99}, {"MINICRASH", 0}, {"CRASH", 1}, {"HIHAT", 2}};
    ASSERT_EQ(types.Count, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(types.Entries[i].Name, expected[i].first);
        EXPECT_EQ(types.Entries[i].Value, expected[i].second);
    }

    // The character-input enumerations: names by value, their counts and the display name of the
    // one that belongs to the input system.
    using CI = Engine::CharacterInput;
    // Looks an int32 value up in a reflected enum and returns the entry's name, or an empty string
    // when no entry has that value.
    const auto nameOf = [](const Utility::ReflectEnum& reflected, std::int32_t value)
    {
        const auto match = Utility::ReflectEnum::FindReflectValue(reflected, &value);
        return match ? std::string(match->Entry->Name) : std::string();
    };
    EXPECT_EQ(nameOf(Utility::GetReflectEnum<CI::DigitalAction>(), 4), "MoveXPos");
    EXPECT_EQ(nameOf(Utility::GetReflectEnum<CI::DigitalAction>(), 17), "SkipIntro");
    // 18 entries, consistent with SkipIntro at 17 being the last when values start at 0.
    EXPECT_EQ(Utility::GetReflectEnum<CI::DigitalAction>().Count, 18u);
    EXPECT_EQ(nameOf(Utility::GetReflectEnum<CI::AnalogAction>(), 3), "CIMOVEX");
    EXPECT_EQ(nameOf(Utility::GetReflectEnum<CI::ComputerKey>(), 46), "Alpha0");
    EXPECT_EQ(nameOf(Utility::GetReflectEnum<CI::JoystickButton>(), 13), "DPadLeft");
    // This enum's display name does not follow its C++ scope, so it is checked by name alone.
    EXPECT_EQ(Utility::GetReflectEnum<CI::Status>().Name, "Input::Status");

    const std::vector<std::pair<const ReflectTypeInfo*, const ReflectTypeInfo*>> lists{
        {R<std::vector<Engine::Health::HealthUIShake>>(), R<Engine::Health::HealthUIShake>()},
        {R<std::vector<Engine::Health::StatusIcon>>(), R<Engine::Health::StatusIcon>()},
        {R<std::vector<glm::vec2>>(), R<glm::vec2>()},
    };
    for (const auto& [list, element] : lists)
    {
        // Index 6 is the list alternative of the type-info variant; the ASSERT keeps std::get from
        // throwing on another kind.
        ASSERT_EQ(list->Data.index(), 6u);
        EXPECT_EQ(std::get<ReflectTypeInfo::VectorType>(list->Data).ElementType, element) << list->TypeName;
    }
}
