/*
 * Checks MeshBuilder, which lays enabled vertex attributes out in registry order when
 * CommitAttribs is called and then appends vertices into a byte array. The tests cover offsets and
 * stride, how capacity grows, and how values set on the vertex being built carry over to later
 * vertices. They also cover AddVertices, misuse errors, and copy and move. ReadAt reads one
 * attribute back from the raw bytes using the stride and the attribute's offset.
 */
#include "Graphics/Meshes/MeshBuilder.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
    namespace Attributes = Graphics::VertexAttributes;
    using Graphics::MeshBuilder;
    using Graphics::PrimitiveType;

    // The byte offset is vertex * stride + attribute offset; for example, vertex 2's Color with
    // stride 28 and offset 12 starts at byte 68. memcpy avoids reading a misaligned T.
    template <typename T>
    T ReadAt(const MeshBuilder& mesh, std::uint32_t vertex, const Graphics::VertexAttributeBase& a)
    {
        T value;
        std::memcpy(&value,
                    mesh.GetVertexData().data() + vertex * mesh.GetVertexStride() + mesh.GetAttribState(a).m_Offset,
                    sizeof(T));
        return value;
    }

    TEST(MeshBuilderTest, OffsetsFollowRegistryOrderWhateverTheEnablingOrder)
    {
        MeshBuilder mesh(PrimitiveType::Triangles, true);
        mesh.SetAttribEnabled(Attributes::TexCoord);
        mesh.SetAttribEnabled(Attributes::Position);
        // Position was enabled second yet still gets offset 0, because offsets follow registry
        // order rather than call order. Position takes 12 bytes and TexCoord 8, giving stride 20.
        mesh.CommitAttribs();
        EXPECT_EQ(mesh.GetAttribState(Attributes::Position).m_Offset, 0u);
        EXPECT_EQ(mesh.GetAttribState(Attributes::TexCoord).m_Offset, 12u);
        EXPECT_EQ(mesh.GetVertexStride(), 20u);
        // A capacity of 36 is 1.5 times the 24 default-vertex bytes, before any vertex is added.
        EXPECT_EQ(mesh.GetDefaultVertexBytes(), 24u);
        EXPECT_EQ(mesh.GetVertexCapacity(), 36u);

        MeshBuilder three(PrimitiveType::Lines, false);
        three.SetAttribEnabled(Attributes::TexCoord);
        three.SetAttribEnabled(Attributes::Color);
        three.SetAttribEnabled(Attributes::Position);
        three.CommitAttribs();
        // Registry order is Position, Color, TexCoord: Color sits at 12 and TexCoord at 12 + 16 =
        // 28, giving stride 36.
        EXPECT_EQ(three.GetAttribState(Attributes::Color).m_Offset, 12u);
        EXPECT_EQ(three.GetAttribState(Attributes::TexCoord).m_Offset, 28u);
        EXPECT_EQ(three.GetVertexStride(), 36u);
        EXPECT_EQ(three.GetDefaultVertexBytes(), 40u);

        MeshBuilder none(PrimitiveType::Points, false);
        none.CommitAttribs();
        // With nothing enabled the stride is 0, yet AddVertex still counts a vertex.
        EXPECT_EQ(none.GetVertexStride(), 0u);
        EXPECT_EQ(none.GetDefaultVertexBytes(), 0u);
        none.AddVertex();
        EXPECT_EQ(none.GetVertexCount(), 1u);
    }

    TEST(MeshBuilderTest, VertexStorageGrowsToOneAndAHalfTimesTheNeed)
    {
        MeshBuilder mesh(PrimitiveType::Triangles, true);
        mesh.SetAttribEnabled(Attributes::Position);
        mesh.SetAttribEnabled(Attributes::TexCoord);
        mesh.CommitAttribs();
        // Capacity, in bytes, grows to 1.5 times count * stride plus the default-vertex bytes. One
        // vertex needs 20 + 24 = 44, giving 66; two need 64 and fit; three need 84, giving 126.
        const std::uint64_t expected[] = {66, 66, 126};
        for (std::uint64_t capacity : expected)
        {
            mesh.AddVertex();
            EXPECT_EQ(mesh.GetVertexCapacity(), capacity);
        }
        // Clear drops the vertices but keeps the storage.
        mesh.Clear();
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        EXPECT_EQ(mesh.GetVertexCapacity(), 126u);
    }

    TEST(MeshBuilderTest, SetAttribSticksForFollowingVerticesAndSurvivesClear)
    {
        MeshBuilder mesh(PrimitiveType::Triangles, false);
        mesh.SetAttribEnabled(Attributes::Position);
        mesh.SetAttribEnabled(Attributes::Color);
        mesh.CommitAttribs();
        const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
        // A value set with SetAttrib stays for later vertices until it is changed.
        mesh.SetAttrib(Attributes::Color, red);
        for (int i = 0; i < 3; ++i)
        {
            *mesh.GetAttribPointer<glm::vec3>(Attributes::Position) = glm::vec3(float(i), 0, 0);
            // Changing the colour before the third AddVertex affects only that vertex and the ones
            // after it.
            if (i == 2)
                mesh.SetAttrib(Attributes::Color, blue);
            mesh.AddVertex();
        }
        EXPECT_EQ(ReadAt<glm::vec4>(mesh, 0, Attributes::Color), red);
        EXPECT_EQ(ReadAt<glm::vec4>(mesh, 1, Attributes::Color), red);
        EXPECT_EQ(ReadAt<glm::vec4>(mesh, 2, Attributes::Color), blue);
        EXPECT_EQ(ReadAt<glm::vec3>(mesh, 2, Attributes::Position), glm::vec3(2, 0, 0));

        // After Clear, the sticky blue still applies to the next vertex.
        mesh.Clear();
        mesh.AddVertex();
        EXPECT_EQ(ReadAt<glm::vec4>(mesh, 0, Attributes::Color), blue);
        // Never written: zero, not the registry's default of (1, 1, 1, 1).
        MeshBuilder unset(PrimitiveType::Points, false);
        unset.SetAttribEnabled(Attributes::Color);
        unset.CommitAttribs();
        unset.AddVertex();
        unset.AddVertex();
        EXPECT_EQ(ReadAt<glm::vec4>(unset, 1, Attributes::Color), glm::vec4(0));
    }

    TEST(MeshBuilderTest, AddVerticesFinishesDefaultVerticesAndReplacesTheOneBeingBuilt)
    {
        MeshBuilder mesh(PrimitiveType::Points, false);
        mesh.SetAttribEnabled(Attributes::Position);
        mesh.SetAttribEnabled(Attributes::Color);
        mesh.CommitAttribs();
        const glm::vec4 red(1, 0, 0, 1);
        mesh.SetAttrib(Attributes::Color, red);
        *mesh.GetAttribPointer<glm::vec3>(Attributes::Position) = glm::vec3(9, 9, 9);
        mesh.AddVertex();
        *mesh.GetAttribPointer<glm::vec3>(Attributes::Position) = glm::vec3(7, 7, 7); // replaced below

        // With a count of zero, AddVertices adds nothing and returns the vertex being built;
        // Position is at offset 0, so its pointer equals that vertex's start.
        EXPECT_EQ(mesh.AddVertices(0), mesh.GetAttribPointer(Attributes::Position));
        EXPECT_EQ(mesh.GetVertexCount(), 1u);
        // The three new vertices start right after the one finished vertex and are filled from the
        // default vertex, so the (7, 7, 7) written to the pending vertex is dropped.
        std::uint8_t* first = mesh.AddVertices(3);
        ASSERT_EQ(mesh.GetVertexCount(), 4u);
        EXPECT_EQ(first, mesh.GetVertexData().data() + mesh.GetVertexStride());
        const glm::vec3 written(1, 0, 0); // the caller writes the third one's position
        std::memcpy(first + mesh.GetVertexStride() * 2 + mesh.GetAttribState(Attributes::Position).m_Offset, &written,
                    sizeof written);
        EXPECT_EQ(ReadAt<glm::vec3>(mesh, 0, Attributes::Position), glm::vec3(9, 9, 9));
        // The sticky red reaches all three added vertices, but their positions are zero, because a
        // value written through GetAttribPointer reaches only the pending vertex.
        for (std::uint32_t v = 1; v < 4; ++v)
            EXPECT_EQ(ReadAt<glm::vec4>(mesh, v, Attributes::Color), red) << v;
        EXPECT_EQ(ReadAt<glm::vec3>(mesh, 1, Attributes::Position), glm::vec3(0));
        EXPECT_EQ(ReadAt<glm::vec3>(mesh, 3, Attributes::Position), glm::vec3(1, 0, 0));
        mesh.AddVertex(); // the next vertex started from the default again
        EXPECT_EQ(ReadAt<glm::vec3>(mesh, 4, Attributes::Position), glm::vec3(0));
        EXPECT_EQ(ReadAt<glm::vec4>(mesh, 4, Attributes::Color), red);
    }

    TEST(MeshBuilderTest, MisuseThrowsWithItsMessage)
    {
        MeshBuilder mesh(PrimitiveType::Triangles, false);
        mesh.SetAttribEnabled(Attributes::Position);
        mesh.CommitAttribs();
        try
        {
            // Enabling an attribute after commit throws logic_error and leaves it disabled.
            mesh.SetAttribEnabled(Attributes::Color);
            FAIL();
        }
        catch (const std::logic_error& e)
        {
            EXPECT_STREQ(e.what(), "Attempted to call Graphics::MeshBuilder::SetAttribEnabled() after attributes "
                                   "were already committed");
        }
        EXPECT_FALSE(mesh.GetAttribState(Attributes::Color).m_Enabled);
        try
        {
            // A second commit throws runtime_error and keeps the first layout: Position only,
            // stride 12.
            mesh.CommitAttribs();
            FAIL();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "Attempted to call Graphics::MeshBuilder::CommitAttribs() a second time");
        }
        EXPECT_EQ(mesh.GetVertexStride(), 12u);
    }

    TEST(MeshBuilderTest, CopyHasItsOwnDefaultVertexAndMoveEmptiesTheSource)
    {
        MeshBuilder mesh(PrimitiveType::Triangles, true);
        mesh.SetAttribEnabled(Attributes::Position);
        mesh.SetAttribEnabled(Attributes::Color);
        mesh.CommitAttribs();
        mesh.SetAttrib(Attributes::Color, glm::vec4(0.5f));
        mesh.AddVertex();
        mesh.AddIndex(0);

        // The copy duplicates the vertex bytes and the indices.
        MeshBuilder copy(mesh);
        ASSERT_EQ(copy.GetVertexCount(), 1u);
        EXPECT_TRUE(std::equal(copy.GetVertexData().begin(), copy.GetVertexData().end(), mesh.GetVertexData().begin()));
        EXPECT_EQ(copy.GetIndices(), mesh.GetIndices());
        // The copy's sticky colour is its own; changing it leaves the original's next vertex at
        // 0.5.
        copy.SetAttrib(Attributes::Color, glm::vec4(0.25f));
        copy.AddVertex();
        mesh.AddVertex();
        EXPECT_EQ(ReadAt<glm::vec4>(copy, 1, Attributes::Color), glm::vec4(0.25f));
        EXPECT_EQ(ReadAt<glm::vec4>(mesh, 1, Attributes::Color), glm::vec4(0.5f));

        // Moving leaves the source with no attribute states and no indices.
        MeshBuilder moved(std::move(copy));
        EXPECT_EQ(moved.GetVertexCount(), 2u);
        EXPECT_EQ(ReadAt<glm::vec4>(moved, 1, Attributes::Color), glm::vec4(0.25f));
        EXPECT_TRUE(copy.GetAttribStates().empty());
        EXPECT_TRUE(copy.GetIndices().empty());
    }
} // namespace
