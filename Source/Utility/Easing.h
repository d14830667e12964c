#pragma once
// Easing curves chosen by name. Inputs are not clamped.
#include <string_view>
#include <vector>

namespace Utility
{
    using EasingFunction = float (*)(float);

    // Exact, case-sensitive match; an unknown name gives the "None" curve (constant 0).
    EasingFunction GetEasingByName(std::string_view name);
    // The 25 names in table order, for choosers.
    const std::vector<std::string_view>& GetEasingNames();
} // namespace Utility
