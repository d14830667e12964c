#pragma once
// JSON text nested to any depth for the readers' depth tests (header only).
#include <cstddef>
#include <string>

namespace TestSupport
{
    // Arrays and objects taking turns: [{"a":[{"a":[]}]}] for five levels. Level i (from 0)
    // opens at byte NestedJsonOffset(i).
    inline std::string NestedJson(std::size_t levels)
    {
        std::string text;
        text.reserve(levels * 6);
        for (std::size_t i = 0; i < levels; ++i)
            text += i % 2 == 0 ? "[" : i + 1 == levels ? "{" : "{\"a\":";
        for (std::size_t i = levels; i-- > 0;)
            text += i % 2 == 0 ? "]" : "}";
        return text;
    }

    inline std::size_t NestedJsonOffset(std::size_t level) { return level / 2 * 6 + level % 2; }
} // namespace TestSupport
