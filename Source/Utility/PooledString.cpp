#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Utility/PooledString.h"

#include "Utility/SpinLock.h"

#include <set>

namespace Utility
{
    namespace
    {
        // Byte-wise order (unsigned bytes, shorter first on a common prefix) with lookups by view.
        struct ByteLess
        {
            using is_transparent = void;
            bool operator()(std::string_view a, std::string_view b) const { return a < b; }
        };
        using Pool = std::set<std::string, ByteLess>;

        // Created on first use so static constructors of any unit can intern.
        Pool& GetPool()
        {
            static Pool pool;
            return pool;
        }
        SpinFlag& GetPoolFlag()
        {
            static SpinFlag flag{0};
            return flag;
        }
    } // namespace

    PooledString::PooledString(std::string_view text)
    {
        Pool& pool = GetPool();
        SpinLockGuard guard(GetPoolFlag());
        auto it = pool.lower_bound(text);
        if (it == pool.end() || text < std::string_view(*it))
            it = pool.emplace_hint(it, text);
        m_Entry = &*it;
    }

    std::size_t PooledString::PoolSize()
    {
        Pool& pool = GetPool();
        SpinLockGuard guard(GetPoolFlag());
        return pool.size();
    }
} // namespace Utility
