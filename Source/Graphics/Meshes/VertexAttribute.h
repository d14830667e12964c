#pragma once
// Vertex attributes: the named, typed vertex components every mesh is made of ("POSITION",
// "COLOR", "TEXCOORD", ...), each a vector of one to four floats with a default value. All live
// in one process-wide registry; an attribute's position there is its index, and every
// per-attribute table (the mesh builder's attribute states) is indexed by it.
//
// The registry is filled during static initialisation and only read afterwards (main thread).
// Its order is fixed: the seven built-in attributes below are constructed together, in table
// order, the first time the registry is reached, whichever unit reaches it first.
//
// The default values layout (BuildDefaultValuesLayout) is 16 zero bytes followed by every
// attribute's default value in registry order; shader inputs that a mesh lacks read from it.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Graphics
{
    class VertexAttributeBase
    {
    public:
        struct Registry
        {
            std::vector<VertexAttributeBase*> Attributes; // registration order: position i has m_Index i
            std::uint32_t TotalSize = 0;                  // running total of m_Size
        };

        // The registry with the built-in attributes registered.
        static const Registry& GetRegistry();
        // Usable attributes: the registry's size, at most 255. Loops over attributes and
        // per-attribute arrays use this count.
        static std::uint8_t GetRegistryCount();
        // 16 zero bytes, then each usable attribute's default value in registry order.
        static std::vector<std::uint8_t> BuildDefaultValuesLayout();

        virtual std::uint8_t GetComponentCount() const = 0;
        virtual std::uint64_t GetComponentTypeIndex() const = 0;
        virtual const std::type_info& GetComponentType() const = 0;
        // 0: per-vertex data.
        virtual std::uint8_t GetInstanceStepRate() const = 0;
        virtual std::uint64_t GetPackedVectorTypeIndex() const = 0;
        // The vector type the rest of the program uses for N floats (as material parameters do).
        virtual std::uint64_t GetVectorTypeIndex() const = 0;
        virtual const std::type_info& GetPackedVectorType() const = 0;
        virtual const std::type_info& GetVectorType() const = 0;
        // The default value's bytes; its size (N * 4) goes to *size.
        virtual const void* GetDefaultValue(std::uint32_t* size) const = 0;

        std::string m_SemanticName;
        std::int32_t m_DefaultsOffset = 0; // of the default value inside the layout, after the 16 leading bytes
        std::uint8_t m_Index = 0;
        std::uint8_t m_Size = 0; // bytes in a vertex

    protected:
        // Registers the attribute (appends it and assigns index and defaults offset).
        VertexAttributeBase(std::string semanticName, std::uint8_t size);
        // Attributes are static objects that live as long as the process; none is destroyed
        // through the base.
        ~VertexAttributeBase() = default;
        VertexAttributeBase(const VertexAttributeBase&) = delete;
        VertexAttributeBase& operator=(const VertexAttributeBase&) = delete;
    };

    namespace VertexAttributeDetail
    {
        std::uint64_t FloatTypeIndex();
        template <int N> std::uint64_t PackedVectorTypeIndex();
        template <int N> std::uint64_t VectorTypeIndex();
        template <int N> const std::type_info& PackedVectorType();
        template <int N> const std::type_info& VectorType();
    } // namespace VertexAttributeDetail

    // Only float components are used by the program (N from 1 to 4, step rate 0); the template
    // keeps the component type and the step rate in the type as the shaders see them.
    template <typename T, int N, int StepRate> class VertexAttribute final : public VertexAttributeBase
    {
        static_assert(std::is_same_v<T, float> && N >= 1 && N <= 4 && StepRate >= 0 && StepRate <= 255);

    public:
        struct Value
        {
            float Components[N];
        };

        VertexAttribute(std::string semanticName, const Value& defaultValue)
            : VertexAttributeBase(std::move(semanticName), std::uint8_t(N * 4)), m_DefaultValue(defaultValue)
        {
        }

        std::uint8_t GetComponentCount() const override { return N; }
        std::uint64_t GetComponentTypeIndex() const override { return VertexAttributeDetail::FloatTypeIndex(); }
        const std::type_info& GetComponentType() const override { return typeid(T); }
        std::uint8_t GetInstanceStepRate() const override { return std::uint8_t(StepRate); }
        std::uint64_t GetPackedVectorTypeIndex() const override
        {
            return VertexAttributeDetail::PackedVectorTypeIndex<N>();
        }
        std::uint64_t GetVectorTypeIndex() const override { return VertexAttributeDetail::VectorTypeIndex<N>(); }
        const std::type_info& GetPackedVectorType() const override
        {
            return VertexAttributeDetail::PackedVectorType<N>();
        }
        const std::type_info& GetVectorType() const override { return VertexAttributeDetail::VectorType<N>(); }
        const void* GetDefaultValue(std::uint32_t* size) const override
        {
            if (size)
                *size = N * 4;
            return m_DefaultValue.Components;
        }

        Value m_DefaultValue;
    };

    // The built-in attributes, in registry order. The last four are the particle emitter's
    // vertex components; they are registered here, with the first three, so that their indices
    // never depend on the order in which units are initialised.
    struct BuiltInVertexAttributes
    {
        VertexAttribute<float, 3, 0> Position{"POSITION", {{0.0f, 0.0f, 0.0f}}};
        VertexAttribute<float, 4, 0> Color{"COLOR", {{1.0f, 1.0f, 1.0f, 1.0f}}};
        VertexAttribute<float, 2, 0> TexCoord{"TEXCOORD", {{0.0f, 0.0f}}};
        VertexAttribute<float, 4, 0> TexCoordBounds{"TEXCOORD_BOUNDS", {{0.0f, 0.0f, 0.0f, 0.0f}}};
        VertexAttribute<float, 2, 0> ParticleSize{"PARTICLE_SIZE", {{0.0f, 0.0f}}};
        VertexAttribute<float, 1, 0> ParticleRotation{"PARTICLE_ROTATION", {{0.0f}}};
        VertexAttribute<float, 1, 0> ParticleTextureFrame{"PARTICLE_TEXTURE_FRAME", {{0.0f}}};

        static BuiltInVertexAttributes& Get();
    };

    // The global names of the built-in attributes. Code that runs during static initialisation
    // reaches them through BuiltInVertexAttributes::Get() instead.
    namespace VertexAttributes
    {
        inline VertexAttribute<float, 3, 0>& Position = BuiltInVertexAttributes::Get().Position;
        inline VertexAttribute<float, 4, 0>& Color = BuiltInVertexAttributes::Get().Color;
        inline VertexAttribute<float, 2, 0>& TexCoord = BuiltInVertexAttributes::Get().TexCoord;
        inline VertexAttribute<float, 4, 0>& TexCoordBounds = BuiltInVertexAttributes::Get().TexCoordBounds;
        inline VertexAttribute<float, 2, 0>& ParticleSize = BuiltInVertexAttributes::Get().ParticleSize;
        inline VertexAttribute<float, 1, 0>& ParticleRotation = BuiltInVertexAttributes::Get().ParticleRotation;
        inline VertexAttribute<float, 1, 0>& ParticleTextureFrame = BuiltInVertexAttributes::Get().ParticleTextureFrame;
    } // namespace VertexAttributes
} // namespace Graphics
