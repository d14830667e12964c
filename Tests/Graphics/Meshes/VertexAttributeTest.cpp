/*
 * Checks the built-in vertex attribute registry and the default-value buffer built from it. The
 * registry holds seven float attributes in a fixed order. Each attribute's index equals its
 * position, its size is 4 bytes per component, and its defaults offset is the running sum of the
 * sizes before it. The default-value layout is 16 zero bytes followed by every attribute's
 * defaults in registry order, 68 bytes in all.
 */
#include "Graphics/Meshes/VertexAttribute.h"
#include "Utility/TypeIndex.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
    using Graphics::VertexAttributeBase;

    TEST(VertexAttributeTest, RegistryHoldsTheBuiltInAttributesInOrder)
    {
        struct Expected
        {
            const char* name;
            std::uint8_t components;
            std::int32_t defaultsOffset;
        };
        // Offsets follow from the sizes: POSITION is 3 floats (12 bytes), so COLOR starts at 12.
        // COLOR's 16 bytes bring TEXCOORD to 28, and so on up to PARTICLE_TEXTURE_FRAME at 64.
        // Adding its 4 bytes gives the total of 68 checked below.
        const Expected expected[] = {{"POSITION", 3, 0},
                                     {"COLOR", 4, 12},
                                     {"TEXCOORD", 2, 28},
                                     {"TEXCOORD_BOUNDS", 4, 36},
                                     {"PARTICLE_SIZE", 2, 52},
                                     {"PARTICLE_ROTATION", 1, 60},
                                     {"PARTICLE_TEXTURE_FRAME", 1, 64}};
        const auto& registry = VertexAttributeBase::GetRegistry();
        // This is a fatal assertion so that the loop never indexes past the registered attributes.
        ASSERT_EQ(VertexAttributeBase::GetRegistryCount(), 7);
        EXPECT_EQ(registry.TotalSize, 68u);
        for (std::size_t i = 0; i < std::size(expected); ++i)
        {
            const VertexAttributeBase& attribute = *registry.Attributes[i];
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(attribute.m_SemanticName, expected[i].name);
            EXPECT_EQ(attribute.m_Index, i);
            EXPECT_EQ(attribute.GetComponentCount(), expected[i].components);
            // The size is in bytes, components × sizeof(float), which agrees with the float
            // component type checked two lines below.
            EXPECT_EQ(attribute.m_Size, expected[i].components * 4);
            EXPECT_EQ(attribute.m_DefaultsOffset, expected[i].defaultsOffset);
            EXPECT_EQ(attribute.GetInstanceStepRate(), 0);
            EXPECT_EQ(attribute.GetComponentTypeIndex(), Utility::TypeIndexOf<float>());
            EXPECT_EQ(attribute.GetComponentType(), typeid(float));
        }
        // The registry stores the addresses of the global attribute objects themselves, so pointer
        // equality is expected here.
        EXPECT_EQ(&Graphics::VertexAttributes::Position, registry.Attributes[0]);
        EXPECT_EQ(&Graphics::VertexAttributes::ParticleTextureFrame, registry.Attributes[6]);
        // The vector type follows the component count: COLOR's 4 components give glm::vec4 and
        // TEXCOORD's 2 give glm::vec2.
        EXPECT_EQ(Graphics::VertexAttributes::Color.GetVectorTypeIndex(), Utility::TypeIndexOf<glm::vec4>());
        EXPECT_EQ(Graphics::VertexAttributes::TexCoord.GetVectorType(), typeid(glm::vec2));
    }

    TEST(VertexAttributeTest, DefaultValuesLayoutIs16ZeroBytesThenEveryDefault)
    {
        std::uint32_t size = 0;
        // GetDefaultValue returns the default's bytes and writes their byte count through the
        // pointer. COLOR's default has 1 in both red and alpha.
        const auto* color = static_cast<const float*>(Graphics::VertexAttributes::Color.GetDefaultValue(&size));
        EXPECT_EQ(size, 16u);
        EXPECT_EQ(color[0], 1.0f);
        EXPECT_EQ(color[3], 1.0f);
        Graphics::VertexAttributes::ParticleRotation.GetDefaultValue(&size);
        EXPECT_EQ(size, 4u);

        const std::vector<std::uint8_t> layout = VertexAttributeBase::BuildDefaultValuesLayout();
        // The 84 bytes are the 16-byte zero prefix plus the registry's 68-byte total.
        ASSERT_EQ(layout.size(), 84u);
        std::vector<float> floats(17);
        // Reading starts at byte 16 to skip the zero prefix; 17 floats × 4 bytes = 68.
        std::memcpy(floats.data(), layout.data() + 16, 68);
        // These are POSITION's three zeros, then COLOR's four ones, then zeros for the remaining 2
        // + 4 + 2 + 1 + 1 components.
        const std::vector<float> expected{0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(floats, expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(layout[i], 0);
    }
} // namespace
