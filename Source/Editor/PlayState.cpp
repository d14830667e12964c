/*
 * Defines the play state and visibility flags, and tests the command line for editor mode.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Editor/PlayState.h"

#include "Utility/CommandLine.h"

namespace Editor
{
    std::int32_t PlayState = Stopped;
    bool Visible = true;

    bool IsEditorMode() { return Utility::CommandLine::HasSwitch("-editor"); }
} // namespace Editor
