#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

#include "Engine/Components/AltEffects/EffectTable.h"

#include <string_view>
#include <unordered_map>

namespace Engine::AltEffects
{
    namespace
    {
        void None(std::uint64_t, float, AltEffectSettings*) {}

        using EffectTable = std::unordered_map<std::string_view, EffectFunction>;

        // Built on first use and never changed afterwards. The nine effects ("ForcedMove",
        // "ForcedJump", "SpawnObject", "AdvanceCombo", "UrbanTaser", "UrbanQuickAttack",
        // "UrbanElectrify", "BoomboxStomp", "BoomboxLure") join it after "None", in that order,
        // with their effect functions.
        const EffectTable& GetEffectTable()
        {
            static const EffectTable table{{"None", &None}};
            return table;
        }
    } // namespace

    EffectFunction GetEffect(std::string name)
    {
        const EffectTable& table = GetEffectTable();
        const auto it = table.find(name);
        return it == table.end() ? &None : it->second;
    }
} // namespace Engine::AltEffects
