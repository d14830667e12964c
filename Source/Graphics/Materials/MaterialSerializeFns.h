#pragma once
// The JSON form of materials: an object with "__Shader" (the shader's name) and one member per
// parameter set on the material, named like the parameter. Reading is forgiving: unknown names
// and unreadable values are reported and skipped (result 1) and never stop the other members;
// values may come as their own JSON kind, as numbers or numeric text, or as an object whose
// string member "Value" is read as text.
//
// Every reflected Graphics::Material member converts through this form (the reflection record
// "Material" has these callbacks); SerializeMaterial / DeserializeMaterial are the direct calls.
#include "Utility/ReflectTypeInfo.h"

#include <glm/fwd.hpp>

#include <cstdint>
#include <string_view>

namespace Serialization
{
    class Value;
}

namespace Graphics
{
    class Material;
    class MaterialParamBase;
    struct MaterialSlot;

    class MaterialSerializeFns final : public Utility::ISerializeCallbacks
    {
    public:
        // Result 0, or 1 when a parameter's value could not be written (reported).
        int Serialize(const Utility::SerializeContext& context) const override;
        // Result 0, or 1 when any member was skipped or failed (reported). Never 2.
        int Deserialize(const Utility::DeserializeContext& context) const override;

        // Writes one set slot into the object; the reflection's result for the value.
        static int WriteParam(Serialization::Value& object, const MaterialSlot& slot);
        // Reads one member in the typed forms into the material: 0, or 2 when it was not read.
        static int DeserializeTyped(const MaterialParamBase& param, std::string_view memberName,
                                    const Serialization::Value& value, Material& material);

        static const MaterialSerializeFns& Instance();
    };

    int SerializeMaterial(const Material& material, Serialization::Value& out);
    int DeserializeMaterial(Material& material, const Serialization::Value& in);

    // The readers of the typed forms; each reports its own failure and stores nothing then. The
    // member name is used in messages only.
    bool TryGetBool(std::string_view member, const Serialization::Value& value, bool& out);
    // For float and the eight sized integers; `enumeration` lets text name an entry.
    template <class T>
    bool TryGetNumber(std::string_view member, const Serialization::Value& value, T& out,
                      const Utility::ReflectEnum* enumeration);
    template <int N>
    bool TryGetGlmVec(std::string_view member, const Serialization::Value& value,
                      glm::vec<N, float, glm::defaultp>& out, std::string_view typeName);
    void InvalidTypeError(std::string_view member, const Serialization::Value& value, std::string_view typeName);
} // namespace Graphics
