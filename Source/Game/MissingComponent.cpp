/*
 * Writes one error line naming the calling function, the missing component's type and the
 * GameObject's name, looking the object up by id only when it exists.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/MissingComponent.h"

#include "Engine/GameObject.h"
#include "Engine/GameObjectStore.h"
#include "Utility/Log.h"

#include <ostream>

namespace Engine
{
    void LogMissingComponent(std::string_view function, std::string_view typeName, std::uint64_t object)
    {
        const std::string_view name =
            GameObjectExists(object) ? std::string_view(GetGameObject(object).GetName()) : std::string_view();
        Utility::LogError() << function << "(): Missing " << typeName << " component on GameObject \"" << name << "\""
                            << std::endl;
    }
} // namespace Engine
