/*
 * Registers reflection records for four Direct3D enumerations, built from the platform's enum
 * tables, and turns result codes and enumeration values into text for log lines. The four getters
 * at the end hand those records to EnumValueText, which looks a value up in the record's entries.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Graphics/Device/D3DEnumText.h"

#include "Platform/D3D11/D3D11EnumTables.h"
#include "Utility/ReflectBuilders.h"

#include <ios>

UTILITY_REFLECT_ENUM_TABLE(D3D_FEATURE_LEVEL, "D3D_FEATURE_LEVEL", "enum D3D_FEATURE_LEVEL",
                           D3D11Layer::GetEnumTable(D3D11Layer::EnumTable::D3D_FEATURE_LEVEL))
UTILITY_REFLECT_ENUM_TABLE(D3D11_MESSAGE_CATEGORY, "D3D11_MESSAGE_CATEGORY", "enum D3D11_MESSAGE_CATEGORY",
                           D3D11Layer::GetEnumTable(D3D11Layer::EnumTable::D3D11_MESSAGE_CATEGORY))
UTILITY_REFLECT_ENUM_TABLE(D3D11_MESSAGE_SEVERITY, "D3D11_MESSAGE_SEVERITY", "enum D3D11_MESSAGE_SEVERITY",
                           D3D11Layer::GetEnumTable(D3D11Layer::EnumTable::D3D11_MESSAGE_SEVERITY))
UTILITY_REFLECT_ENUM_TABLE(D3D11_MESSAGE_ID, "D3D11_MESSAGE_ID", "enum D3D11_MESSAGE_ID",
                           D3D11Layer::GetEnumTable(D3D11Layer::EnumTable::D3D11_MESSAGE_ID))

namespace Graphics
{
    std::ostream& PrintHRESULT(std::ostream& stream, HRESULT code)
    {
        // The caller's base and case flags are saved and put back, so numbers written to the same
        // stream afterwards are not left in hexadecimal.
        const std::ios_base::fmtflags flags = stream.flags();
        // The cast to unsigned shows a failure code such as E_FAIL as 0x80004005, not as a
        // negative decimal.
        stream << "0x" << std::hex << std::nouppercase << static_cast<std::uint32_t>(code);
        stream.flags(flags);
        return stream;
    }

    std::string EnumValueText(const Utility::ReflectEnum& enumeration, std::int64_t value)
    {
        std::string text(enumeration.Name);
        // A linear search in table order, so when two entries share a value the earlier name is
        // printed.
        for (std::uint64_t i = 0; i < enumeration.Count; ++i)
            if (enumeration.Entries[i].Value == value)
            {
                text += "::";
                text += enumeration.Entries[i].Name;
                return text;
            }
        // With no matching entry, value 7 gives the record's name followed by "(7)".
        text += "(" + std::to_string(value) + ")";
        return text;
    }

    const Utility::ReflectEnum& GetFeatureLevelEnum() { return Utility::GetReflectEnum<D3D_FEATURE_LEVEL>(); }
    const Utility::ReflectEnum& GetMessageCategoryEnum() { return Utility::GetReflectEnum<D3D11_MESSAGE_CATEGORY>(); }
    const Utility::ReflectEnum& GetMessageSeverityEnum() { return Utility::GetReflectEnum<D3D11_MESSAGE_SEVERITY>(); }
    const Utility::ReflectEnum& GetMessageIdEnum() { return Utility::GetReflectEnum<D3D11_MESSAGE_ID>(); }
} // namespace Graphics
