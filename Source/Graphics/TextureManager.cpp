/*
 * Owns the process-wide texture manager in an optional that the create and destroy functions fill
 * and empty, plus a static instance pointer that TextureData destructors read to subtract their
 * bytes. Creating data for a configuration adds its byte size to m_AllocatedBytes and marks the
 * data counted; on failure the shared error data is handed out instead. Tear-down waits for
 * scheduled loads, drops the built-in textures and error data, and only then clears the instance
 * pointer.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/TextureManager.h"

#include "Platform/D3D11/D3D11EnumTables.h"
#include "Utility/ConVar.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"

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

        // Empty until CreateTextureManager runs; GetTextureManager on an empty optional throws
        // std::bad_optional_access.
        std::optional<TextureManager> s_TextureManager;
    } // namespace

    const char* TextureManager::GetCCLUTName(CCLUT lut)
    {
        // A value outside the reflected list, such as CCLUT(9), finds no match and gives nullptr.
        const auto match = Utility::ReflectEnum::FindReflectValue(Utility::GetReflectEnum<CCLUT>(), &lut);
        return match ? match->Entry->Name.data() : nullptr;
    }

    const std::filesystem::path& TextureManager::GetTextureFolder()
    {
        // Built once on the first call and returned by reference for the rest of the program.
        static const std::filesystem::path folder = std::filesystem::path("Assets") / "textures";
        return folder;
    }

    // Stored with release ordering, which pairs with any acquire load of the pointer.
    TextureManager::TextureManager() { s_Instance.store(this, std::memory_order_release); }

    TextureManager::~TextureManager()
    {
        // Loads call back into this manager: let the scheduled ones finish first.
        if (IsLoadingPoolRunning())
            WaitForAllLoads();
        // Releases the look-up tables in reverse slot order, then the other built-ins and finally
        // the error data, while s_Instance still points here, so their destructors can subtract
        // any counted bytes.
        for (auto it = m_ColorCorrectionLUTs.rbegin(); it != m_ColorCorrectionLUTs.rend(); ++it)
            it->reset();
        m_BlackTransparentTexture.reset();
        m_BlackTexture.reset();
        m_WhiteTexture.reset();
        m_ErrorTexture.reset();
        m_ErrorTextureData.reset();
        // Cleared last; from here on, destroyed texture data no longer adjusts the total.
        s_Instance.store(nullptr, std::memory_order_release);
    }

    void TextureManager::Init()
    {
        // The built-in textures (the error checkerboard "__ErrorTexture", "_color_white",
        // "_color_black", "_color_black_transparent" and the "_cc_lut_" look-up tables) are made
        // by the built-in texture set-up together with the device's texture creation; their
        // slots stay empty until then.
    }

    void TextureManager::ShutdownAll()
    {
        BaseResourceManager::ShutdownAll();
        m_ErrorTextureData.reset();
    }

    bool TextureManager::CreateResourceData(const BaseTextureConfig& config, std::shared_ptr<TextureData>& data)
    {
        std::shared_ptr<TextureData> created = config.CreateTextureData();
        if (created)
        {
            // m_Counted is set together with the addition, so the destructor subtracts exactly the
            // bytes added here.
            m_AllocatedBytes.fetch_add(created->m_ByteSize, std::memory_order_relaxed);
            created->m_Counted = true;
            data = std::move(created);
            return true;
        }
        // On failure the caller still gets data, the shared error data, which is not added to the
        // total; the false return reports the failure.
        data = m_ErrorTextureData;
        Utility::LogError() << "Failed to create texture " << std::quoted(config.Name.Str())
                            << ", defaulting to error texture" << std::endl;
        return false;
    }

    bool HasTextureManager() { return s_TextureManager.has_value(); }

    TextureManager& GetTextureManager() { return s_TextureManager.value(); }

    TextureManager& CreateTextureManager()
    {
        // emplace destroys any existing manager first, then constructs the new one, which
        // registers itself as the instance before Init runs.
        s_TextureManager.emplace();
        s_TextureManager->Init();
        return *s_TextureManager;
    }

    void DestroyTextureManager() { s_TextureManager.reset(); }
} // namespace Graphics
