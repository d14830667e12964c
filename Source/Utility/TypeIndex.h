#pragma once
// Utility::TypeIndex<T>: a process-wide number per value type, handed out once from one counter
// that starts at 1 (0 is never given). The material parameters and vertex attributes report
// their value and element types with it. The numbers depend on the order in which the types
// are first numbered, so they are valid within one run only and never stored.
//
// Every TypeIndex<T> a program names takes its number during static initialisation. Code that
// itself runs during static initialisation reads TypeIndexOf<T>() instead, which numbers T on
// first use and so never sees a number that is not yet assigned.
#include <cstdint>

namespace Utility
{
    namespace TypeIndexDetail
    {
        // Returns the counter's value and advances it.
        std::uint64_t TakeNextTypeIndex();
    } // namespace TypeIndexDetail

    template <class T> std::uint64_t TypeIndexOf()
    {
        static const std::uint64_t number = TypeIndexDetail::TakeNextTypeIndex();
        return number;
    }

    template <class T> inline const std::uint64_t TypeIndex = TypeIndexOf<T>();
} // namespace Utility
