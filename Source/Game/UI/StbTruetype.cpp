#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The TrueType reader and rasteriser (stb_truetype), compiled once here for the UI texts.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
