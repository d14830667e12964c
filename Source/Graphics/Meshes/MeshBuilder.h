#pragma once
// Graphics::MeshBuilder: a mesh filled on the processor like an immediate-mode vertex stream.
// Enable the attributes the mesh carries, commit them (which fixes the byte layout: offsets in
// registry order, packed without alignment), then write vertices one after another: the vertex
// being built sits at the cursor, the caller writes the attributes it wants through
// GetAttribPointer, and AddVertex finishes it and starts the next one as a copy of the default
// vertex. SetAttrib writes the default vertex too, so a value set once sticks for every
// following vertex (like a current colour). Clear keeps the layout and those current values.
//
// Vertex storage only grows (to 1.5 times the need), so a builder cleared and refilled every
// frame stops allocating once it has seen its largest frame. Main thread only; no locks.
#include "Graphics/Meshes/IMesh.h"
#include "Graphics/Meshes/VertexAttribute.h"
#include "Utility/Buffer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Graphics
{
    class MeshBuilder : public IMesh
    {
    public:
        struct AttribState
        {
            const VertexAttributeBase* m_Attribute = nullptr;
            std::uint32_t m_Offset = 0; // inside a vertex; set by CommitAttribs
            bool m_Enabled = false;
            std::uint8_t* m_CurrentValue = nullptr; // inside the default vertex (enabled attributes)
        };

        MeshBuilder(PrimitiveType primitiveType, bool indexed);
        MeshBuilder(const MeshBuilder& other);
        MeshBuilder(MeshBuilder&& other) noexcept;
        MeshBuilder& operator=(const MeshBuilder&) = delete;
        MeshBuilder& operator=(MeshBuilder&&) = delete;
        ~MeshBuilder() override;

        // Before CommitAttribs only; afterwards throws std::logic_error.
        void SetAttribEnabled(const VertexAttributeBase& attribute, bool enabled = true);
        // Fixes the layout; a second call throws std::runtime_error.
        void CommitAttribs();
        bool IsCommitted() const { return m_DefaultVertex != nullptr; }

        // Where the vertex being built keeps the attribute (enabled, builder committed).
        std::uint8_t* GetAttribPointer(const VertexAttributeBase& attribute);
        template <typename T> T* GetAttribPointer(const VertexAttributeBase& attribute)
        {
            return reinterpret_cast<T*>(GetAttribPointer(attribute));
        }
        // Writes the value into the default vertex and into the vertex being built. `size` is the
        // attribute's size.
        void SetAttrib(const VertexAttributeBase& attribute, const void* value, std::uint32_t size);
        template <typename T> void SetAttrib(const VertexAttributeBase& attribute, const T& value)
        {
            SetAttrib(attribute, &value, std::uint32_t(sizeof(T)));
        }
        void AddVertex();
        // Finishes n vertices at once, each a copy of the default vertex, and returns the first
        // of them for the caller to write what differs (stride apart). The vertex being built is
        // among them, so what was written into it is replaced; the next one starts from default.
        std::uint8_t* AddVertices(std::uint32_t n);
        void AddIndex(std::uint32_t index) { m_Indices.push_back(index); }
        // Forgets the vertices and indices; layout and current values stay.
        void Clear();
        // Makes room for n vertices plus a whole default vertex at the cursor.
        void ReserveVertices(std::uint64_t n);

        PrimitiveType GetPrimitiveType() const { return m_PrimitiveType; }
        bool IsIndexed() const { return m_Indexed; }
        std::uint32_t GetVertexStride() const { return m_VertexStride; }
        std::uint32_t GetVertexCount() const { return m_VertexCount; }
        // The finished vertices: stride x count bytes.
        std::span<const std::uint8_t> GetVertexData() const
        {
            return {m_VertexData.Data(), std::size_t(std::uint64_t(m_VertexStride) * m_VertexCount)};
        }
        const std::vector<std::uint32_t>& GetIndices() const { return m_Indices; }
        // One state per usable registered attribute, indexed by attribute index.
        std::span<const AttribState> GetAttribStates() const { return {m_AttribStates.get(), m_AttribStateCount}; }
        const AttribState& GetAttribState(const VertexAttributeBase& attribute) const;
        // Storage held for vertices (tests and statistics).
        std::uint64_t GetVertexCapacity() const { return m_VertexData.Size(); }
        std::uint64_t GetDefaultVertexBytes() const { return m_DefaultVertexBytes; }

    private:
        void CreateAttribStates();
        void AllocateDefaultVertex(const std::uint64_t* source);
        void StartVertexFromDefault();
        AttribState& StateOf(const VertexAttributeBase& attribute);

        bool m_Indexed = false;
        PrimitiveType m_PrimitiveType = PrimitiveType::Triangles;
        std::uint32_t m_VertexStride = 0;
        std::uint32_t m_VertexCount = 0;
        std::unique_ptr<AttribState[]> m_AttribStates;
        std::size_t m_AttribStateCount = 0;
        std::uint8_t* m_Cursor = nullptr;
        Utility::Buffer m_VertexData;
        std::vector<std::uint32_t> m_Indices;
        std::uint64_t m_DefaultVertexBytes = 0;
        std::uint64_t m_DefaultVertexWords = 0;
        std::unique_ptr<std::uint64_t[]> m_DefaultVertex;
    };
} // namespace Graphics
