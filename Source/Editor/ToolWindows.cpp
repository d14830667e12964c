/*
 * Defines the open flags of the console, performance overlay, sound test and combat editor
 * windows; each starts closed.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/ToolWindows.h"

namespace ImGuiSystem
{
    bool ConsoleOpen = false;
    bool PerfOverlayOpen = false;
    bool SoundTestOpen = false;
} // namespace ImGuiSystem

namespace Inspector
{
    bool CombatEditorOpen = false;
} // namespace Inspector
