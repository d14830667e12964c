#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The registration rows of the UI types (their order and ids are in Game/ComponentTypes.cpp).
#include "Game/ComponentTypeRows.h"
#include "Game/UI/ImageToggler.h"
#include "Game/UI/UIComponent.h"

RC_COMPONENT_TYPE_ROW(UIComponent, Engine::UI::UIComponent)
RC_COMPONENT_TYPE_ROW(ImageToggler, Engine::UI::ImageToggler)
