/*
 * Registers UIPath with reflection, exposing its one member Path, flagged to commit on Enter.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/UIPath.h"

#include "Utility/ReflectBuilders.h"

UTILITY_REFLECT_CLASS(Utility::UIPath, "UIPath", "struct Utility::UIPath")
{
    UTILITY_REFLECT_MEMBER("Path", Path).Flags(Utility::ReflectTypeInfo::MemberAttributes::CommitOnEnter);
}
