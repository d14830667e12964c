// The particle component registry (order, indices, lookups, creation), the per-particle data
// layout an emitter builds from its components, and the editor hints that change what is shown.
#include "Graphics/Particles/IParticleComponent.h"
#include "Common/LogCapture.h"
#include "Common/ParticleFixture.h"
#include "Graphics/Particles/ColorKeyframes.h"
#include "Graphics/Particles/EllipseSpawner.h"
#include "Graphics/Particles/Movement.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Particles/RotationByVelocity.h"
#include "Graphics/Particles/SizeOverLifetime.h"
#include "Graphics/Particles/TextureAnimation.h"
#include "Utility/ReflectBuilders.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
    using namespace Graphics::ParticleComponents;

    TEST(ParticleComponentRegistry, FinalIndexTableWithEveryIndexVariableInPlace)
    {
        // This is the expected table order. The last two names follow the nine alphabetical ones,
        // so no sorting by name is assumed.
        const std::string_view names[] = {"ColorKeyframes",     "EllipseSpawner",    "Movement",     "RectangleSpawner",
                                          "RotationByVelocity", "ScaleFromDepth",    "SineMovement", "SizeOverLifetime",
                                          "TextureAnimation",   "ColorOverLifetime", "ParticleFloor"};
        const auto& registry = GetComponentRegistry();
        ASSERT_EQ(registry.size(), std::size(names));
        for (std::size_t i = 0; i < registry.size(); ++i)
        {
            EXPECT_EQ(registry[i].ClassType->Name, names[i]);
            // Each registry entry points at its component's index variable, which must hold that
            // entry's position.
            EXPECT_EQ(*registry[i].Index, i) << names[i];
            // Every index in range must create a component, and that component must report the
            // same type index and the same class data object.
            const auto component = CreateComponent(i);
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->GetTypeIndex(), i);
            EXPECT_EQ(&component->GetClassType(), registry[i].ClassType);
            // ParticleFloor is the only component with update order 1; every other one reports 0.
            EXPECT_EQ(component->GetUpdateOrder(), names[i] == "ParticleFloor" ? 1 : 0);
        }
    }

    TEST(ParticleComponentRegistry, FindComponentIndexIsExactAndCaseSensitive)
    {
        // The table covers two hits and three near misses: wrong case, a trailing space and an
        // empty name. Each miss must return InvalidTypeIndex.
        const struct
        {
            std::string_view Name;
            std::uint64_t Index;
        } cases[] = {{"Movement", 2},
                     {"ParticleFloor", 10},
                     {"movement", InvalidTypeIndex},
                     {"Movement ", InvalidTypeIndex},
                     {"", InvalidTypeIndex}};
        for (const auto& c : cases)
        {
            // The capture is made inside the loop, so each count covers exactly one lookup.
            TestSupport::LogCapture log;
            EXPECT_EQ(IParticleComponent::FindComponentIndex(c.Name), c.Index) << c.Name;
            const bool missing = c.Index == InvalidTypeIndex;
            // Each miss logs the name in quotes exactly once, and a hit logs nothing.
            EXPECT_EQ(log.Count("Graphics::ParticleComponents::IParticleComponent::FindComponentIndex(): Unable to "
                                "find particle component named \"" +
                                std::string(c.Name) + "\""),
                      missing ? 1 : 0);
        }
    }

    TEST(ParticleComponentRegistry, CreateComponentPastTheEndNamesBothNumbers)
    {
        TestSupport::LogCapture log;
        // 11 is one past the last valid index, 10.
        EXPECT_EQ(CreateComponent(11), nullptr);
        EXPECT_EQ(CreateComponent(InvalidTypeIndex), nullptr);
        EXPECT_EQ(log.Count("Attempted to create particle component with type index 11, but there are only 11 "
                            "components registered"),
                  1);
        // InvalidTypeIndex prints as the largest 64-bit unsigned value, which shows the index is
        // written out unsigned.
        EXPECT_EQ(log.Count("with type index 18446744073709551615, but"), 1);
    }

    TEST(ParticleDataLayout, WorkedExampleStrideAndNoBlockForDatalessComponents)
    {
        auto emitter = TestSupport::SingleShotEmitter();
        // {48, 16}, {24, 8} and {4, 4} in slots 0, 2 and 4, plus a spawner without data.
        TestSupport::AddParticleComponent<ColorKeyframes>(*emitter);
        TestSupport::AddParticleComponent<Movement>(*emitter);
        TestSupport::AddParticleComponent<RotationByVelocity>(*emitter);
        TestSupport::AddParticleComponent<EllipseSpawner>(*emitter);
        const auto& slots = emitter->GetSlots();
        // Blocks are laid end to end in slot order. ColorKeyframes takes bytes 0–47, Movement
        // 48–71 and RotationByVelocity 72–75.
        EXPECT_EQ(slots[0].DataOffset, 0u);
        EXPECT_EQ(slots[2].DataOffset, 48u);
        EXPECT_EQ(slots[4].DataOffset, 72u);
        // Slot 1, EllipseSpawner, has no data, so it takes no block and no offset.
        EXPECT_FALSE(slots[1].HasData);
        // The blocks end at 76, and rounding up to the largest alignment of 16 gives a stride of
        // 80.
        EXPECT_EQ(emitter->GetParticleStride(), 80u);

        emitter->Update(0.01f, glm::vec3(0.0f));
        ASSERT_EQ(emitter->GetLiveParticleCount(), 1u);
        // Asking for the data of a dataless slot yields nullptr, not a pointer into the store.
        EXPECT_EQ(emitter->GetParticleData(1, 0), nullptr);
        // GE is used because the store may be larger than one particle's stride.
        EXPECT_GE(emitter->GetDataStoreSize(), 80u);
    }

    using Attributes = Utility::ReflectTypeInfo::MemberAttributes;

    // MemberOf searches linearly by exact name. On a miss it records a non-fatal failure and
    // returns the first member so the caller can carry on, which needs at least one member.
    const Utility::ReflectTypeInfo::ClassMember& MemberOf(const Utility::ReflectTypeInfo::ClassData& data,
                                                          std::string_view name)
    {
        for (std::size_t i = 0; i < data.MemberCount; ++i)
            if (data.Members[i].Name == name)
                return data.Members[i];
        ADD_FAILURE() << "no member " << name << " in " << data.Name;
        return data.Members[0];
    }

    TEST(ParticleReflection, EditorHintsThatChangeWhatIsShownOrRead)
    {
        const auto& rotation =
            MemberOf(Utility::GetClassData<Graphics::ParticleEmitter::BaseParticleSettings>(), "Rotation");
        EXPECT_TRUE(rotation.Attributes.Flags & Attributes::Optional);
        // The scaled editor maximum for Rotation must come to 360.
        EXPECT_NEAR(rotation.Attributes.Scale[0] * rotation.Attributes.Maximum.Doubles[0], 360.0, 1e-9);
        const auto& emitter = Utility::GetClassData<Graphics::ParticleEmitter>();
        for (const std::string_view name : {"AutoRemove", "ParticleSpawnsMax", "SortMode"})
            EXPECT_TRUE(MemberOf(emitter, name).Attributes.Flags & Attributes::Optional) << name;
        // MaxParticles must stay non-optional, unlike the three members checked just above.
        EXPECT_FALSE(MemberOf(emitter, "MaxParticles").Attributes.Flags & Attributes::Optional);
        // MinInterval's first component is shown with precision 5.
        EXPECT_EQ(MemberOf(emitter, "MinInterval").Attributes.Precision[0], 5);
        EXPECT_EQ(
            MemberOf(Utility::GetClassData<TextureAnimation::RandomizedSettings>(), "StartFrame").Attributes.Tooltip,
            "If using TextureAnimation::AnimateMode::Framerate, sets the frame to start animating from.");
        // The reflected name contains a space, and MemberOf matches it exactly.
        EXPECT_TRUE(MemberOf(Utility::GetClassData<Graphics::ParticleComponents::SizeOverLifetime>(),
                             "Randomization Uniformity")
                        .Attributes.Flags &
                    Attributes::Optional);
    }
} // namespace
