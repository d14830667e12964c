/*
 * Builds each UI text as a texture. The string is rasterised with stb_truetype into a one-channel
 * bitmap sized to the element's world scale, then uploaded as a texture named after the font, the
 * string and the size, and drawn on the unit quad. Font files are read once per name into a cache
 * that lasts the whole run, and each Text keeps two slots pointing into it: one for glyph shapes
 * and one for layout metrics. SetFont, SetText and SetMaterial only mark the text dirty. The next
 * Update rebuilds the bitmap and texture, and Draw shows nothing before that.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Game/UI/Text.h"

#include "Game/UI/FontFile.h"

#include "Graphics/Meshes/OptimizedMesh.h"
#include "Graphics/Rendering/DebugDrawQueue.h"
#include "Graphics/Rendering/IRenderer.h"
#include "Graphics/Shaders/ShaderLibrary.h"
#include "Graphics/Textures/Texture.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureManager.h"
#include "Utility/DataPath.h"
#include "Utility/Log.h"
#include "Utility/Text.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unordered_map>

namespace Engine::UI
{
    namespace
    {
        // One font file: its bytes and the parsed first font, both kept for the whole run.
        struct CachedFont
        {
            std::vector<unsigned char> Bytes;
            // Info reads the font data out of Bytes, so both live in one heap object. The cache
            // has internal linkage and nothing here erases from it, so slots can keep pointing at
            // Info for the whole run.
            stbtt_fontinfo Info{};
            bool Parsed = false;
        };

        // Keyed by font name, including names whose file opened but failed to parse.
        std::map<std::string, std::unique_ptr<CachedFont>, std::less<>>& FontCache()
        {
            static std::map<std::string, std::unique_ptr<CachedFont>, std::less<>> cache;
            return cache;
        }

        // Position of a name in its list, added when new; past the list's bound, a hash of the
        // name with the top bit set (never a position).
        class NameList
        {
        public:
            std::uint64_t Number(const std::u16string& name)
            {
                const auto it = m_Positions.find(name);
                if (it != m_Positions.end())
                    return it->second;
                // Past the limit the list stops growing and the name is hashed instead: the low
                // byte, then the high byte, of each character is mixed in by xor and multiply.
                if (m_Positions.size() >= Text::NameListLimit)
                {
                    std::uint64_t hash = 1469598103934665603ull;
                    for (char16_t c : name)
                    {
                        hash = (hash ^ std::uint64_t(c & 0xFF)) * 1099511628211ull;
                        hash = (hash ^ std::uint64_t(c >> 8)) * 1099511628211ull;
                    }
                    return hash | (1ull << 63);
                }
                // Positions are handed out in order of first use, 0, 1, 2 and so on, so within a
                // run a name always gets the same number.
                const std::uint64_t position = m_Positions.size();
                m_Positions.emplace(name, position);
                return position;
            }
            std::size_t Size() const { return m_Positions.size(); }

        private:
            std::unordered_map<std::u16string, std::uint64_t> m_Positions;
        };

        NameList& FontNames()
        {
            static NameList list;
            return list;
        }
        NameList& Strings()
        {
            static NameList list;
            return list;
        }

        // Valid only for a slot whose Info is set; RenderBitmap checks Valid before calling it.
        const stbtt_fontinfo& Info(const FontSlot& slot) { return *static_cast<const stbtt_fontinfo*>(slot.Info); }

        // The widest line in font units: advances plus kerning with the next character, except
        // that the text's last character counts its glyph box width instead of its advance.
        float MeasureWidth(const stbtt_fontinfo& font, std::u16string_view text)
        {
            float widest = 0.0f;
            float line = 0.0f;
            for (std::size_t i = 0; i < text.size(); ++i)
            {
                const int c = text[i];
                if (c == '\n')
                {
                    widest = std::max(widest, line);
                    line = 0.0f;
                    continue;
                }
                if (i + 1 == text.size())
                {
                    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                    stbtt_GetCodepointBox(&font, c, &x0, &y0, &x1, &y1);
                    line += float(x1 - x0);
                }
                else
                {
                    int advance = 0, bearing = 0;
                    stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
                    line += float(advance + stbtt_GetCodepointKernAdvance(&font, c, text[i + 1]));
                }
            }
            return std::max(widest, line);
        }

        std::u16string_view LineAt(std::u16string_view text, std::size_t start)
        {
            // Returns the line beginning at start, up to but not including the next newline, or
            // else the rest of the text.
            const std::size_t end = text.find(u'\n', start);
            return text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        }

        std::string Hex(std::uint64_t value)
        {
            std::ostringstream out;
            out << std::hex << value;
            return out.str();
        }

        Graphics::Material DefaultUIMaterial()
        {
            Graphics::Material material;
            // Without a texture manager the material gets no base texture.
            if (Graphics::HasTextureManager())
                material.SetTextureFromString("BaseTexture", "_color_white");
            return material;
        }
    } // namespace

    Text::Text(std::string fontName, std::string_view utf8Text, glm::vec3 position, glm::vec2 scale, float rotation)
        : UIElement(position, scale, rotation), m_Material(DefaultUIMaterial())
    {
        SetFont(std::move(fontName));
        SetText(utf8Text);
    }

    void Text::SetFont(std::string name)
    {
        m_FontName = std::move(name);
        // Slot 0 supplies glyph shapes and slot 1 the layout metrics. For OutlineFontName, slot 1
        // loads FillFontName, so an outline text is laid out like its fill text; any other font
        // serves both slots.
        LoadFont(m_FontName, 0);
        LoadFont(m_FontName == OutlineFontName ? std::string(FillFontName) : m_FontName, 1);
        m_Dirty = true;
    }

    std::unique_ptr<Text> CreateDefaultText()
    {
        return std::make_unique<Text>("UI_Fonts_Handwriting_v1.ttf", "cat.png", glm::vec3(0.0f), glm::vec2(1.0f), 0.0f);
    }

    // The copy starts dirty, so it builds its own texture at its first update. It shares the
    // source's font slots, which point into the cache.
    Text::Text(const Text& other)
        : UIElement(other), m_FontName(other.m_FontName),
          m_Text(other.m_Text), m_Fonts{other.m_Fonts[0], other.m_Fonts[1]}, m_Dirty(true),
          m_LastSize(other.m_LastSize), m_Material(other.m_Material)
    {
    }

    std::unique_ptr<UIElement> Text::Clone() const { return std::make_unique<Text>(*this); }

    std::string Text::GetTextUtf8() const { return Utility::ToNarrowString(m_Text); }

    void Text::SetText(std::string_view utf8Text)
    {
        m_Text = Utility::ToWideString(utf8Text);
        m_Dirty = true;
    }

    void Text::SetMaterial(const Graphics::Material& material)
    {
        m_Material = material;
        // The incoming material's base texture is replaced with white until the next Update puts
        // the text texture in its place.
        if (Graphics::HasTextureManager())
            m_Material.SetTextureFromString("BaseTexture", "_color_white");
        m_Dirty = true;
    }

    void Text::LoadFont(const std::string& name, int slot)
    {
        FontSlot& target = m_Fonts[slot == 0 ? 0 : 1];
        // The slot is cleared first, so a font that fails to load leaves it empty instead of
        // keeping the previous font.
        target.Info = nullptr;
        auto& cache = FontCache();
        auto it = cache.find(name);
        if (it == cache.end())
        {
            // Font names come from level files: they are resolved inside the data root only.
            const Utility::DataPath path = Utility::ResolveDataPath("Assets/Font/" + name);
            std::ifstream file;
            std::error_code error;
            // An empty name, a name not found under the data root, or a path that is not a regular
            // file all reach the log below. Nothing is cached for them, so each later load retries
            // the file.
            if (!name.empty() && path.Found() && std::filesystem::is_regular_file(path.path, error))
                file.open(path.path, std::ios::binary);
            if (!file.is_open())
            {
                Utility::LogInfo() << "Font file Assets/Font/" << name << " failed to open!" << std::endl;
                return;
            }
            auto font = std::make_unique<CachedFont>();
            font->Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            // stb_truetype trusts every offset it reads: the font is checked against its own size
            // first. A bad font is reported here, once; later loads of it stay silent.
            const std::string why = OpenFontFile(font->Bytes.data(), font->Bytes.size(), font->Info);
            font->Parsed = why.empty();
            if (!font->Parsed)
            {
                Utility::LogInfo() << "Font failed to initialize!" << std::endl;
                Utility::LogError() << "Engine::UI::Text::LoadFont(): Font file Assets/Font/" << name
                                    << " cannot be used: " << why << "; its texts draw nothing" << std::endl;
            }
            it = cache.emplace(name, std::move(font)).first;
        }
        if (!it->second->Parsed)
            return;
        target.Info = &it->second->Info;
    }

    TextBitmap Text::RenderBitmap(std::int32_t a, std::int32_t b) const
    {
        TextBitmap bitmap;
        // The bitmap gets ten extra pixels in each dimension; the text is fitted to a by b and
        // centred in it.
        bitmap.Width = a + 10;
        bitmap.Height = b + 10;
        const std::int32_t wb = bitmap.Width;
        const std::int32_t hb = bitmap.Height;
        bitmap.Pixels.assign(std::size_t(wb) * std::size_t(hb), 0);
        // A text with an empty slot shows nothing rather than glyphs of another font.
        if (!m_Fonts[0].Valid() || !m_Fonts[1].Valid() || a <= 0 || b <= 0)
            return bitmap;
        const stbtt_fontinfo& glyphs = Info(m_Fonts[0]);
        const stbtt_fontinfo& metrics = Info(m_Fonts[1]);

        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&metrics, &ascent, &descent, &lineGap);
        const std::u16string_view text = m_Text;
        const int lines = int(std::count(text.begin(), text.end(), u'\n'));
        // Height covers the first line's ascent to descent, plus one full line pitch (with line
        // gap) per newline.
        const float height = float(ascent - descent + lines * (ascent - descent + lineGap));
        const float width = MeasureWidth(metrics, text);
        // Nothing measurable (empty text, only blanks): no scale can be taken from it.
        if (!(width > 0.0f) || !(height > 0.0f))
            return bitmap;
        // The text is fitted inside a by b, keeping its aspect. A 200 by 50 box (ratio 4) and text
        // of 1000 by 500 units (ratio 2) take the height scale 50 / 500 = 0.1, giving 100 by 50
        // pixels.
        const float scale = float(a) / float(b) < width / height ? float(a) / width : float(b) / height;

        const int asc = int(float(ascent) * scale);
        const int desc = int(float(descent) * scale);
        const int gap = int(float(lineGap) * scale);
        // y is the first baseline, with the text block centred vertically, and x centres the first
        // line. Each newline moves y down one line pitch and recentres x for the next line.
        int y = asc + (hb - int(height * scale)) / 2;
        int x = (wb - int(MeasureWidth(metrics, LineAt(text, 0)) * scale)) / 2;
        const std::int64_t size = std::int64_t(wb) * hb;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const int c = text[i];
            if (c == '\n')
            {
                y += asc - desc + gap;
                x = (wb - int(MeasureWidth(metrics, LineAt(text, i + 1)) * scale)) / 2;
                continue;
            }
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBox(&metrics, c, scale, scale, &x0, &y0, &x1, &y1);
            // A glyph is written only when its start offset and the end of its last row fall
            // inside the pixel buffer; otherwise it is skipped, but the pen still advances.
            const std::int64_t offset = x + std::int64_t(wb) * (y + y0);
            if (offset >= 0 && offset + std::int64_t(wb) * (y1 - y0) + (x1 - x0) < size)
                stbtt_MakeCodepointBitmapSubpixel(&glyphs, bitmap.Pixels.data() + offset, x1 - x0, y1 - y0, wb, scale,
                                                  scale, 0.0f, 0.0f, c);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&metrics, c, &advance, &bearing);
            const int kern = i + 1 < text.size() ? stbtt_GetCodepointKernAdvance(&metrics, c, text[i + 1]) : 0;
            // The pen advances by the slot-1 advance plus kerning, truncated to whole pixels per
            // character.
            x += int(float(advance + kern) * scale);
        }
        return bitmap;
    }

    std::string Text::TextureName(std::int32_t width, std::int32_t height) const
    {
        // The name holds the font's and the string's list numbers and the pixel size, all in hex,
        // so the same font, string and size give the same texture name.
        return "_UITextTex-" + Hex(FontNames().Number(Utility::ToWideString(m_FontName))) + "-" +
               Hex(Strings().Number(m_Text)) + "-" + Hex(std::uint32_t(width)) + "x" + Hex(std::uint32_t(height));
    }

    std::size_t Text::NameListSize(int list) { return list == 0 ? FontNames().Size() : Strings().Size(); }

    void Text::CreateTexture(const TextBitmap& bitmap)
    {
        if (!Graphics::HasTextureManager())
            return;
        auto config = std::make_shared<Graphics::TextureConfigData>(
            Utility::PooledString(TextureName(bitmap.Width, bitmap.Height)), Graphics::ImageFormat::I_8u,
            glm::uvec3(std::uint32_t(bitmap.Width), std::uint32_t(bitmap.Height), 1u), false, std::uint8_t(1), nullptr);
        // Made at once: the text shows in the frame that built it.
        config->LazyLoad = false;
        // The single 8-bit channel becomes coverage over white: red, green and blue read as one,
        // and alpha reads the red channel.
        config->ChannelSwizzles = Graphics::BaseTextureConfig::Swizzle{
            Graphics::TextureSwizzleChannel::One, Graphics::TextureSwizzleChannel::One,
            Graphics::TextureSwizzleChannel::One, Graphics::TextureSwizzleChannel::Red};
        const Graphics::TextureLevelView level = config->m_Buffer.GetLevel(0, 0);
        // Rows are copied one at a time because the texture level's RowPitch can be wider than the
        // bitmap width.
        for (std::int32_t row = 0; row < bitmap.Height; ++row)
            std::memcpy(level.Data + std::size_t(row) * level.RowPitch,
                        bitmap.Pixels.data() + std::size_t(row) * std::size_t(bitmap.Width), std::size_t(bitmap.Width));
        m_Material.SetBaseTexture(
            Graphics::Texture(std::move(config), Graphics::ResourceCreateMode::ReplaceIfDifferent));
    }

    void Text::Update(const TransformValues& parentWorld, float, bool)
    {
        const glm::vec2 size = CombineTransforms(parentWorld, Local).Scale;
        // A rebuild happens only when the text is dirty or its world size changed; a zero size
        // keeps whatever was built before.
        if (!m_Dirty && size == m_LastSize)
            return;
        if (size.x == 0.0f || size.y == 0.0f)
            return;
        // Sizes beyond any screen are refused instead of allocating a bitmap for them.
        const float limit = 16384.0f;
        // The bitmap is one pixel per world unit of scale, capped at 16384 each way; negative
        // scales use their magnitude.
        const float width = std::min(std::fabs(size.x), limit);
        const float height = std::min(std::fabs(size.y), limit);
        if (!std::isfinite(size.x) || !std::isfinite(size.y))
            return;
        m_Material.SetBlendMode(Graphics::BlendMode::Blend);
        CreateTexture(RenderBitmap(std::int32_t(width), std::int32_t(height)));
        m_Dirty = false;
        // m_LastSize becomes nonzero only here, which is what Draw checks to know a texture
        // exists.
        m_LastSize = size;
    }

    void Text::Draw(const TransformValues& parentWorld)
    {
        // Until an update has made the string's texture the material is plain white: nothing to show.
        if (m_LastSize == glm::vec2(0.0f) || !Graphics::HasRenderer() || !Graphics::HasOptimizedMeshManager())
            return;
        Graphics::GetRenderer().Draw(CombineTransforms(parentWorld, Local).GetMatrix(),
                                     Graphics::GetOptimizedMeshManager().GetUnitMesh(), m_Material);
    }

    void Text::DebugDraw(const TransformValues& parentWorld)
    {
        const glm::mat4 model = CombineTransforms(parentWorld, Local).GetMatrix();
        // The corners of the -1..1 square are transformed to world space and joined in a green
        // loop.
        const glm::vec2 corners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        glm::vec2 world[4];
        for (int i = 0; i < 4; ++i)
            world[i] = glm::vec2(model * glm::vec4(corners[i], 0.0f, 1.0f));
        for (int i = 0; i < 4; ++i)
            Graphics::DebugDraw::DrawLine(world[i], world[(i + 1) % 4], glm::vec4(0, 1, 0, 1), 0.0f);
    }
} // namespace Engine::UI
