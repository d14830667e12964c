#pragma once
// The special-ability effects by name. A key frame looks its effect up once, when it is built,
// and calls it while it runs with the owner's object id, the frame time in seconds and its
// settings record (possibly null).
#include <cstdint>
#include <string>

namespace Engine::AltEffects
{
    class AltEffectSettings;

    using EffectFunction = void (*)(std::uint64_t ownerId, float frameTime, AltEffectSettings* settings);

    // The table's function for the name (exact, case-sensitive); "None" for a name that is not in
    // the table. Never fails and never adds entries.
    EffectFunction GetEffect(std::string name);
} // namespace Engine::AltEffects
