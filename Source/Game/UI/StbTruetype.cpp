#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// The TrueType reader and rasteriser (stb_truetype), compiled once here for the UI texts. Its
// functions stand for those of Debian's shared stb library in the whole program, so they pack
// font glyphs with that library's rectangle packer (as Dear ImGui's font atlas expects), not with
// stb_truetype's smaller stand-in whose packing context Dear ImGui cannot use.
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
