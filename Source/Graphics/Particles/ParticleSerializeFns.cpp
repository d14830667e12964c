/*
 * Writes and reads a particle emitter as structured values. The reflected plain members go through
 * the class's generic serializer. The components go under a "Components" object keyed by each
 * component's class name, and each one goes through its own class callbacks. Reading rebuilds
 * every listed component from its name through the component factory and hands it to the emitter.
 * Both directions use the same return codes: 0 is success, 2 stops the work or drops that one
 * component, and 1 records a partial failure while the rest goes on.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Particles/ParticleEmitter.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

namespace Graphics
{
    using Serialization::Value;
    using Utility::ReflectTypeInfo;

    int ParticleSerializeFns::Serialize(const Utility::SerializeContext& context) const
    {
        const auto& emitter = *static_cast<const ParticleEmitter*>(context.Object);
        // std::get throws std::bad_variant_access if the registered type info is not a class type.
        const auto& type = std::get<ReflectTypeInfo::ClassType>(context.Class->TypeInfo->Data);
        int result = type.SerializeGeneric(context.Object, context.Out);
        if (result != 0)
        {
            Utility::LogError() << "Graphics::ParticleSerializeFns::Serialize"
                                << "(): Failed to auto-serialize simple class members of particle emitter" << std::endl;
            if (result == 2)
                return 2;
        }
        Value& components = context.Out["Components"];
        components.MakeObject();
        // Empty slots are skipped, so the written object lists only existing components.
        for (const ParticleEmitter::ComponentSlot& slot : emitter.GetSlots())
        {
            if (!slot.Component)
                continue;
            const ReflectTypeInfo::ClassData& data = slot.Component->GetClassType();
            Value value;
            const int r = data.SerializeCallbacks->Serialize(
                Utility::SerializeContext{slot.Component->GetReflectedObject(), &data, value});
            if (r != 0)
            {
                Utility::LogError() << "Failed to serialize component " << data.Name << std::endl;
                result = 1;
                // A component that returned 2 is left out, while one that returned 1 is still
                // written with what it produced.
                if (r == 2)
                    continue;
            }
            components[data.Name] = std::move(value);
        }
        return result;
    }

    int ParticleSerializeFns::Deserialize(const Utility::DeserializeContext& context) const
    {
        auto& emitter = *static_cast<ParticleEmitter*>(context.Object);
        const auto& type = std::get<ReflectTypeInfo::ClassType>(context.Class->TypeInfo->Data);
        int result = type.DeserializeGeneric(context.Object, context.In);
        if (result != 0)
        {
            Utility::LogError() << "Graphics::ParticleSerializeFns::Deserialize"
                                << "(): Failed to auto-deserialize simple class members of particle emitter"
                                << std::endl;
            if (result == 2)
                return 2;
            // Any other nonzero code from the plain members is reported as 1 from here on.
            result = 1;
        }
        const Value& components = context.In.GetRequired("Components");
        // A missing key returns 1 without a log line, because it is null and not found; a present
        // key holding anything but an object, even null, is logged.
        if (!components.IsObject())
        {
            if (!components.IsNull() || context.In.Find("Components"))
                Utility::LogError() << "Graphics::ParticleSerializeFns::Deserialize"
                                    << "(): \"Components\" is not an object" << std::endl;
            return 1;
        }
        for (const auto& [name, value] : components.GetObject())
        {
            const std::uint64_t index = ParticleComponents::IParticleComponent::FindComponentIndex(name);
            std::unique_ptr<ParticleComponents::IParticleComponent> component =
                ParticleComponents::CreateComponent(index);
            // An unknown name yields no component, so the entry is skipped silently and the result
            // becomes 1.
            if (!component)
            {
                result = 1;
                continue;
            }
            const ReflectTypeInfo::ClassData& data = component->GetClassType();
            const int r = data.SerializeCallbacks->Deserialize(
                Utility::DeserializeContext{component->GetReflectedObject(), &data, value});
            if (r != 0)
            {
                Utility::LogError() << "Failed to deserialize particle component \"" << name << "\"" << std::endl;
                result = 1;
                // Code 2 discards the new component; code 1 still adds it with the members that
                // were read.
                if (r == 2)
                    continue;
            }
            emitter.AddComponent(std::move(component));
        }
        return result;
    }

    const ParticleSerializeFns& ParticleSerializeFns::Instance()
    {
        // There is one shared instance, created on the first call; C++ runs this initialisation
        // once even when first calls happen at the same time.
        static const ParticleSerializeFns callbacks;
        return callbacks;
    }
} // namespace Graphics
