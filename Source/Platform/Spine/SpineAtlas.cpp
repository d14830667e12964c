// Text atlas reader: pages (image name, size, format, filters, wrap) and their regions.
#include "Platform/Spine/SpineInternal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    using SpineInternal::CopyString;

    // Strips spaces and tabs from both ends, and also a trailing carriage return, so CRLF files
    // parse the same as LF files; a carriage return at the front is kept.
    std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        return text;
    }

    // Splits "a, b, c" into up to max trimmed values; false when there are more.
    bool SplitValues(std::string_view text, std::vector<std::string_view>& out, size_t max)
    {
        out.clear();
        while (true)
        {
            size_t comma = text.find(',');
            // Each piece is pushed before the count test, so on failure out holds max + 1 entries;
            // empty text or a trailing comma gives an empty piece, e.g. "1," yields "1" and "".
            out.push_back(Trim(text.substr(0, comma)));
            if (out.size() > max)
                return false;
            if (comma == std::string_view::npos)
                return true;
            text.remove_prefix(comma + 1);
        }
    }

    bool ParseInt(std::string_view text, int& out)
    {
        if (text.empty() || text.size() > 15)
            return false;
        // strtol needs a zero-terminated string, which a string_view need not be, hence the copy;
        // the 15-character cap above also bounds that copy.
        std::string copy(text);
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(copy.c_str(), &end, 10);
        // end must reach the terminator, so trailing text such as "12px" fails; errno catches
        // overflow of long, and the range test catches values that fit a long but not an int where
        // long is wider.
        if (*end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
            return false;
        out = static_cast<int>(value);
        return true;
    }

    bool ParseInts(std::string_view text, std::vector<std::string_view>& scratch, int* out, size_t count)
    {
        // Exactly count values are required: for count 2, "1,2" passes, "1" fails the size test
        // and "1,2,3" fails in SplitValues; out may be partly written when a later value fails.
        if (!SplitValues(text, scratch, count) || scratch.size() != count)
            return false;
        for (size_t i = 0; i < count; ++i)
            if (!ParseInt(scratch[i], out[i]))
                return false;
        return true;
    }

    // Returns the first index whose name matches exactly, case included; callers cast that index
    // straight to the spAtlas enum, so table order fixes the value produced, and they reject a
    // match at index 0.
    bool Lookup(std::string_view text, const char* const* names, int count, int& out)
    {
        for (int i = 0; i < count; ++i)
            if (text == names[i])
            {
                out = i;
                return true;
            }
        return false;
    }

    const char* const kFormatNames[] = {"",       "Alpha",    "Intensity", "LuminanceAlpha",
                                        "RGB565", "RGBA4444", "RGB888",    "RGBA8888"};
    const char* const kFilterNames[] = {"",
                                        "Nearest",
                                        "Linear",
                                        "MipMap",
                                        "MipMapNearestNearest",
                                        "MipMapLinearNearest",
                                        "MipMapNearestLinear",
                                        "MipMapLinearLinear"};

    class AtlasReader
    {
    public:
        // m_Data views the caller's buffer without copying it, so that buffer must outlive Read; a
        // null dir becomes an empty directory.
        AtlasReader(const char* data, int length, const char* dir) : m_Data(data, length), m_Dir(dir ? dir : "") {}

        spAtlas* Read(void* rendererObject)
        {
            // Pages and regions are linked into this atlas as they are read, so disposing it on
            // either failure path below also frees whatever was read before the failure.
            m_Atlas = SpineInternal::New<spAtlas>();
            m_Atlas->rendererObject = rendererObject;
            bool ok = true;
            try
            {
                ok = ReadLines();
            }
            catch (...)
            {
                // Allocations go through hooks that throw std::bad_alloc; the partial atlas is
                // freed and the exception passed on unchanged.
                spAtlas_dispose(m_Atlas);
                throw;
            }
            if (!ok)
            {
                spAtlas_dispose(m_Atlas);
                return nullptr;
            }
            return m_Atlas;
        }

    private:
        enum class Expect
        {
            Page,       // after a blank line or at the start: the next name is a page image
            PageField,  // after a page name: its fields, or a region name
            RegionField // after a region name: its fields, or the next region name
        };

        bool Fail(const std::string& what)
        {
            std::string text = "spAtlas_create(): line " + std::to_string(m_Line) + ": " + what;
            SpineInternal::Report(text.c_str());
            return false;
        }

        bool ReadLines()
        {
            Expect expect = Expect::Page;
            size_t position = 0;
            // The <= bound lets a last line without a newline be read: for "a\nb" (size 3) the
            // lines are "a" then "b", leaving position at 4. Text ending in a newline yields one
            // extra empty line, which only resets the state; empty text gives an empty atlas.
            while (position <= m_Data.size())
            {
                size_t end = m_Data.find('\n', position);
                if (end == std::string_view::npos)
                    end = m_Data.size();
                std::string_view line = Trim(m_Data.substr(position, end - position));
                position = end + 1;
                ++m_Line;
                // Names are copied into zero-terminated strings, so a zero byte inside a line is
                // refused rather than cutting a name short.
                if (line.find('\0') != std::string_view::npos)
                    return Fail("the text holds a zero byte");
                if (line.empty())
                {
                    // A blank line ends the page block; m_Page stays set so the next page links
                    // after it, and m_PageFields is kept so a page that never got a region still
                    // gets its texture in AddPage.
                    expect = Expect::Page;
                    m_Region = nullptr;
                    continue;
                }
                // A line without a colon is a name: a page at the start of a block, otherwise a
                // region. Only the first colon splits, so a value may itself contain colons.
                size_t colon = line.find(':');
                if (colon == std::string_view::npos)
                {
                    if (expect == Expect::Page)
                    {
                        if (!AddPage(line))
                            return false;
                        expect = Expect::PageField;
                    }
                    else
                    {
                        AddRegion(line);
                        expect = Expect::RegionField;
                    }
                    continue;
                }
                std::string_view key = Trim(line.substr(0, colon));
                std::string_view value = Trim(line.substr(colon + 1));
                bool ok = true;
                if (expect == Expect::Page)
                    ok = Fail("\"" + std::string(key) + "\" comes before any page name");
                else if (expect == Expect::PageField)
                    ok = PageField(key, value);
                else
                    ok = RegionField(key, value);
                if (!ok)
                    return false;
            }
            return FinishRegions();
        }

        bool AddPage(std::string_view name)
        {
            // Width starts at zero from the zeroed allocation and only a valid size line makes it
            // positive, so this rejects a previous page that had no size line.
            if (m_Page && m_Page->width <= 0)
                return Fail("page \"" + std::string(m_Page->name) + "\" has no size line");
            // A page's texture is normally made when its first region arrives; a page still taking
            // fields here had no region, so its texture is made before m_Page moves on.
            if (m_Page && m_PageFields)
                CreateTexture(); // a page without regions
            auto* page = SpineInternal::New<spAtlasPage>();
            page->atlas = m_Atlas;
            page->name = CopyString(name.data(), name.size());
            page->format = SP_ATLAS_RGBA8888;
            page->minFilter = page->magFilter = SP_ATLAS_LINEAR;
            page->uWrap = page->vWrap = SP_ATLAS_CLAMPTOEDGE;
            if (m_Page)
                m_Page->next = page;
            else
                m_Atlas->pages = page;
            m_Page = page;
            m_PageFields = true;
            return true;
        }

        bool PageField(std::string_view key, std::string_view value)
        {
            if (!m_PageFields)
                return Fail("\"" + std::string(key) + "\" of a page after its regions began");
            int values[2];
            if (key == "size")
            {
                // Both numbers must be above zero: "1024, 512" sets width 1024 and height 512,
                // while "0, 512" or "1024" fails.
                if (!ParseInts(value, m_Scratch, values, 2) || values[0] <= 0 || values[1] <= 0)
                    return Fail("page size \"" + std::string(value) + "\" is not two positive whole numbers");
                m_Page->width = values[0];
                m_Page->height = values[1];
            }
            else if (key == "format")
            {
                int format = 0;
                if (!Lookup(value, kFormatNames, 8, format) || format == 0)
                    return Fail("unknown page format \"" + std::string(value) + "\"");
                m_Page->format = static_cast<spAtlasFormat>(format);
            }
            else if (key == "filter")
            {
                int min = 0, mag = 0;
                // Two names are needed, minification first, then magnification, e.g. "Linear,
                // Nearest"; a single name fails the size test.
                if (!SplitValues(value, m_Scratch, 2) || m_Scratch.size() != 2 ||
                    !Lookup(m_Scratch[0], kFilterNames, 8, min) || !Lookup(m_Scratch[1], kFilterNames, 8, mag) ||
                    min == 0 || mag == 0)
                    return Fail("unknown page filter \"" + std::string(value) + "\"");
                m_Page->minFilter = static_cast<spAtlasFilter>(min);
                m_Page->magFilter = static_cast<spAtlasFilter>(mag);
            }
            else if (key == "repeat")
            {
                // Only these four spellings pass; the letters then choose the axes, so "xy"
                // repeats both, "x" only u, and "none" leaves both clamped.
                if (value != "none" && value != "x" && value != "y" && value != "xy")
                    return Fail("unknown page repeat \"" + std::string(value) + "\"");
                if (value.find('x') != std::string_view::npos)
                    m_Page->uWrap = SP_ATLAS_REPEAT;
                if (value.find('y') != std::string_view::npos)
                    m_Page->vWrap = SP_ATLAS_REPEAT;
            }
            else if (key != "pma" && key != "scale")
                return Fail("\"" + std::string(key) + "\" is not a page field (a region needs a page line before it)");
            return true;
        }

        void AddRegion(std::string_view name)
        {
            // The first region of a page closes its field block and makes its texture, so the
            // texture callback sees the page's final format, filters and wrap; later key lines
            // belong to the region.
            if (m_PageFields)
            {
                m_PageFields = false;
                CreateTexture();
            }
            auto* region = SpineInternal::New<spAtlasRegion>();
            region->name = CopyString(name.data(), name.size());
            region->page = m_Page;
            // -1 marks values the file has not given; FinishRegions replaces an original size
            // still at -1 with the region's size.
            region->index = -1;
            region->originalWidth = region->originalHeight = -1;
            // Regions of all pages form one list in file order, appended through m_LastRegion;
            // m_Region is the one that the following key lines fill.
            if (m_LastRegion)
                m_LastRegion->next = region;
            else
                m_Atlas->regions = region;
            m_LastRegion = region;
            m_Region = region;
        }

        void CreateTexture()
        {
            std::string path = m_Dir;
            // Directory and page name are joined with one slash: "assets" and "hero.png" give
            // "assets/hero.png", "assets/" is used as it is, and an empty directory leaves
            // "hero.png".
            if (!path.empty() && path.back() != '/' && path.back() != '\\')
                path += '/';
            path += m_Page->name;
            SpineInternal::CreatePageTexture(m_Page, path.c_str());
        }

        bool RegionField(std::string_view key, std::string_view value)
        {
            int values[4];
            if (key == "rotate")
            {
                // rotate is stored as a flag: "true" or "90" set it, "false" or "0" keep the
                // zeroed default, and any other angle such as "270" fails.
                if (value == "true" || value == "90")
                    m_Region->rotate = 1;
                else if (value != "false" && value != "0")
                    return Fail("region \"" + std::string(m_Region->name) + "\" has a bad rotate \"" +
                                std::string(value) + "\"");
            }
            else if (key == "xy" || key == "size" || key == "orig" || key == "offset")
            {
                if (!ParseInts(value, m_Scratch, values, 2))
                    return Fail("region \"" + std::string(m_Region->name) + "\" has a bad " + std::string(key) + " \"" +
                                std::string(value) + "\"");
                // Position, size and original size must not be negative, but offsets may be, so
                // the offset branch clears the flag. The values are stored before the test, and a
                // failure discards the whole atlas.
                bool negative = values[0] < 0 || values[1] < 0;
                if (key == "xy")
                    m_Region->x = values[0], m_Region->y = values[1];
                else if (key == "size")
                    m_Region->width = values[0], m_Region->height = values[1];
                else if (key == "orig")
                    m_Region->originalWidth = values[0], m_Region->originalHeight = values[1];
                else
                    m_Region->offsetX = values[0], m_Region->offsetY = values[1], negative = false;
                if (negative)
                    return Fail("region \"" + std::string(m_Region->name) + "\" has a negative " + std::string(key));
            }
            else if (key == "split" || key == "pad")
            {
                // Four values are required; the array is allocated on first use through a
                // reference to the region's own field, so a repeated split or pad line overwrites
                // the earlier numbers.
                if (!ParseInts(value, m_Scratch, values, 4))
                    return Fail("region \"" + std::string(m_Region->name) + "\" has a bad " + std::string(key));
                int*& target = key == "split" ? m_Region->splits : m_Region->pads;
                if (!target)
                    target = SpineInternal::NewArray<int>(4);
                std::memcpy(target, values, sizeof values);
            }
            else if (key == "index")
            {
                if (!ParseInt(value, m_Region->index))
                    return Fail("region \"" + std::string(m_Region->name) + "\" has a bad index");
            }
            // Other fields of newer exports (for example "bounds" or custom values) are left alone.
            return true;
        }

        // Texture coordinates once every region's size is known; checks regions against their page.
        bool FinishRegions()
        {
            if (m_Page && m_Page->width <= 0)
                return Fail("page \"" + std::string(m_Page->name) + "\" has no size line");
            if (m_Page && m_PageFields)
                CreateTexture();
            for (spAtlasRegion* region = m_Atlas->regions; region; region = region->next)
            {
                spAtlasPage* page = region->page;
                // A rotated region fills height by width pixels on its page, so the sizes swap
                // before the bounds test and the coordinates; the sums use long long, so they
                // cannot wrap.
                long long packedWidth = region->rotate ? region->height : region->width;
                long long packedHeight = region->rotate ? region->width : region->height;
                if (region->x + packedWidth > page->width || region->y + packedHeight > page->height)
                {
                    std::string text = "spAtlas_create(): region \"" + std::string(region->name) +
                                       "\" lies outside its page \"" + page->name + "\"";
                    SpineInternal::Report(text.c_str());
                    return false;
                }
                // Every page was made to have a positive size, so these divisors are nonzero. On a
                // 256 x 128 page, a rotated region at 10, 20 with size 30, 40 packs as 40 x 30,
                // giving u 10/256, v 20/128, u2 50/256 and v2 50/128.
                region->u = region->x / static_cast<float>(page->width);
                region->v = region->y / static_cast<float>(page->height);
                region->u2 = (region->x + packedWidth) / static_cast<float>(page->width);
                region->v2 = (region->y + packedHeight) / static_cast<float>(page->height);
                if (region->originalWidth < 0)
                    region->originalWidth = region->width, region->originalHeight = region->height;
            }
            return true;
        }

        std::string_view m_Data;
        std::string m_Dir;
        spAtlas* m_Atlas = nullptr;
        // The last page read: the tail of the page list and the page that new regions join.
        spAtlasPage* m_Page = nullptr;
        spAtlasRegion* m_Region = nullptr;
        spAtlasRegion* m_LastRegion = nullptr;
        // True from a page name until its first region, while key lines are page fields and the
        // page's texture is not yet made.
        bool m_PageFields = false;
        int m_Line = 0;
        std::vector<std::string_view> m_Scratch;
    };
} // namespace

spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject)
{
    // length is a byte count; a null buffer or a negative length is reported and gives null, while
    // zero length reads as an empty atlas.
    if (!data || length < 0)
    {
        SpineInternal::Report("spAtlas_create(): no atlas text");
        return nullptr;
    }
    return AtlasReader(data, length, dir).Read(rendererObject);
}

spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject)
{
    // The whole file is read as bytes; a file that fails to open just yields empty text, so the
    // checks come after the read, and the size limit matches spAtlas_create's int length.
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad() || text.size() > INT_MAX)
    {
        std::string report = std::string("spAtlas_createFromFile(): unable to read atlas file: ") + path;
        SpineInternal::Report(report.c_str());
        return nullptr;
    }
    std::string dir(path);
    size_t slash = dir.find_last_of("/\\");
    // The directory is the path before its last slash or backslash: "data/hero.atlas" gives "data"
    // and "hero.atlas" gives an empty directory, so page images are looked up beside the atlas
    // file.
    dir.resize(slash == std::string::npos ? 0 : slash);
    return spAtlas_create(text.data(), static_cast<int>(text.size()), dir.c_str(), rendererObject);
}

void spAtlas_dispose(spAtlas* atlas)
{
    if (!atlas)
        return;
    // Only pages whose rendererObject is set go to the texture dispose callback; each next pointer
    // is read before its node is freed.
    for (spAtlasPage* page = atlas->pages; page;)
    {
        spAtlasPage* next = page->next;
        if (page->rendererObject)
            SpineInternal::DisposePageTexture(page);
        SpineInternal::FreeString(page->name);
        _spFree(page);
        page = next;
    }
    for (spAtlasRegion* region = atlas->regions; region;)
    {
        spAtlasRegion* next = region->next;
        SpineInternal::FreeString(region->name);
        _spFree(region->splits);
        _spFree(region->pads);
        _spFree(region);
        region = next;
    }
    _spFree(atlas);
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* atlas, const char* name)
{
    if (!atlas || !name)
        return nullptr;
    // A linear, case-sensitive search in file order, so with duplicate names the first region
    // wins.
    for (spAtlasRegion* region = atlas->regions; region; region = region->next)
        if (std::strcmp(region->name, name) == 0)
            return region;
    return nullptr;
}
