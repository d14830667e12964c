/*
 * Checks an in-memory TrueType font before stb_truetype is allowed to read it. OpenFontFile runs
 * the checks in a fixed order. First come the table directory and the fixed-size tables, then
 * stbtt_InitFont itself. After that it checks the character map, the glyph outlines, the metrics
 * and the two kerning tables, each at an offset that stbtt_InitFont stored in info. Every read
 * goes through Bytes, which throws BadFont naming the part that lies outside the file;
 * OpenFontFile catches it and returns its text, so the checks never return an error value
 * themselves. GlyphCheck reads all glyphs before it expands any composite, so every component's
 * own point count is known before totals are summed.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/FontFile.h"

#include <stb_truetype.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

// Sections: the checked reader; the directory and the tables stbtt_InitFont reads; the character
// map; the glyph outlines; the metrics and kerning; OpenFontFile.
namespace Engine::UI
{
    namespace
    {
        // Thrown by Bytes and by every check below, and caught only in OpenFontFile, which returns
        // Why as the reason the font cannot be used.
        struct BadFont
        {
            std::string Why;
        };

        // Big-endian reads that refuse any byte outside the file.
        class Bytes
        {
        public:
            Bytes(const unsigned char* data, std::uint64_t size) : m_Data(data), m_Size(size) {}

            // Throws unless all count bytes from offset lie inside the file. The offset is tested
            // on its own first and count is compared with m_Size - offset, so the sum is never
            // formed and cannot wrap: with size 100, offset 10 and a count near 2^64, the second
            // test fails instead of overflowing.
            void Need(std::uint64_t offset, std::uint64_t count, const char* what) const
            {
                if (offset > m_Size || count > m_Size - offset)
                    throw BadFont{std::string(what) + " lies outside the file"};
            }
            std::uint32_t U8(std::uint64_t at, const char* what) const
            {
                Need(at, 1, what);
                return m_Data[at];
            }
            // Big-endian: the bytes 0x12 0x34 give 0x1234.
            std::uint32_t U16(std::uint64_t at, const char* what) const
            {
                Need(at, 2, what);
                return std::uint32_t(m_Data[at]) << 8 | m_Data[at + 1];
            }
            // All four bytes are checked first, so an error names the whole field and the two U16
            // reads that follow cannot fail.
            std::uint32_t U32(std::uint64_t at, const char* what) const
            {
                Need(at, 4, what);
                return U16(at, what) << 16 | U16(at + 2, what);
            }

        private:
            // Not freed here; the caller's buffer must outlive the reader.
            const unsigned char* m_Data;
            std::uint64_t m_Size;
        };

        // Packs four characters into the big-endian number that a table tag or font version has in
        // the file, for example "head" becomes 0x68656164. Each character goes through uint8_t so
        // that values above 127 do not sign-extend.
        std::uint32_t Tag(const char* text)
        {
            return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
                   std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint8_t(text[3]);
        }

        // The offset of the first table of the tag, as stb_truetype finds it; 0 when absent.
        std::uint32_t FindTable(const Bytes& file, const char* tag)
        {
            // The table count sits at offset 4, and the 16-byte records start at 12 with the tag
            // at +0 and the offset at +8.
            const std::uint32_t count = file.U16(4, "the table directory");
            for (std::uint32_t i = 0; i < count; ++i)
                if (file.U32(12 + 16 * std::uint64_t(i), "the table directory") == Tag(tag))
                    return file.U32(12 + 16 * std::uint64_t(i) + 8, "the table directory");
            // 0 doubles as "absent", so a table recorded at offset 0 reads as missing.
            return 0;
        }

        // What stbtt_InitFont reads before it can be called.
        void CheckDirectory(const Bytes& file)
        {
            // Only the first four bytes decide the kind: collections and CFF fonts get their own
            // reasons, and anything other than the three accepted TrueType versions is refused.
            const std::uint32_t version = file.U32(0, "the font header");
            if (version == Tag("ttcf"))
                throw BadFont{"font collections are not read"};
            if (version != 0x00010000u && version != Tag("true") && version != Tag("1\0\0\0"))
                throw BadFont{version == Tag("OTTO") ? "only TrueType outlines are read, not CFF"
                                                     : "it does not start like a TrueType font"};
            // Checks the whole directory at once, so FindTable's record reads cannot fail partway;
            // a count of 20 needs bytes 12 up to 332.
            file.Need(12, 16 * std::uint64_t(file.U16(4, "the table directory")), "the table directory");
            for (const char* required : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"})
                if (FindTable(file, required) == 0)
                    throw BadFont{std::string("it has no \"") + required + "\" table"};
            // Only the leading bytes of these tables are checked, with lengths fixed here rather
            // than read from the directory's length fields.
            file.Need(FindTable(file, "head"), 54, "the \"head\" table");
            file.Need(FindTable(file, "hhea"), 36, "the \"hhea\" table");
            file.Need(FindTable(file, "maxp"), 6, "the \"maxp\" table");
            // The 8-byte encoding records follow the count at cmap+2; stbtt_InitFont scans them to
            // choose a map, so they must all lie inside the file before it runs.
            const std::uint32_t cmap = FindTable(file, "cmap");
            file.Need(cmap + std::uint64_t(4), 8 * std::uint64_t(file.U16(cmap + std::uint64_t(2), "cmap")),
                      "the character map's encodings");
        }

        // The character map stb_truetype chose: every position its lookup can read, for any
        // character up to U+FFFF.
        void CheckCharacterMap(const Bytes& file, std::uint64_t map)
        {
            const char* what = "the character map";
            const std::uint32_t format = file.U16(map, what);
            switch (format)
            {
            // Format 0's length field counts the whole subtable including its 6 header bytes, so a
            // length of 6 or less needs nothing more.
            case 0:
            {
                const std::uint32_t bytes = file.U16(map + 2, what);
                if (bytes > 6)
                    file.Need(map + 6, bytes - 6, what);
                return;
            }
            // Format 6 has its entry count at +8 and 2-byte glyph numbers from +10.
            case 6:
                file.Need(map + 10, 2 * std::uint64_t(file.U16(map + 8, what)), what);
                return;
            // Formats 12 and 13 have their group count at +12 and 12-byte groups from +16, so 100
            // groups need 1200 bytes.
            case 12:
            case 13:
                file.Need(map + 16, 12 * std::uint64_t(file.U32(map + 12, what)), what);
                return;
            case 4:
            {
                // The binary search steps once per entrySelector: more steps than a segment count
                // of 16 bits needs would make every lookup take up to 65535 of them.
                if (file.U16(map + 10, what) > 15)
                    throw BadFont{"its character map's search header is out of range"};
                // The binary search can land on any segment up to rangeShift + searchRange, also
                // when the header's search values disagree with the segment count.
                const std::uint64_t segments = file.U16(map + 6, what) >> 1;
                // Searching can go past the real segment count. For example, segCountX2 24 gives
                // 12 segments, while searchRange 16 and rangeShift 8 (both stored doubled) give 8
                // + 4 + 1 = 13, so 13 entries of each array are checked.
                const std::uint64_t reach = std::max<std::uint64_t>(segments, (file.U16(map + 8, what) >> 1) +
                                                                                  (file.U16(map + 12, what) >> 1) + 1);
                // The arrays follow the header. End codes start at +14, then come 2 pad bytes,
                // then start codes, deltas and range offsets, each 2*segments long, placed by the
                // true segment count.
                const std::uint64_t ends = map + 14, starts = map + 16 + 2 * segments, ranges = map + 16 + 6 * segments;
                // The range offsets come last, so checking them for reach entries also covers the
                // entries up to reach of the three arrays before them.
                file.Need(ranges, 2 * reach, what);
                for (std::uint64_t item = 0; item < reach; ++item)
                {
                    // A nonzero range offset points from its own position into the glyph list, and
                    // the segment's farthest character lies 2*(last-start) further on. For
                    // example, item 3 with offset 40, start 65 and last 70 needs 2 bytes at
                    // ranges+6+40+10.
                    const std::uint32_t offset = file.U16(ranges + 2 * item, what);
                    const std::uint32_t start = file.U16(starts + 2 * item, what);
                    const std::uint32_t last = file.U16(ends + 2 * item, what);
                    // If last were below start the subtraction would wrap, so such segments are
                    // skipped.
                    if (offset != 0 && last >= start)
                        file.Need(ranges + 2 * item + offset + 2 * std::uint64_t(last - start), 2,
                                  "the character map's glyph list");
                }
                return;
            }
            // Format 2 and any unlisted format end here.
            default:
                throw BadFont{"its character map has format " + std::to_string(format) +
                              " (0, 4, 6, 12 and 13 are read)"};
            }
        }

        // Each glyph's outline: the bytes of a simple glyph's flags and coordinates, a composite's
        // component records; then no composite may nest too deep, through itself, or expand to
        // too many points.
        class GlyphCheck
        {
        public:
            // Keeps references only; both the reader and info must outlive the check.
            GlyphCheck(const Bytes& file, const stbtt_fontinfo& info) : m_File(file), m_Info(info) {}

            // Works in two passes. ReadGlyph checks each outline's bytes and records its own
            // points and component list. Expand then totals the components, which needs the counts
            // of glyphs that come later in the font.
            void Run()
            {
                const std::uint32_t glyphs = std::uint32_t(m_Info.numGlyphs);
                const std::uint64_t entry = m_Info.indexToLocFormat == 0 ? 2 : 4;
                // Only short entries (0, storing offsets halved) and long entries (1) are known.
                if (m_Info.indexToLocFormat > 1)
                    throw BadFont{"its glyph index format is unknown"};
                // There are numGlyphs+1 entries because each glyph ends where the next one starts;
                // 100 glyphs in short format need 202 bytes.
                m_File.Need(std::uint64_t(m_Info.loca), entry * (std::uint64_t(glyphs) + 1), "the glyph index");
                m_Points.assign(glyphs, 0);
                m_Components.resize(glyphs);
                for (std::uint32_t g = 0; g < glyphs; ++g)
                    ReadGlyph(g);
                // Every glyph is expanded as a root at depth 0, and a finished glyph returns its
                // total at once, so each composite is summed a single time.
                m_State.assign(glyphs, 0);
                for (std::uint32_t g = 0; g < glyphs; ++g)
                    Expand(g, 0);
            }

        private:
            // Short entries store half the offset, so 0x0010 means byte 32 of glyf.
            std::uint64_t Location(std::uint32_t g) const
            {
                const std::uint64_t loca = std::uint64_t(m_Info.loca);
                return std::uint64_t(m_Info.glyf) + (m_Info.indexToLocFormat == 0
                                                         ? 2 * std::uint64_t(m_File.U16(loca + 2 * g, "loca"))
                                                         : m_File.U32(loca + 4 * std::uint64_t(g), "loca"));
            }

            void ReadGlyph(std::uint32_t g)
            {
                const std::uint64_t at = Location(g), end = Location(g + 1);
                if (at == end)
                    return;
                if (at > end)
                    throw BadFont{"glyph " + std::to_string(g) + " ends before it starts"};
                const char* what = "a glyph outline";
                // The 10-byte header holds the signed contour count and the bounding box.
                m_File.Need(at, 10, what);
                // A positive count means a simple glyph and -1 means a composite; 0 leaves the
                // glyph with no points.
                const auto contours = std::int16_t(m_File.U16(at, what));
                if (contours > 0)
                    ReadSimple(g, at, std::uint32_t(contours));
                else if (contours == -1)
                    ReadComposite(g, at);
                else if (contours < -1)
                    throw BadFont{"glyph " + std::to_string(g) + " has an unknown outline kind"};
            }

            void ReadSimple(std::uint32_t g, std::uint64_t at, std::uint32_t contours)
            {
                const char* what = "a glyph outline";
                // When the loop ends, previous holds the last point index and lastStart holds the
                // first point of the final contour.
                std::uint32_t previous = 0, lastStart = 0;
                for (std::uint32_t c = 0; c < contours; ++c)
                {
                    const std::uint32_t last = m_File.U16(at + 10 + 2 * c, what);
                    // Contour ends that do not rise would let the outline walk past them.
                    if (c > 0 && last <= previous)
                        throw BadFont{"glyph " + std::to_string(g) + " has contours out of order"};
                    lastStart = c > 0 ? previous + 1 : 0;
                    previous = last;
                }
                // The point count follows from the last contour end: ends 3 and 7 give 8 points.
                const std::uint32_t points = previous + 1;
                // Skips the contour ends, the 2-byte instruction length and the instructions it
                // counts, which lands on the flags.
                std::uint64_t p = at + 12 + 2 * std::uint64_t(contours) + m_File.U16(at + 10 + 2 * contours, what);
                std::vector<std::uint8_t> flags(points);
                // Flag bit 8 means the next byte repeats the flag that many more times. A repeat
                // that runs past the last point is simply left unused.
                std::uint32_t repeat = 0, flag = 0;
                for (std::uint32_t i = 0; i < points; ++i)
                {
                    if (repeat == 0)
                    {
                        flag = m_File.U8(p++, what);
                        if (flag & 8)
                            repeat = m_File.U8(p++, what);
                    }
                    else
                        --repeat;
                    flags[i] = std::uint8_t(flag);
                }
                // A contour that starts off the curve takes its start from the point after it:
                // the glyph's very last point cannot be one.
                if (lastStart == previous && !(flags[previous] & 1))
                    throw BadFont{"glyph " + std::to_string(g) + " ends with a contour of one point off the curve"};
                // Each coordinate takes 1 byte when its short bit (2 for x, 4 for y) is set, none
                // when only its same bit (16 for x, 32 for y) is set, and otherwise 2. So flag 0
                // needs 4 bytes, flag 6 needs 2 and flag 48 needs 0.
                std::uint64_t coordinates = 0;
                for (const std::uint8_t f : flags)
                    coordinates += ((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2);
                m_File.Need(p, coordinates, what);
                // Adds 2 per contour to the point count, so 8 points in 2 contours count as 12
                // toward MaxOutlinePoints.
                m_Points[g] = std::uint64_t(points) + 2 * contours;
            }

            // Each record holds 4 bytes of flags and a glyph number, then its arguments and an
            // optional scale; flag bit 32 says another record follows.
            void ReadComposite(std::uint32_t g, std::uint64_t at)
            {
                const char* what = "a composite glyph";
                std::uint64_t p = at + 10;
                for (bool more = true; more;)
                {
                    const std::uint32_t flags = m_File.U16(p, what);
                    const std::uint32_t component = m_File.U16(p + 2, what);
                    p += 4;
                    if (!(flags & 2))
                        throw BadFont{"glyph " + std::to_string(g) + " places a component by matching points"};
                    if (component >= std::uint32_t(m_Info.numGlyphs))
                        throw BadFont{"glyph " + std::to_string(g) + " names a glyph the font does not have"};
                    // Bit 1 makes the two arguments words (4 bytes) instead of bytes (2).
                    p += (flags & 1) ? 4 : 2;
                    // A scale follows: one value (bit 8, 2 bytes), separate x and y (bit 64, 4
                    // bytes) or a 2x2 matrix (bit 128, 8 bytes).
                    p += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
                    // Checks everything from the glyph start through this record, so a record that
                    // runs off the file throws before its component is kept.
                    m_File.Need(at, p - at, what);
                    m_Components[g].push_back(component);
                    more = (flags & 32) != 0;
                }
            }

            // The points of the glyph with its components expanded, within the limits.
            std::uint64_t Expand(std::uint32_t g, int depth)
            {
                // A done glyph returns its total. A glyph still marked 1 is on the current path,
                // so meeting it again is a cycle.
                if (m_State[g] == 2)
                    return m_Points[g];
                if (m_State[g] == 1)
                    throw BadFont{"glyph " + std::to_string(g) + " contains itself"};
                // The root is at depth 0, so a component reached at depth 17 is the first one
                // refused.
                if (depth > MaxComponentDepth)
                    throw BadFont{"composite glyphs nest deeper than " + std::to_string(MaxComponentDepth) + " levels"};
                m_State[g] = 1;
                for (const std::uint32_t component : m_Components[g])
                {
                    // A composite starts from 0 points and adds each component's total; a
                    // component used twice counts twice.
                    m_Points[g] += Expand(component, depth + 1);
                    // Tested after every addition, and each addend is at most MaxOutlinePoints, so
                    // the sum stays far below overflow.
                    if (m_Points[g] > MaxOutlinePoints)
                        throw BadFont{"glyph " + std::to_string(g) + " has more than " +
                                      std::to_string(MaxOutlinePoints) + " points"};
                }
                m_State[g] = 2;
                return m_Points[g];
            }

            const Bytes& m_File;
            const stbtt_fontinfo& m_Info;
            std::vector<std::uint64_t> m_Points;
            std::vector<std::vector<std::uint32_t>> m_Components;
            std::vector<std::uint8_t> m_State; // 0 not seen, 1 being expanded, 2 done
        };

        // The horizontal metrics of every glyph the character map can give.
        void CheckMetrics(const Bytes& file, const stbtt_fontinfo& info)
        {
            // Starts at the last glyph and rises to any number the map returns for U+0000 to
            // U+FFFF, so a map naming glyphs the font lacks still has metrics checked for them.
            std::uint32_t highest = std::uint32_t(std::max(info.numGlyphs - 1, 0));
            for (int c = 0; c <= 0xFFFF; ++c)
                highest = std::max(highest, std::uint32_t(stbtt_FindGlyphIndex(&info, c)));
            // The count of full advance-and-bearing records is at hhea+34.
            const std::uint64_t longMetrics = file.U16(std::uint64_t(info.hhea) + 34, "hhea");
            if (longMetrics == 0)
                throw BadFont{"it has no glyph advances"};
            const std::uint64_t hmtx = std::uint64_t(info.hmtx);
            file.Need(hmtx, 4 * longMetrics, "the glyph metrics");
            // Glyphs past the full records have only a 2-byte bearing: 10 full records and a
            // highest glyph of 14 need 40 bytes, then 10 more.
            if (highest >= longMetrics)
                file.Need(hmtx + 4 * longMetrics, 2 * (highest - longMetrics + 1), "the glyph metrics");
        }

        void CheckKern(const Bytes& file, std::uint64_t kern)
        {
            const char* what = "the \"kern\" table";
            // Only the first subtable is checked, and only when the table has one and its coverage
            // word is 1.
            if (file.U16(kern + 2, what) == 0 || file.U16(kern + 8, what) != 1)
                return;
            // The pair count is at +10 and the 6-byte pairs start at +18, so 50 pairs need 300
            // bytes.
            file.Need(kern + 18, 6 * std::uint64_t(file.U16(kern + 10, what)), what);
        }

        // The highest index a coverage table gives; -1 when it gives none.
        std::int64_t CheckCoverage(const Bytes& file, std::uint64_t coverage)
        {
            const char* what = "a GPOS coverage table";
            const std::uint32_t format = file.U16(coverage, what);
            // An unknown format has no count and returns -1.
            const std::uint64_t count = format == 1 || format == 2 ? file.U16(coverage + 2, what) : 0;
            std::int64_t highest = -1;
            if (format == 1)
            {
                file.Need(coverage + 4, 2 * count, what);
                // Format 1 lists glyphs, so the highest coverage index is count-1.
                highest = std::int64_t(count) - 1;
            }
            for (std::uint64_t i = 0; format == 2 && i < count; ++i)
            {
                const std::uint64_t range = coverage + 4 + 6 * i;
                const std::uint32_t start = file.U16(range, what), end = file.U16(range + 2, what);
                if (end >= start)
                    highest = std::max<std::int64_t>(highest, file.U16(range + 4, what) + std::int64_t(end - start));
            }
            return highest;
        }

        void CheckClassDefinition(const Bytes& file, std::uint64_t table)
        {
            const char* what = "a GPOS class definition";
            const std::uint32_t format = file.U16(table, what);
            // Format 1 has a glyph count at +4 and 2-byte classes from +6; format 2 has a range
            // count at +2 and 6-byte ranges from +4. Other formats are not checked.
            if (format == 1)
                file.Need(table + 6, 2 * std::uint64_t(file.U16(table + 4, what)), what);
            else if (format == 2)
                file.Need(table + 4, 6 * std::uint64_t(file.U16(table + 2, what)), what);
        }

        // The pair adjustments stb_truetype reads: lookups of type 2, formats 1 and 2 with an
        // x advance for the first glyph only.
        void CheckGpos(const Bytes& file, std::uint64_t gpos)
        {
            const char* what = "the GPOS table";
            // Only version 1.0 headers are checked; anything else returns at once.
            if (file.U16(gpos, what) != 1 || file.U16(gpos + 2, what) != 0)
                return;
            const std::uint64_t lookups = gpos + file.U16(gpos + 8, what);
            const std::uint32_t lookupCount = file.U16(lookups, what);
            for (std::uint32_t i = 0; i < lookupCount; ++i)
            {
                const std::uint64_t lookup = lookups + file.U16(lookups + 2 + 2 * std::uint64_t(i), what);
                // The subtable count is read before the type test, so its bytes must exist even
                // for lookups that are skipped.
                const std::uint32_t subtables = file.U16(lookup + 4, what);
                if (file.U16(lookup, what) != 2)
                    continue;
                for (std::uint32_t s = 0; s < subtables; ++s)
                {
                    const std::uint64_t table = lookup + file.U16(lookup + 6 + 2 * std::uint64_t(s), what);
                    const std::uint32_t format = file.U16(table, what);
                    const std::int64_t highest = CheckCoverage(file, table + file.U16(table + 2, what));
                    // Subtables with an empty coverage, another format, or other value formats for
                    // either glyph are skipped.
                    if (highest < 0 || (format != 1 && format != 2) || file.U16(table + 4, what) != 4 ||
                        file.U16(table + 6, what) != 0)
                        continue;
                    if (format == 1)
                    {
                        const std::uint32_t pairSets = file.U16(table + 8, what);
                        // There is one pair-set offset per coverage index, and only sets below the
                        // stored pair-set count have their 4-byte pair records checked.
                        for (std::int64_t c = 0; c <= highest; ++c)
                        {
                            const std::uint64_t pairs = table + file.U16(table + 10 + 2 * std::uint64_t(c), what);
                            const std::uint32_t count = file.U16(pairs, what);
                            if (c < pairSets)
                                file.Need(pairs + 2, 4 * std::uint64_t(count), what);
                        }
                    }
                    else
                    {
                        CheckClassDefinition(file, table + file.U16(table + 8, what));
                        CheckClassDefinition(file, table + file.U16(table + 10, what));
                        // Holds class-1 count times class-2 count records of 2 bytes each, so 3 by
                        // 4 classes need 24 bytes from +16.
                        file.Need(table + 16,
                                  2 * std::uint64_t(file.U16(table + 12, what)) * file.U16(table + 14, what), what);
                    }
                }
            }
        }
    } // namespace

    std::string OpenFontFile(const unsigned char* bytes, std::size_t size, stbtt_fontinfo& info)
    {
        // Below 12 bytes the table directory cannot be read, and stb_truetype keeps offsets in
        // int, so more than INT_MAX bytes cannot be addressed.
        if (!bytes || size < 12)
            return "it is shorter than a font's header";
        if (size > std::size_t(INT_MAX))
            return "it is larger than a font can be";
        const Bytes file(bytes, size);
        try
        {
            CheckDirectory(file);
            // Runs only after CheckDirectory, because it reads the directory, fixed tables and
            // encoding records without checks; a zero return is reported as a missing Unicode map.
            if (stbtt_InitFont(&info, bytes, 0) == 0)
                return "it has no Unicode character map";
            // Offsets past 2 GiB turn negative in stb_truetype's fields.
            for (const int offset :
                 {info.loca, info.head, info.glyf, info.hhea, info.hmtx, info.kern, info.gpos, info.index_map})
                if (offset < 0)
                    return "a table lies outside the file";
            // The remaining checks use offsets stored in info, so they must follow stbtt_InitFont
            // and the sign check.
            CheckCharacterMap(file, std::uint64_t(info.index_map));
            GlyphCheck(file, info).Run();
            CheckMetrics(file, info);
            // stb_truetype leaves kern and gpos at 0 when the font lacks them.
            if (info.kern)
                CheckKern(file, std::uint64_t(info.kern));
            if (info.gpos)
                CheckGpos(file, std::uint64_t(info.gpos));
        }
        catch (const BadFont& bad)
        {
            return bad.Why;
        }
        return {};
    }
} // namespace Engine::UI
