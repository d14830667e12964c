/*
 * Registers reflection names for the colour-table enumeration and the Direct3D enumerations, owns
 * the global manager, and implements it. Init builds the error texture synchronously, then the
 * colour textures and the colour-correction tables. CreateResourceData turns each configuration
 * into counted texture data or falls back on the error data. The destructor tears the built-in
 * handles down before clearing the instance pointer, and CreateTextureManager and
 * DestroyTextureManager bracket the whole lifetime.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Textures/TextureManager.h"

#include "Graphics/Materials/MaterialParam.h"
#include "Graphics/Textures/ImageManip.h"
#include "Graphics/Textures/TextureConfigData.h"
#include "Graphics/Textures/TextureConfigFile.h"
#include "Platform/D3D11/D3D11EnumTables.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/ScopeTimer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iomanip>

UTILITY_REFLECT_ENUM(Graphics::TextureManager::CCLUT, "TextureManager::CCLUT", "enum Graphics::TextureManager::CCLUT",
                     {"Default", 0}, {"Inverted", 1}, {"Hue_60", 2}, {"Hue_120", 3}, {"Hue_180", 4}, {"Hue_240", 5},
                     {"Hue_300", 6}, {"Monochrome", 7}, {"NoBlue", 8})
// The Direct3D enumerations texture creation prints, named from the graphics layer's tables.
UTILITY_REFLECT_ENUM_TABLE(D3D11_USAGE, "D3D11_USAGE", "enum D3D11_USAGE",
                           D3D11Layer::GetEnumTable(D3D11Layer::EnumTable::D3D11_USAGE))
UTILITY_REFLECT_ENUM_TABLE(D3D11_BIND_FLAG, "D3D11_BIND_FLAG", "enum D3D11_BIND_FLAG",
                           D3D11Layer::GetEnumTable(D3D11Layer::EnumTable::D3D11_BIND_FLAG))
UTILITY_REFLECT_ENUM_TABLE(D3D11_RESOURCE_MISC_FLAG, "D3D11_RESOURCE_MISC_FLAG", "enum D3D11_RESOURCE_MISC_FLAG",
                           D3D11Layer::GetEnumTable(D3D11Layer::EnumTable::D3D11_RESOURCE_MISC_FLAG))

namespace Graphics
{
    namespace
    {
        // Read by file configurations after they have read their images.
        Utility::ConVar texture_file_load_delay("texture_file_load_delay", "0",
                                                "Extra seconds to wait during async texture loads from files.");

        // Holds the manager by value; Instance() reads the separate pointer that the constructor
        // and destructor set.
        std::optional<TextureManager> s_TextureManager;
    } // namespace

    const char* TextureManager::GetCCLUTName(CCLUT lut)
    {
        // Looks the value up in the reflected table above, e.g. CCLUT(2) gives "Hue_60"; a value
        // not in the table gives null.
        const auto match = Utility::ReflectEnum::FindReflectValue(Utility::GetReflectEnum<CCLUT>(), &lut);
        return match ? match->Entry->Name.data() : nullptr;
    }

    const std::filesystem::path& TextureManager::GetTextureFolder()
    {
        static const std::filesystem::path folder = std::filesystem::path("Assets") / "textures";
        return folder;
    }

    // Published with release so a thread reading it through Instance() with acquire sees the
    // constructed manager.
    TextureManager::TextureManager() { s_Instance.store(this, std::memory_order_release); }

    TextureManager::~TextureManager()
    {
        // Loads call back into this manager: let the scheduled ones finish first.
        if (IsLoadingPoolRunning())
            WaitForAllLoads();
        // The tables go first, highest index first. The instance pointer is cleared only at the
        // end, so texture data freed by these resets still finds the manager and subtracts its
        // bytes.
        for (auto it = m_ColorCorrectionLUTs.rbegin(); it != m_ColorCorrectionLUTs.rend(); ++it)
            it->reset();
        m_BlackTransparentTexture.reset();
        m_BlackTexture.reset();
        m_WhiteTexture.reset();
        m_ErrorTexture.reset();
        // The shared data goes after the error texture handle that also refers to it.
        m_ErrorTextureData.reset();
        s_Instance.store(nullptr, std::memory_order_release);
    }

    void TextureManager::Init()
    {
        // The error texture: a 128x128 checkerboard of 16-pixel squares, blue with alpha 129 on
        // even squares (the top-left one), opaque yellow on odd ones.
        {
            auto config =
                std::make_shared<TextureConfigData>(Utility::PooledString("__ErrorTexture"), ImageFormat::RGBA_8u8u8u8u,
                                                    glm::uvec3(128, 128, 1), false, std::uint8_t(1), nullptr);
            config->AllowExpiration = false;
            config->LazyLoad = false;
            // This is level 0 of slice 0, and rows are stepped by RowPitch rather than width times
            // 4, as the buffer lays them out.
            const TextureLevelView level = config->m_Buffer.GetLevel(0, 0);
            for (std::uint32_t y = 0; y < 128; ++y)
                for (std::uint32_t x = 0; x < 128; ++x)
                {
                    static constexpr std::uint8_t yellow[4] = {255, 255, 0, 255};
                    static constexpr std::uint8_t blue[4] = {0, 0, 255, 129};
                    // Square parity picks the colour: x = 20, y = 5 gives (1 + 0) % 2 = 1, yellow;
                    // x = 20, y = 17 gives 2 % 2 = 0, blue.
                    std::memcpy(level.Data + y * level.RowPitch + x * 4, ((x >> 4) + (y >> 4)) % 2 ? yellow : blue, 4);
                }
            std::shared_ptr<TextureData> data;
            // Created directly rather than through a handle, so the data exists before any other
            // load can fail. If this one fails, data receives m_ErrorTextureData, still null here,
            // hence the check below.
            CreateResourceData(*config, data);
            m_ErrorTextureData = data;
            m_ErrorTexture.emplace(*this, std::move(config), data);
            if (data)
                data->IsErrorTexture = true;
        }

        // The plain colours materials fall back on.
        auto colour = [](const char* name, glm::vec4 value)
        {
            auto config = std::make_shared<TextureConfigData>(Utility::PooledString(name), ImageFormat::RGBA_8u8u8u8u,
                                                              glm::uvec3(16, 16, 1), false, std::uint8_t(1), nullptr);
            config->AllowExpiration = false;
            config->LazyLoad = false;
            // Writes the floating-point colour into all 16 by 16 pixels in the configuration's
            // format.
            ImageManip::Fill(config->m_Format, config->m_Buffer.GetData(), {16, 16}, value);
            return Texture(std::move(config), ResourceCreateMode::GetOrCreate);
        };
        m_WhiteTexture = colour("_color_white", {1, 1, 1, 1});
        m_BlackTexture = colour("_color_black", {0, 0, 0, 1});
        m_BlackTransparentTexture = colour("_color_black_transparent", {0, 0, 0, 0});

        // The colour-correction tables, one volume per folder; loaded when first used.
        const Utility::DataPath textureFolder = ResolveTextureName(".");
        // One table per reflected name, e.g. index 7 becomes "_cc_lut_Monochrome", read from
        // "Color Correction/Monochrome".
        for (std::size_t i = 0; i < CCLUTCount; ++i)
        {
            const std::string name = GetCCLUTName(CCLUT(i));
            auto config = std::make_shared<TextureConfigFile>();
            config->Name = Utility::PooledString("_cc_lut_" + name);
            config->Dimension = TextureDimension::Tex3D;
            config->NoMips = true;
            config->m_IsSRGB = true;
            config->AllowExpiration = false;

            const Utility::DataPath folder = ResolveTextureName("Color Correction/" + name);
            std::error_code error;
            // The error_code overload of is_directory turns a file-system error into the
            // missing-folder case instead of throwing. The texture folder itself must resolve too,
            // because slice names are made relative to it.
            if (!folder.Found() || !textureFolder.Found() || !std::filesystem::is_directory(folder.path, error))
            {
                Utility::LogError() << "Graphics::TextureManager::Init"
                                    << "(): Missing colour-correction folder "
                                    << (folder.Refused() ? folder.error : folder.path.string()) << "; "
                                    << config->Name.View() << " will draw as the error texture" << std::endl;
            }
            else
            {
                // Slices are in file-name order, whatever order the file system lists them in.
                const std::filesystem::path base = std::filesystem::canonical(textureFolder.path);
                for (const auto& entry : std::filesystem::directory_iterator(folder.path))
                    if (entry.is_regular_file())
                        config->FrameFileNames.push_back(
                            std::filesystem::canonical(entry.path()).lexically_relative(base).generic_string());
                // Sorted by character comparison, so a slice named with "10" comes before one with
                // "2" unless the numbers share a width.
                std::sort(config->FrameFileNames.begin(), config->FrameFileNames.end());
            }
            // The table is registered even when its folder is missing, with no frame file names.
            m_ColorCorrectionLUTs[i] = Texture(std::move(config), ResourceCreateMode::GetOrCreate);
        }
    }

    Utility::DataPath TextureManager::ResolveTextureName(std::string_view name)
    {
        // A leading slash or backslash, or a drive letter such as "C:", marks a name as absolute;
        // relative names containing ".." go on to the resolver.
        const bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
                              (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':');
        if (absolute)
        {
            Utility::DataPath refused;
            refused.error = "Path '" + std::string(name) + "' refused: absolute paths are not allowed for textures";
            return refused;
        }
        // E.g. "Color Correction/Default" becomes "Assets/textures/Color Correction/Default"
        // before resolution.
        return Utility::ResolveDataPath(GetTextureFolder().generic_string() + "/" + std::string(name));
    }

    void TextureManager::ShutdownAll()
    {
        BaseResourceManager::ShutdownAll();
        // Released after the base shut-down, so it stays set throughout it.
        m_ErrorTextureData.reset();
    }

    bool TextureManager::CreateResourceData(const BaseTextureConfig& config, std::shared_ptr<TextureData>& data)
    {
        Utility::ScopeTimer timer("LOAD \"" + config.Name.Str() + "\"");
        // A threshold of 0 reports every load, however short, under the label LOAD "<name>".
        timer.threshold = 0;
        // Every load is reported, on any thread, as information: loading is ordinary work.
        timer.target = Utility::ScopeTimer::Info;
        std::shared_ptr<TextureData> created;
        try
        {
            // A thrown exception is logged and leaves created null, so it takes the same fallback
            // as a null result.
            created = config.CreateTextureData();
        }
        catch (const std::exception& error) // out of memory for the pixels, a format without a routine
        {
            Utility::LogError() << "Graphics::TextureManager::CreateResourceData"
                                << "(): " << std::quoted(config.Name.Str()) << ": " << error.what() << std::endl;
        }
        if (created)
        {
            // A relaxed add is enough for a plain counter; m_Counted tells the destructor to
            // subtract the same m_ByteSize.
            m_AllocatedBytes.fetch_add(created->m_ByteSize, std::memory_order_relaxed);
            created->m_Counted = true;
            data = std::move(created);
            return true;
        }
        // The shared error data is handed out without being counted again.
        data = m_ErrorTextureData;
        Utility::LogError() << "Failed to create texture " << std::quoted(config.Name.Str())
                            << ", defaulting to error texture" << std::endl;
        return false;
    }

    bool HasTextureManager() { return s_TextureManager.has_value(); }

    TextureManager& GetTextureManager() { return s_TextureManager.value(); }

    TextureManager& CreateTextureManager()
    {
        // emplace constructs the manager, which publishes s_Instance, before Init runs; an
        // existing manager is destroyed first.
        s_TextureManager.emplace();
        s_TextureManager->Init();
        return *s_TextureManager;
    }

    void DestroyTextureManager()
    {
        // Texture parameter defaults hold built-in textures of this manager.
        MaterialParamBase::ResetLazyDefaults();
        s_TextureManager.reset();
    }
} // namespace Graphics
