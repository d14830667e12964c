#include "Graphics/Meshes/VertexAttribute.h"

#include "Utility/Log.h"
#include "Utility/TypeIndex.h"

#include <glm/ext/vector_float1.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstring>

namespace Graphics
{
    namespace
    {
        VertexAttributeBase::Registry& RegistryStorage()
        {
            static VertexAttributeBase::Registry registry;
            return registry;
        }

        // Set while the built-in attributes are being constructed, so that their own
        // registrations do not ask for them again.
        bool s_BuildingBuiltIns = false;
    } // namespace

    BuiltInVertexAttributes& BuiltInVertexAttributes::Get()
    {
        // Never destroyed: meshes and input layouts may refer to the attributes until exit.
        static BuiltInVertexAttributes* const attributes = []
        {
            s_BuildingBuiltIns = true;
            auto* built = new BuiltInVertexAttributes;
            s_BuildingBuiltIns = false;
            return built;
        }();
        return *attributes;
    }

    VertexAttributeBase::VertexAttributeBase(std::string semanticName, std::uint8_t size)
        : m_SemanticName(std::move(semanticName)), m_Size(size)
    {
        // Any other attribute registers after the built-in ones.
        if (!s_BuildingBuiltIns)
            BuiltInVertexAttributes::Get();
        Registry& registry = RegistryStorage();
        const std::size_t count = registry.Attributes.size();
        m_Index = std::uint8_t(count >= 255 ? 255 : count);
        if (count >= 255)
            Utility::LogError() << "Graphics::VertexAttributeBase: vertex attribute \"" << m_SemanticName
                                << "\" is past the 255 usable attributes and is never used" << std::endl;
        registry.Attributes.push_back(this);
        m_DefaultsOffset = std::int32_t(registry.TotalSize);
        registry.TotalSize += m_Size;
    }

    const VertexAttributeBase::Registry& VertexAttributeBase::GetRegistry()
    {
        BuiltInVertexAttributes::Get();
        return RegistryStorage();
    }

    std::uint8_t VertexAttributeBase::GetRegistryCount()
    {
        const std::size_t count = GetRegistry().Attributes.size();
        return std::uint8_t(count >= 255 ? 255 : count);
    }

    std::vector<std::uint8_t> VertexAttributeBase::BuildDefaultValuesLayout()
    {
        const Registry& registry = GetRegistry();
        const std::uint8_t count = GetRegistryCount();
        std::vector<std::uint8_t> layout(16, 0);
        for (std::uint8_t i = 0; i < count; ++i)
        {
            std::uint32_t size = 0;
            const auto* bytes = static_cast<const std::uint8_t*>(registry.Attributes[i]->GetDefaultValue(&size));
            layout.insert(layout.end(), bytes, bytes + size);
        }
        return layout;
    }

    namespace VertexAttributeDetail
    {
        // The program's float vectors use glm's default qualifier; the packed form is named
        // apart so that a build that switches the default to aligned vectors keeps both.
        template <int N> using PackedVector = glm::vec<N, float, glm::packed_highp>;
        template <int N> using ProgramVector = glm::vec<N, float, glm::defaultp>;

        std::uint64_t FloatTypeIndex() { return Utility::TypeIndexOf<float>(); }
        template <int N> std::uint64_t PackedVectorTypeIndex() { return Utility::TypeIndexOf<PackedVector<N>>(); }
        template <int N> std::uint64_t VectorTypeIndex() { return Utility::TypeIndexOf<ProgramVector<N>>(); }
        template <int N> const std::type_info& PackedVectorType() { return typeid(PackedVector<N>); }
        template <int N> const std::type_info& VectorType() { return typeid(ProgramVector<N>); }

#define RC_VERTEX_ATTRIBUTE_VECTORS(N)                                                                                 \
    template std::uint64_t PackedVectorTypeIndex<N>();                                                                 \
    template std::uint64_t VectorTypeIndex<N>();                                                                       \
    template const std::type_info& PackedVectorType<N>();                                                              \
    template const std::type_info& VectorType<N>();
        RC_VERTEX_ATTRIBUTE_VECTORS(1)
        RC_VERTEX_ATTRIBUTE_VECTORS(2)
        RC_VERTEX_ATTRIBUTE_VECTORS(3)
        RC_VERTEX_ATTRIBUTE_VECTORS(4)
#undef RC_VERTEX_ATTRIBUTE_VECTORS
    } // namespace VertexAttributeDetail
} // namespace Graphics

// The registry is complete before the first frame whatever the link order.
namespace
{
    [[maybe_unused]] const auto& s_BuiltInVertexAttributes = Graphics::BuiltInVertexAttributes::Get();
}
