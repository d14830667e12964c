/*
 * Builds vertex and index data on the processor for a vertex layout picked at run time from the
 * global vertex attribute registry. The builder keeps one state per registered attribute. Callers
 * enable the attributes they need, then CommitAttribs packs the enabled ones into a stride; after
 * that, enabling throws and the vertex calls may run. A default vertex holds each attribute's last
 * set value and seeds every new vertex. m_Cursor points at the vertex being built, just past the
 * m_VertexCount finished ones.
 */
#include "Graphics/Meshes/MeshBuilder.h"

#include "Utility/Assert.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Graphics
{
    // Only the attribute states are created here; stride and vertex storage stay empty until
    // CommitAttribs.
    MeshBuilder::MeshBuilder(PrimitiveType primitiveType, bool indexed)
        : m_Indexed(indexed), m_PrimitiveType(primitiveType)
    {
        CreateAttribStates();
    }

    // The stride is copied before AllocateDefaultVertex runs, because that call sizes the default
    // vertex from it.
    MeshBuilder::MeshBuilder(const MeshBuilder& other) : MeshBuilder(other.m_PrimitiveType, other.m_Indexed)
    {
        m_VertexStride = other.m_VertexStride;
        m_VertexCount = other.m_VertexCount;
        m_VertexData = other.m_VertexData;
        m_Indices = other.m_Indices;
        // Taking the smaller count keeps either state array from being overrun if the two builders
        // saw different registry sizes.
        const std::size_t count = std::min(m_AttribStateCount, other.m_AttribStateCount);
        for (std::size_t i = 0; i < count; ++i)
            m_AttribStates[i] = other.m_AttribStates[i];
        // The copied m_CurrentValue pointers still aim into the other builder's default vertex.
        // Allocating a copy here repoints them; without one they are cleared.
        if (other.m_DefaultVertex)
            AllocateDefaultVertex(other.m_DefaultVertex.get());
        else
            for (std::size_t i = 0; i < m_AttribStateCount; ++i)
                m_AttribStates[i].m_CurrentValue = nullptr;
        m_Cursor = m_VertexData.Data() + std::uint64_t(m_VertexStride) * m_VertexCount;
    }

    // The default vertex moves as a unique_ptr, so its block keeps its address and the moved
    // m_CurrentValue pointers stay valid.
    MeshBuilder::MeshBuilder(MeshBuilder&& other) noexcept
        : IMesh(other), m_Indexed(other.m_Indexed), m_PrimitiveType(other.m_PrimitiveType),
          m_VertexStride(other.m_VertexStride), m_VertexCount(other.m_VertexCount),
          m_AttribStates(std::move(other.m_AttribStates)),
          m_AttribStateCount(std::exchange(other.m_AttribStateCount, 0)),
          m_Cursor(std::exchange(other.m_Cursor, nullptr)), m_VertexData(std::move(other.m_VertexData)),
          m_Indices(std::move(other.m_Indices)), m_DefaultVertexBytes(other.m_DefaultVertexBytes),
          m_DefaultVertexWords(other.m_DefaultVertexWords), m_DefaultVertex(std::move(other.m_DefaultVertex))
    {
        // Leaves the source with no states, no cursor, no vertices and no indices.
        other.m_Indices.clear();
        other.m_VertexCount = 0;
    }

    MeshBuilder::~MeshBuilder() = default;

    void MeshBuilder::CreateAttribStates()
    {
        // State i belongs to registry entry i, which lets StateOf find a state by the attribute's
        // m_Index.
        const auto& registry = VertexAttributeBase::GetRegistry();
        m_AttribStateCount = VertexAttributeBase::GetRegistryCount();
        m_AttribStates = std::make_unique<AttribState[]>(m_AttribStateCount);
        for (std::size_t i = 0; i < m_AttribStateCount; ++i)
            m_AttribStates[i].m_Attribute = registry.Attributes[i];
    }

    MeshBuilder::AttribState& MeshBuilder::StateOf(const VertexAttributeBase& attribute)
    {
        RC_ASSERT(attribute.m_Index < m_AttribStateCount, "MeshBuilder: the attribute is not a usable registered one");
        return m_AttribStates[attribute.m_Index];
    }

    const MeshBuilder::AttribState& MeshBuilder::GetAttribState(const VertexAttributeBase& attribute) const
    {
        RC_ASSERT(attribute.m_Index < m_AttribStateCount, "MeshBuilder: the attribute is not a usable registered one");
        return m_AttribStates[attribute.m_Index];
    }

    void MeshBuilder::SetAttribEnabled(const VertexAttributeBase& attribute, bool enabled)
    {
        // Enabling after commit would change the stride and offsets that stored vertices already
        // use.
        if (IsCommitted())
            throw std::logic_error(
                "Attempted to call Graphics::MeshBuilder::SetAttribEnabled() after attributes were already committed");
        StateOf(attribute).m_Enabled = enabled;
    }

    void MeshBuilder::CommitAttribs()
    {
        if (IsCommitted())
            throw std::runtime_error("Attempted to call Graphics::MeshBuilder::CommitAttribs() a second time");
        // Offsets go in registry order with no padding. For example, enabled attributes of 12 and
        // 4 bytes get offsets 0 and 12 and a stride of 16.
        std::uint32_t stride = 0;
        for (std::size_t i = 0; i < m_AttribStateCount; ++i)
        {
            AttribState& state = m_AttribStates[i];
            if (!state.m_Enabled)
                continue;
            state.m_Offset = stride;
            stride += state.m_Attribute->m_Size;
        }
        m_VertexStride = stride;
        // The order matters: the default vertex needs the stride, ReserveVertices(0) then makes
        // room so the cursor is valid, and the first vertex is seeded last.
        AllocateDefaultVertex(nullptr);
        ReserveVertices(0);
        StartVertexFromDefault();
    }

    // The vertex being built starts with every attribute's current value, so no byte of a
    // finished vertex is left uninitialised.
    void MeshBuilder::StartVertexFromDefault()
    {
        // This is skipped for a zero stride or when there is no storage. It copies the whole
        // rounded-up default vertex, which can run up to 7 bytes past the stride; that is why
        // ReserveVertices adds m_DefaultVertexBytes of room.
        if (m_DefaultVertexWords && m_Cursor)
            std::memcpy(m_Cursor, m_DefaultVertex.get(), m_DefaultVertexBytes);
    }

    void MeshBuilder::AllocateDefaultVertex(const std::uint64_t* source)
    {
        // The size rounds up to whole 8-byte words: a stride of 20 gives 3 words, or 24 bytes.
        m_DefaultVertexWords = (std::uint64_t(m_VertexStride) + 7) / 8;
        m_DefaultVertexBytes = m_DefaultVertexWords * 8;
        m_DefaultVertex = std::make_unique<std::uint64_t[]>(m_DefaultVertexWords); // zero-filled
        auto* bytes = reinterpret_cast<std::uint8_t*>(m_DefaultVertex.get());
        // Each enabled attribute's current value sits in this buffer at its vertex offset, so the
        // default vertex has the same layout as a stored one.
        for (std::size_t i = 0; i < m_AttribStateCount; ++i)
            if (m_AttribStates[i].m_Enabled)
                m_AttribStates[i].m_CurrentValue = bytes + m_AttribStates[i].m_Offset;
        if (source && m_DefaultVertexBytes)
            std::memcpy(m_DefaultVertex.get(), source, m_DefaultVertexBytes);
    }

    void MeshBuilder::ReserveVertices(std::uint64_t n)
    {
        // The need is n vertices plus one default-vertex copy for the vertex in progress. For
        // example, stride 16 and n 10 need 176 bytes, so the buffer grows to 264.
        const std::uint64_t need = n * m_VertexStride + m_DefaultVertexBytes;
        if (m_VertexData.Size() >= need)
            return;
        // The cursor is recomputed because the resize may move the data.
        m_VertexData.Resize(need + need / 2);
        m_Cursor = m_VertexData.Data() + std::uint64_t(m_VertexStride) * m_VertexCount;
    }

    std::uint8_t* MeshBuilder::GetAttribPointer(const VertexAttributeBase& attribute)
    {
        const AttribState& state = StateOf(attribute);
        RC_ASSERT(IsCommitted() && state.m_Enabled,
                  "MeshBuilder::GetAttribPointer: enable the attribute and commit the builder first");
        // This points into the vertex in progress only, so unlike SetAttrib it leaves the value
        // that later vertices start with unchanged.
        return m_Cursor + state.m_Offset;
    }

    void MeshBuilder::SetAttrib(const VertexAttributeBase& attribute, const void* value, std::uint32_t size)
    {
        const AttribState& state = StateOf(attribute);
        RC_ASSERT(IsCommitted() && state.m_Enabled,
                  "MeshBuilder::SetAttrib: enable the attribute and commit the builder first");
        RC_ASSERT(size == attribute.m_Size, "MeshBuilder::SetAttrib: the value's size differs from the attribute's");
        if (!state.m_Enabled || !state.m_CurrentValue)
            return;
        const std::uint32_t bytes = std::min<std::uint32_t>(size, attribute.m_Size);
        // Writing the default vertex as well makes the value carry over to every following vertex
        // until it is set again.
        std::memcpy(state.m_CurrentValue, value, bytes);
        std::memcpy(m_Cursor + state.m_Offset, value, bytes);
    }

    void MeshBuilder::AddVertex()
    {
        RC_ASSERT(IsCommitted(), "MeshBuilder::AddVertex: commit the attributes first");
        // The reserve must come before the count changes: it recomputes the cursor from the old
        // count, and the increment and advance then move the cursor on by one stride.
        ReserveVertices(std::uint64_t(m_VertexCount) + 1);
        ++m_VertexCount;
        m_Cursor += m_VertexStride;
        StartVertexFromDefault();
    }

    std::uint8_t* MeshBuilder::AddVertices(std::uint32_t n)
    {
        RC_ASSERT(IsCommitted(), "MeshBuilder::AddVertices: commit the attributes first");
        ReserveVertices(std::uint64_t(m_VertexCount) + n);
        // The first of the n slots is the vertex that was in progress, and it is reset to the
        // default vertex like the others.
        std::uint8_t* const first = m_Cursor;
        for (std::uint32_t i = 0; i < n; ++i, m_Cursor += m_VertexStride)
            StartVertexFromDefault();
        m_VertexCount += n;
        // This seeds the next vertex in progress, after the n new ones.
        StartVertexFromDefault();
        return first;
    }

    void MeshBuilder::Clear()
    {
        // The buffer, layout and current values are kept; only the vertices and indices are
        // dropped.
        m_VertexCount = 0;
        m_Indices.clear();
        m_Cursor = m_VertexData.Data();
        StartVertexFromDefault();
    }
} // namespace Graphics
