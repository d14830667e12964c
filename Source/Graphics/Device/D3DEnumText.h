#pragma once
// Text forms of Direct3D values in log lines: result codes as "0x" and lower-case hexadecimal,
// and values of the reflected Direct3D enumerations as "ENUM::ENTRY", or "ENUM(value)" when no
// entry has the value (flag sets are looked up as one value, so combinations print as numbers).
//
// The seven reflected Direct3D enumerations: D3D_FEATURE_LEVEL, D3D11_MESSAGE_CATEGORY,
// D3D11_MESSAGE_SEVERITY and D3D11_MESSAGE_ID have their records in D3DEnumText.cpp; D3D11_USAGE,
// D3D11_BIND_FLAG and D3D11_RESOURCE_MISC_FLAG in TextureManager.cpp, beside texture creation.
// Every table is built before the first frame.
#include "Platform/D3D11/D3D11.h"
#include "Utility/ReflectTypeInfo.h"

#include <cstdint>
#include <ostream>
#include <string>

UTILITY_REFLECT_DECLARE(D3D_FEATURE_LEVEL)
UTILITY_REFLECT_DECLARE(D3D11_MESSAGE_CATEGORY)
UTILITY_REFLECT_DECLARE(D3D11_MESSAGE_SEVERITY)
UTILITY_REFLECT_DECLARE(D3D11_MESSAGE_ID)
UTILITY_REFLECT_DECLARE(D3D11_USAGE)
UTILITY_REFLECT_DECLARE(D3D11_BIND_FLAG)
UTILITY_REFLECT_DECLARE(D3D11_RESOURCE_MISC_FLAG)

namespace Graphics
{
    // Writes "0x" and the code read as unsigned 32 bits, without leading zeros; the stream's
    // number base and flags are put back afterwards.
    std::ostream& PrintHRESULT(std::ostream& stream, HRESULT code);

    // "Name::Entry" for the first entry with exactly the value, else "Name(value)".
    std::string EnumValueText(const Utility::ReflectEnum& enumeration, std::int64_t value);

    const Utility::ReflectEnum& GetFeatureLevelEnum();
    const Utility::ReflectEnum& GetMessageCategoryEnum();
    const Utility::ReflectEnum& GetMessageSeverityEnum();
    const Utility::ReflectEnum& GetMessageIdEnum();
} // namespace Graphics
