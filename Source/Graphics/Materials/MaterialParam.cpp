/*
 * Keeps the one global list of material parameters: each MaterialParamBase constructor appends
 * itself, and each destructor removes itself. A parameter's slot index is the list size at the
 * moment it is constructed. Lookups by name walk the list in registration order, so the earliest
 * match wins. ResetLazyDefaults asks every listed parameter to drop its cached function default.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Materials/MaterialParam.h"

#include "Utility/Log.h"

#include <algorithm>
#include <vector>

namespace Graphics
{
    namespace
    {
        // Built on first use, so parameters of any unit may register during static initialisation.
        std::vector<MaterialParamBase*>& Registry()
        {
            static std::vector<MaterialParamBase*> registry;
            return registry;
        }
    } // namespace

    MaterialParamGroup::MaterialParamGroup(std::string_view name, Utility::ReflectTypeInfo::MemberAttributes hints)
        : m_Name(name), m_Hints(std::move(hints))
    {
    }

    MaterialParamBase::MaterialParamBase(std::string_view name, const Utility::ReflectTypeInfo& type,
                                         const MaterialParamGroup* group,
                                         Utility::ReflectTypeInfo::MemberAttributes hints)
        : m_Name(name), m_Type(&type), m_Hints(std::move(hints)), m_Index(Registry().size()), m_Group(group)
    {
        Registry().push_back(this);
    }

    MaterialParamBase::~MaterialParamBase()
    {
        std::vector<MaterialParamBase*>& registry = Registry();
        const auto it = std::find(registry.begin(), registry.end(), this);
        if (it != registry.end())
            registry.erase(it);
    }

    // An enumeration counts as numeric whatever its underlying type. Arithmetic types count unless
    // they are bool. Vectors and textures fail both tests, because get_if yields null for them.
    bool MaterialParamBase::IsNumeric() const
    {
        if (std::holds_alternative<Utility::ReflectTypeInfo::EnumType>(m_Type->Data))
            return true;
        const auto* number = std::get_if<Utility::ReflectTypeInfo::ArithmeticType>(&m_Type->Data);
        return number && !number->IsBool;
    }

    MaterialParamBase* MaterialParamBase::TryFindByName(Utility::PooledString name)
    {
        for (MaterialParamBase* param : Registry())
            if (param->m_Name == name)
                return param;
        return nullptr;
    }

    MaterialParamBase* MaterialParamBase::FindByName(Utility::PooledString name)
    {
        if (MaterialParamBase* param = TryFindByName(name))
            return param;
        // Only this lookup logs; TryFindByName stays silent, so callers that expect a miss should
        // use that one.
        Utility::LogWarn() << "Invalid/unknown material parameter name \"" << name.View() << "\". Ignoring."
                           << std::endl;
        return nullptr;
    }

    std::span<MaterialParamBase* const> MaterialParamBase::GetRegistry() { return Registry(); }

    void MaterialParamBase::ResetLazyDefaults()
    {
        for (MaterialParamBase* param : Registry())
            param->ResetLazyDefault();
    }
} // namespace Graphics
