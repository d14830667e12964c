#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The descriptions of the UI types, from their rows in Game/ComponentTypeList.h.
#include "Game/ComponentTypeRows.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/UIComponent.h"

RC_UI_COMPONENT_TYPES(RC_DEFINE_COMPONENT_TYPE)
