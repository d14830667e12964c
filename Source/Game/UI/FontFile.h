#pragma once
// Opening a TrueType font for stb_truetype. stb_truetype trusts every offset, count and length it
// reads from the file, so a truncated or damaged font makes it read outside the file (or recurse
// through composite glyphs without end). OpenFontFile checks first that everything it can read,
// for any character of the Basic Multilingual Plane (what a text holds), lies inside the file:
// the table directory, the character map in use, every glyph outline with its components, the
// metrics and both kerning tables ("kern" and GPOS pair adjustments).
//
// Read: fonts with TrueType outlines (glyf/loca), character map formats 0, 4, 6, 12 and 13.
// Refused: font collections, CFF outlines, character map format 2, composite glyphs that place
// components by matching points, composites nested deeper than MaxComponentDepth or through
// themselves, and glyphs that expand to more than MaxOutlinePoints points.
#include <cstddef>
#include <string>

struct stbtt_fontinfo;

namespace Engine::UI
{
    inline constexpr int MaxComponentDepth = 16;
    inline constexpr std::size_t MaxOutlinePoints = std::size_t(1) << 20;

    // Fills info for the first font of the bytes (which must outlive it). Empty when it can be
    // used, else why not; info is then not to be used.
    std::string OpenFontFile(const unsigned char* bytes, std::size_t size, stbtt_fontinfo& info);
} // namespace Engine::UI
