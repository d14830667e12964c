#pragma once
// The engine's one form of the missing-sibling report, on the error stream:
//   <function>(): Missing <type name> component on GameObject "<object name>"
// An id that names no object reports an empty name.
#include <cstdint>
#include <string_view>

namespace Engine
{
    void LogMissingComponent(std::string_view function, std::string_view typeName, std::uint64_t object);
} // namespace Engine
