/*
 * Reads and writes the JSON form of the gameplay components. Each Serialize function writes one
 * keyed object through JsonOut, and each Deserialize function reads a JsonValue, builds the
 * component in a NewComponent with its core values, fills in optional groups, and returns the
 * handle from Keep(). In most groups, the presence of one key makes its sibling keys required. Bad
 * input is rejected through Fail. An unknown on-death action only warns through the ReadContext.
 * MovementC has only a reader here, which falls back to its reflection record.
 */
#include "Utility/ExecutableTimestamp.h"
UTILITY_UNIT_TIMESTAMP()

// JSON forms of the gameplay components: Health, AI, MonkeyAI, NodeMap, Spawner, the character
// movement controller, Laser and the platform Movement.
#include "Engine/ScoreTracker.h"
#include "Game/Gameplay/AI.h"
#include "Game/Gameplay/CharacterMovementController.h"
#include "Game/Gameplay/DeathActions.h"
#include "Game/Gameplay/Health.h"
#include "Game/Gameplay/Laser.h"
#include "Game/Gameplay/MonkeyAI.h"
#include "Game/Gameplay/MovementC.h"
#include "Game/Gameplay/NodeMap.h"
#include "Game/Gameplay/Spawner.h"
#include "Game/Level/ComponentJson.h"
#include "Utility/Log.h"
#include "Utility/ReflectBuilders.h"
#include "Utility/Value.h"

#include <algorithm>
#include <limits>

namespace Serialization
{
    using namespace JsonIn;

    namespace
    {
        // Reads the member through its type's reflection record. A value the record cannot take
        // at all raises; a partial read keeps what was read (the record has reported the rest).
        template <class T> void ReadReflectedMember(const JsonValue& object, std::string_view key, T& out)
        {
            // Find gives null for an absent key, so a missing member fails here before the
            // reflection record is consulted.
            const JsonValue* member = Find(object, key);
            if (!member)
                Fail(key, "is missing");
            // The JSON member is wrapped as a Value tree, which is the form the record's
            // Deserialize takes.
            const Value tree(*member);
            // Only a result of 2 fails. Any other non-zero result leaves out as far as the record
            // filled it, with no error raised here.
            if (Utility::TypeInfoOf<T>().GetTypeData().Deserialize(&out, tree) == 2)
                Fail(key, "cannot be read as " + std::string(Utility::TypeInfoOf<T>().TypeName));
        }

        // Writes through the same reflection record that ReadReflectedMember uses, so a member
        // written here reads back the same way.
        template <class T> void WriteReflectedMember(std::string_view key, const T& value, JsonOut& out)
        {
            out.GenericMember(key, Utility::TypeInfoOf<T>(), &value);
        }

        // An integer that must be one of the listed values.
        std::int32_t ReadChoice(const JsonValue& object, std::string_view key, std::int32_t absent,
                                std::initializer_list<std::int32_t> allowed)
        {
            // The absent value is checked against the list like any read value. A key can
            // therefore only be left out if its absent value is one of the allowed values.
            const std::int32_t value = Int(object, key, absent);
            // This is a linear search over the list. A value not in the list fails with the number
            // quoted in the message.
            if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
                Fail(key, "is " + std::to_string(value) + ", which is not a known value");
            return value;
        }
    } // namespace

    // ---- Health ----

    void SerializeHealth(const Engine::Health& h, JsonOut& out)
    {
        // Every field is written unconditionally. The output therefore always holds the gate keys
        // (HeavySFX, HitFront, UsesDamageSkins and so on) that make DeserializeHealth read each
        // group back.
        out.Key("Health");
        out.StartObject();
        out.MemberNumber("MaxHealth", h.MaxHealth);
        out.MemberInt("Team", h.Team);
        out.MemberNumber("KnockbackScale", h.KnockbackScale);
        out.MemberNumber("StunTime", h.StunTime);
        out.MemberNumber("DamageScale", h.DamageScale);
        out.MemberNumber("HealthRegain", h.HealthRegain);
        out.MemberNumber("HeavyThreshold", h.HeavyThreshold);
        out.MemberString("HeavySFX", h.HeavySFX);
        out.MemberNumber("MediumThreshold", h.MediumThreshold);
        out.MemberString("MediumSFX", h.MediumSFX);
        out.MemberNumber("LightThreshold", h.LightThreshold);
        out.MemberString("LightSFX", h.LightSFX);
        out.MemberString("HitFront", h.HitFront);
        out.MemberString("HitBack", h.HitBack);
        out.MemberString("HitKnockDown", h.HitKnockDown);
        out.MemberBool("HasKnockDown", h.HasKnockDown);
        out.MemberNumber("DeathTimer", h.DeathTimer);
        out.MemberNumber("FullHealthThreshold", h.FullHealthThreshold);
        out.MemberString("FullHealthSkin", h.FullHealthSkin);
        out.MemberNumber("LowHealthThreshold", h.LowHealthThreshold);
        out.MemberString("MedHealthSkin", h.MedHealthSkin);
        out.MemberString("LowHealthSkin", h.LowHealthSkin);
        out.MemberBool("UsesDamageSkins", h.UsesDamageSkins);
        out.MemberVec4("FlashColorA", h.FlashColorA);
        out.MemberVec4("FlashColorB", h.FlashColorB);
        out.MemberVec3("RecoveryOffset", h.RecoveryOffset);
        out.MemberString("DeathSFX", h.DeathSFX);
        out.MemberString("AvengeSFX", h.AvengeSFX);
        out.MemberString("ReviveSFX", h.ReviveSFX);
        out.MemberNumber("DamageCapacitorReduction", h.DamageCapacitorReduction);
        out.MemberNumber("DamageCapacitorThresholdUp", h.DamageCapacitorThresholdUp);
        out.MemberNumber("DamageCapacitorThresholdDown", h.DamageCapacitorThresholdDown);
        out.MemberBool("UsesDamageCapacitor", h.UsesDamageCapacitor);
        out.MemberNumber("DamageCapacitorProximitySpeed", h.DamageCapacitorProximitySpeed);
        out.MemberNumber("BandLowPercentage", h.BandLowPercentage);
        // Keys with spaces are part of the format. DeserializeHealth looks them up with the same
        // spelling, so renaming one here breaks the round trip.
        out.MemberNumber("Death Controller Rumble Strength", h.DeathControllerRumbleStrength);
        // The rumble time is signed in the component but written unsigned. A negative time is
        // written as 0 (for example, -5 becomes 0), and the reader's limit of INT32_MAX keeps
        // written values in range.
        out.MemberUint("Death Controller Rumble Time",
                       static_cast<std::uint32_t>(std::max<std::int32_t>(h.DeathControllerRumbleTime, 0)));
        out.MemberNumber("Death Camera Shake Strength", h.DeathCameraShakeStrength);
        out.MemberNumber("Death Camera Shake Time", h.DeathCameraShakeTime);
        out.MemberString("Forward Damage", h.ForwardDamage);
        out.MemberBool("Use Status Icons", h.UseStatusIcons);
        out.MemberString("Status Icon Path", h.StatusIconPath);
        out.Key("Status Icons");
        out.StartArray();
        // Each icon becomes an object with its threshold and the material member written by
        // MaterialMember. RequiredMaterial reads that member back.
        for (const Engine::Health::StatusIcon& icon : h.StatusIcons)
        {
            out.StartObject();
            out.MemberNumber("Threshold", icon.Threshold);
            out.MaterialMember(icon.Material);
            out.EndObject();
        }
        out.EndArray();
        // The stat and shake-path members have no hand-written form. They go through their
        // reflection records and are read back by ReadReflectedMember.
        WriteReflectedMember("OnDeathStat", h.OnDeathStat, out);
        WriteReflectedMember("OnReviveStat", h.OnReviveStat, out);
        WriteReflectedMember("OnTakeDamageStat", h.OnTakeDamageStat, out);
        WriteReflectedMember("DamageShakePaths", h.DamageShakePaths, out);
        WriteReflectedMember("DeathShakePaths", h.DeathShakePaths, out);
        WriteReflectedMember("ReviveShakePaths", h.ReviveShakePaths, out);
        WriteReflectedMember("PermaDeathShakePaths", h.PermaDeathShakePaths, out);
        out.MemberVec4("DeathColor", h.DeathColor);
        out.Key("DeadBehaviors");
        out.StartArray();
        // Behaviours are written in list order. The reader appends them in the same order, so the
        // order survives a round trip.
        for (const Engine::Health::DeadBehavior& behavior : h.DeadBehaviors)
        {
            out.StartObject();
            out.MemberString("HandlerName", behavior.HandlerName);
            out.MemberString("HandlerData", behavior.HandlerData);
            out.MemberBool("CallEveryFrame", behavior.CallEveryFrame);
            out.EndObject();
        }
        out.EndArray();
        out.MemberString("HealthBarPath", h.HealthBarPath);
        out.EndObject();
    }

    // The five core values go to the constructor. Every other field keeps the constructor's value
    // unless its key, or the key that gates its group, is present.
    std::int64_t DeserializeHealth(const JsonValue& v, const ReadContext& context)
    {
        using Engine::Health;
        const float maxHealth = Number0(v, "MaxHealth");
        // Team must be one of the four listed constants. An absent Team reads as 0 and must itself
        // be one of them.
        const std::int32_t team =
            ReadChoice(v, "Team", 0, {Health::NoTeam, Health::GOODGUYS, Health::BADGUYS, Health::OBJECT});
        const float knockbackScale = Number0(v, "KnockbackScale");
        const float damageScale = Number0(v, "DamageScale");
        const float healthRegain = Number0(v, "HealthRegain");
        std::vector<Health::DeadBehavior> behaviors;
        // A DeadBehaviors value that is absent or not an array is passed over without error.
        if (const JsonValue* list = Find(v, "DeadBehaviors"); list && list->IsArray())
            for (const JsonValue& element : list->GetArray())
            {
                // Each element must be an object with both handler strings. A missing HandlerName
                // or HandlerData fails the whole component.
                AsObject(element, "DeadBehaviors");
                behaviors.push_back({RequiredString(element, "HandlerName"), RequiredString(element, "HandlerData"),
                                     Bool(element, "CallEveryFrame")});
                // Kept as written (the level saves it back), but it would do nothing at death.
                if (!Engine::IsDeathAction(behaviors.back().HandlerName))
                    context.Warn("unknown on-death action \"" + behaviors.back().HandlerName + "\": it does nothing");
            }

        // Behaviours are built before the component exists and moved in afterwards. A failing
        // element is therefore raised before the constructor runs.
        NewComponent<Health> created(maxHealth, team, knockbackScale, damageScale, healthRegain);
        Health& h = *created;
        h.DeadBehaviors = std::move(behaviors);
        if (const auto stun = OptionalNumber(v, "StunTime"))
            h.StunTime = *stun;
        if (Has(v, "DeathColor"))
            h.DeathColor = RequiredVec4(v, "DeathColor");
        // HeavySFX opens the whole damage-sound group. When it is present, all three SFX strings
        // are required, so a file with HeavySFX but no MediumSFX fails.
        if (Has(v, "HeavySFX"))
        {
            h.HeavySFX = RequiredString(v, "HeavySFX");
            h.HeavyThreshold = Number0(v, "HeavyThreshold");
            h.MediumSFX = RequiredString(v, "MediumSFX");
            h.MediumThreshold = Number0(v, "MediumThreshold");
            h.LightSFX = RequiredString(v, "LightSFX");
            h.LightThreshold = Number0(v, "LightThreshold");
        }
        // HitFront makes HitBack required. Without HitFront, neither is read and both keep their
        // constructed values.
        if (Has(v, "HitFront"))
        {
            h.HitFront = RequiredString(v, "HitFront");
            h.HitBack = RequiredString(v, "HitBack");
        }
        // HitKnockDown gates HasKnockDown. With no HitKnockDown key, HasKnockDown is not read even
        // if present.
        if (Has(v, "HitKnockDown"))
        {
            h.HitKnockDown = RequiredString(v, "HitKnockDown");
            h.HasKnockDown = Bool(v, "HasKnockDown");
        }
        if (Has(v, "RecoveryOffset"))
            h.RecoveryOffset = RequiredVec3(v, "RecoveryOffset");
        // FlashColorA makes FlashColorB required. The two colours are only read as a pair.
        if (Has(v, "FlashColorA"))
        {
            h.FlashColorA = RequiredVec4(v, "FlashColorA");
            h.FlashColorB = RequiredVec4(v, "FlashColorB");
        }
        if (const auto low = OptionalNumber(v, "BandLowPercentage"))
            h.BandLowPercentage = *low;
        // DeathTimer is always assigned. An absent key gives 1.0 rather than keeping the
        // constructor's value.
        h.DeathTimer = Number(v, "DeathTimer", 1.0f);
        if (const auto strength = OptionalNumber(v, "Death Camera Shake Strength"))
            h.DeathCameraShakeStrength = *strength;
        if (const auto time = OptionalNumber(v, "Death Camera Shake Time"))
            h.DeathCameraShakeTime = *time;
        if (const auto strength = OptionalNumber(v, "Death Controller Rumble Strength"))
            h.DeathControllerRumbleStrength = *strength;
        // The time is read as unsigned and bounded before the signed cast, so it cannot wrap. For
        // example, 3000000000 fails instead of turning negative.
        if (Has(v, "Death Controller Rumble Time"))
        {
            const std::uint32_t time = Uint(v, "Death Controller Rumble Time", 0);
            if (time > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
                Fail("Death Controller Rumble Time", "is too large");
            h.DeathControllerRumbleTime = static_cast<std::int32_t>(time);
        }
        // The forward-damage string goes through SetForwardDamage rather than being assigned to
        // the field, as the three skins and the status icon path do below.
        if (Has(v, "Forward Damage"))
            h.SetForwardDamage(RequiredString(v, "Forward Damage"));
        // UsesDamageSkins opens the skin group. Both thresholds and all three skin names are then
        // read, and a missing skin name fails.
        if (Has(v, "UsesDamageSkins"))
        {
            h.UsesDamageSkins = Bool(v, "UsesDamageSkins");
            h.FullHealthThreshold = Number0(v, "FullHealthThreshold");
            h.LowHealthThreshold = Number0(v, "LowHealthThreshold");
            h.SetFullHealthSkin(RequiredString(v, "FullHealthSkin"));
            h.SetMedHealthSkin(RequiredString(v, "MedHealthSkin"));
            h.SetLowHealthSkin(RequiredString(v, "LowHealthSkin"));
        }
        if (Has(v, "Use Status Icons"))
            h.UseStatusIcons = Bool(v, "Use Status Icons");
        if (Has(v, "DeathSFX"))
        {
            h.DeathSFX = RequiredString(v, "DeathSFX");
            h.AvengeSFX = RequiredString(v, "AvengeSFX");
        }
        if (Has(v, "ReviveSFX"))
            h.ReviveSFX = RequiredString(v, "ReviveSFX");
        if (Has(v, "Status Icon Path"))
            h.SetStatusIconPath(RequiredString(v, "Status Icon Path"));
        // Icons are appended to whatever StatusIcons holds after construction. Each icon needs a
        // material, and a missing Threshold goes through Number0.
        if (const JsonValue* icons = OptionalArray(v, "Status Icons"))
            for (const JsonValue& element : icons->GetArray())
            {
                AsObject(element, "Status Icons");
                Health::StatusIcon icon;
                icon.Threshold = Number0(element, "Threshold");
                icon.Material = RequiredMaterial(element);
                h.StatusIcons.push_back(icon);
            }
        // OnDeathStat gates all three stats. Once it is present, OnReviveStat and OnTakeDamageStat
        // must also be present and readable.
        if (Has(v, "OnDeathStat"))
        {
            ReadReflectedMember(v, "OnDeathStat", h.OnDeathStat);
            ReadReflectedMember(v, "OnReviveStat", h.OnReviveStat);
            ReadReflectedMember(v, "OnTakeDamageStat", h.OnTakeDamageStat);
        }
        // DamageCapacitorReduction opens the capacitor group. Its two thresholds and
        // UsesDamageCapacitor are read with it, while the proximity speed stays optional within
        // the group.
        if (const auto reduction = OptionalNumber(v, "DamageCapacitorReduction"))
        {
            h.DamageCapacitorReduction = *reduction;
            h.DamageCapacitorThresholdUp = Number0(v, "DamageCapacitorThresholdUp");
            h.DamageCapacitorThresholdDown = Number0(v, "DamageCapacitorThresholdDown");
            h.UsesDamageCapacitor = Bool(v, "UsesDamageCapacitor");
            if (const auto speed = OptionalNumber(v, "DamageCapacitorProximitySpeed"))
                h.DamageCapacitorProximitySpeed = *speed;
        }
        // DamageShakePaths gates the four shake-path lists. All four must then be present, since
        // ReadReflectedMember fails on a missing key.
        if (Has(v, "DamageShakePaths"))
        {
            ReadReflectedMember(v, "DamageShakePaths", h.DamageShakePaths);
            ReadReflectedMember(v, "DeathShakePaths", h.DeathShakePaths);
            ReadReflectedMember(v, "ReviveShakePaths", h.ReviveShakePaths);
            ReadReflectedMember(v, "PermaDeathShakePaths", h.PermaDeathShakePaths);
        }
        if (Has(v, "HealthBarPath"))
            h.HealthBarPath = RequiredString(v, "HealthBarPath");
        return created.Keep();
    }

    // ---- AI ----

    void SerializeAI(const Engine::AI& ai, JsonOut& out)
    {
        // Timers are written as their Duration only, and the reader passes those durations back to
        // the constructor.
        out.Key("AI");
        out.StartObject();
        out.MemberInt("Type", ai.Type);
        out.MemberNumber("AttackRange", ai.AttackRange);
        out.MemberNumber("CheckReach", ai.CheckReach);
        out.MemberNumber("CheckRadius", ai.CheckRadius);
        out.MemberNumber("AggroTimer", ai.AggroTimer.Duration);
        out.MemberNumber("HurtTimer", ai.HurtTimer.Duration);
        out.MemberNumber("StunTimer", ai.StunTimer.Duration);
        out.MemberVec2("Offset", ai.Offset);
        out.MemberNumber("ActionTime", ai.ActionTime);
        out.MemberNumber("Cluster", ai.Cluster);
        out.EndObject();
    }

    std::int64_t DeserializeAI(const JsonValue& v, const ReadContext&)
    {
        using Engine::NodeMap;
        // Type must be one of the three NodeMap enemy constants. NodeMap::NONE is not accepted
        // here, unlike in DeserializeNodeMap.
        const std::int32_t type = ReadChoice(v, "Type", 0, {NodeMap::MINICRASH, NodeMap::CRASH, NodeMap::HIHAT});
        const glm::vec2 offset = RequiredVec2(v, "Offset");
        const float stun = Number0(v, "StunTimer");
        const float hurt = Number0(v, "HurtTimer");
        const float aggro = Number0(v, "AggroTimer");
        const float checkRadius = Number0(v, "CheckRadius");
        const float checkReach = Number0(v, "CheckReach");
        const float attackRange = Number0(v, "AttackRange");
        // The two optional values are read before construction and applied afterwards, because the
        // constructor does not take them.
        const std::optional<float> actionTime = OptionalNumber(v, "ActionTime");
        const std::optional<float> cluster = OptionalNumber(v, "Cluster");
        NewComponent<Engine::AI> ai(attackRange, checkReach, checkRadius, aggro, hurt, stun, offset, type);
        // ActionTime sets both the field and ActionTimer's duration, so the two agree after
        // loading.
        if (actionTime)
        {
            ai->ActionTime = *actionTime;
            ai->ActionTimer.Duration = *actionTime;
        }
        if (cluster)
            ai->Cluster = std::clamp(*cluster, 0.0f, 1.0f);
        return ai.Keep();
    }

    // ---- MonkeyAI ----

    void SerializeMonkeyAI(const Engine::MonkeyAI& monkey, JsonOut& out)
    {
        out.Key("MonkeyAI");
        out.StartObject();
        out.MemberNumber("AttackRange", monkey.AttackRange);
        out.MemberInt("Model", monkey.Model);
        // The machine is written only when HasMachine is set and Machine is non-null. Otherwise
        // the reader sees no MarkovMachine and builds the component without one.
        if (monkey.HasMachine && monkey.Machine)
        {
            out.Key("MarkovMachine");
            out.StartObject();
            // CurrentState is written, but DeserializeMonkeyAI does not read it back and starts at
            // the first state instead.
            out.MemberInt("CurrentState", monkey.Machine->CurrentState);
            out.Key("States");
            out.StartArray();
            for (const auto& state : monkey.Machine->States)
            {
                out.StartObject();
                out.MemberInt("Type", state.Type);
                out.Key("Paths");
                out.StartArray();
                for (const auto& path : state.Paths)
                {
                    out.StartObject();
                    out.MemberInt("Destination", path.Destination);
                    out.MemberNumber("Percentage", path.Percentage);
                    out.EndObject();
                }
                out.EndArray();
                out.EndObject();
            }
            out.EndArray();
            out.EndObject();
        }
        out.EndObject();
    }

    // With a MarkovMachine object, the component is built with the machine read here. Without one,
    // it is built from the attack range and model alone.
    std::int64_t DeserializeMonkeyAI(const JsonValue& v, const ReadContext&)
    {
        using Machine = Engine::MonkeyAI::MarkovMachine;
        const JsonValue* machineValue = OptionalObject(v, "MarkovMachine");
        std::optional<Machine> machine;
        if (machineValue)
        {
            machine = Machine{}; // not emplace(): clang 14 sees the nested type as not default-constructible here
            // The machine gets one state per AllStates entry, in that order and with no paths,
            // before any JSON is consulted. The file only adds paths and cannot add or remove
            // states.
            for (const std::int32_t id : Engine::MonkeyAI::AllStates())
            {
                machine->States.emplace_back();
                machine->States.back().Type = id;
            }
            // front() needs AllStates to be non-empty. The file's CurrentState is ignored.
            machine->CurrentState = machine->States.front().Type;
            if (const JsonValue* states = OptionalArray(*machineValue, "States"))
                for (const JsonValue& stateValue : states->GetArray())
                {
                    // A state object without a Paths array contributes nothing. Its Type is only
                    // read when it has paths.
                    AsObject(stateValue, "States");
                    const JsonValue* paths = OptionalArray(stateValue, "Paths");
                    if (!paths)
                        continue;
                    for (const JsonValue& pathValue : paths->GetArray())
                    {
                        AsObject(pathValue, "Paths");
                        const float percentage = Number0(pathValue, "Percentage");
                        const std::int32_t destination = Int(pathValue, "Destination", 0);
                        // The state's Type is looked up once per path. It is the same for every
                        // path of a state, and an absent Type reads as 0.
                        const std::int32_t id = Int(stateValue, "Type", 0);
                        const auto state = std::find_if(machine->States.begin(), machine->States.end(),
                                                        [id](const Machine::MachineState& s) { return s.Type == id; });
                        if (state == machine->States.end())
                            Fail("Type", "is " + std::to_string(id) + ", not a machine state (1 to 6)");
                        // This sums the shares already on the state, before the new path is added.
                        double total = 0.0;
                        for (const Machine::Path& path : state->Paths)
                            total += path.Percentage;
                        state->Paths.push_back({destination, percentage});
                        // Once a state's shares reach 100 they are kept summing to 100.
                        const double newTotal = total + percentage;
                        // At a total of 100 or more, every share of the state is rescaled to sum
                        // to 100. For example, 60 then 50 gives a total of 110, so the shares
                        // become about 54.5 and 45.5. A later path of 10 makes 110 again and
                        // rescales all three. Totals under 100, such as 30 and 20, stay as read.
                        if (newTotal >= 100.0)
                            for (Machine::Path& path : state->Paths)
                                path.Percentage = static_cast<float>(path.Percentage / newTotal * 100.0);
                    }
                }
        }
        // Model must be 0 to 3 and is read after the machine, so a bad machine fails first.
        const std::int32_t model = ReadChoice(v, "Model", 0, {0, 1, 2, 3});
        const float attackRange = Number0(v, "AttackRange");
        if (machine)
        {
            NewComponent<Engine::MonkeyAI> monkey(attackRange, model, *machine);
            return monkey.Keep();
        }
        NewComponent<Engine::MonkeyAI> monkey(attackRange, model);
        return monkey.Keep();
    }

    // ---- NodeMap ----

    void SerializeNodeMap(const Engine::NodeMap& map, JsonOut& out)
    {
        out.Key("NodeMap");
        out.StartObject();
        out.MemberNumber("DebugSize", map.DebugSize);
        out.MemberInt("Type", map.Type);
        out.Key("Nodes");
        out.StartArray();
        for (const Engine::NodeMap::Node& node : map.Nodes)
        {
            out.StartObject();
            out.MemberVec2("Position", node.Position);
            out.MemberBool("HiHatAttack", node.HiHatAttack);
            out.Key("Connections");
            out.StartArray();
            for (const Engine::NodeMap::Connection& connection : node.Connections)
            {
                out.StartObject();
                // A connection always leaves from its node.
                out.MemberVec2("BeginPoint", node.Position);
                out.MemberVec2("EndPoint", connection.EndPoint);
                out.MemberBool("NeedsJump", connection.NeedsJump);
                out.EndObject();
            }
            out.EndArray();
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }

    std::int64_t DeserializeNodeMap(const JsonValue& v, const ReadContext&)
    {
        using Engine::NodeMap;
        NewComponent<NodeMap> map;
        if (const JsonValue* nodes = OptionalArray(v, "Nodes"))
            for (const JsonValue& nodeValue : nodes->GetArray())
            {
                AsObject(nodeValue, "Nodes");
                NodeMap::Node node;
                node.Position = RequiredVec2(nodeValue, "Position");
                node.HiHatAttack = Bool(nodeValue, "HiHatAttack");
                if (const JsonValue* connections = OptionalArray(nodeValue, "Connections"))
                    for (const JsonValue& connectionValue : connections->GetArray())
                    {
                        AsObject(connectionValue, "Connections");
                        NodeMap::Connection connection;
                        connection.NeedsJump = Bool(connectionValue, "NeedsJump");
                        connection.EndPoint = RequiredVec2(connectionValue, "EndPoint");
                        // BeginPoint is required and stored as read, even where it differs from
                        // the node's position. A later save writes the node's position in its
                        // place.
                        connection.BeginPoint = RequiredVec2(connectionValue, "BeginPoint");
                        node.Connections.push_back(connection);
                    }
                map->Nodes.push_back(std::move(node));
            }
        // Only a JSON integer names a type; anything else (a name, 1.0) leaves the map without one.
        map->Type = NodeMap::NONE;
        if (const JsonValue* type = Find(v, "Type"); type && type->IsInt())
        {
            // Only NONE and the three enemy constants are accepted. Any other integer fails
            // instead of leaving the map with no type.
            const int value = type->GetInt();
            if (value != NodeMap::NONE && value != NodeMap::MINICRASH && value != NodeMap::CRASH &&
                value != NodeMap::HIHAT)
                Fail("Type", "is " + std::to_string(value) + ", which is not an enemy type");
            map->Type = value;
        }
        return map.Keep();
    }

    // ---- Spawner ----

    void SerializeSpawner(const Engine::Spawner& spawner, JsonOut& out)
    {
        out.Key("Spawner");
        out.StartObject();
        // The three per-type maxima are always written separately, never as MaxEnemies.
        out.MemberInt("MaxMiniCrash", spawner.MaxMiniCrash);
        out.MemberInt("MaxCrash", spawner.MaxCrash);
        out.MemberInt("MaxHiHat", spawner.MaxHiHat);
        out.MemberString("PMiniCrash", spawner.PMiniCrash);
        out.MemberString("PCrash", spawner.PCrash);
        out.MemberString("PHiHat", spawner.PHiHat);
        out.MemberBool("SpawnEnemies", spawner.SpawnEnemies);
        out.Key("SpawnSessions");
        out.StartArray();
        for (const Engine::Spawner::SpawnSession& session : spawner.SpawnSessions)
        {
            out.StartObject();
            out.MemberNumber("Time", session.Time);
            out.MemberInt("NumMiniCrash", session.NumMiniCrash);
            out.MemberInt("NumHiHat", session.NumHiHat);
            out.MemberInt("NumBigCrash", session.NumBigCrash);
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }

    std::int64_t DeserializeSpawner(const JsonValue& v, const ReadContext&)
    {
        std::vector<Engine::Spawner::SpawnSession> sessions;
        if (const JsonValue* list = OptionalArray(v, "SpawnSessions"))
            for (const JsonValue& element : list->GetArray())
            {
                AsObject(element, "SpawnSessions");
                Engine::Spawner::SpawnSession session;
                session.Time = Number0(element, "Time");
                // Counts absent from a session read as 0. A session with only Time spawns nothing
                // of any type.
                session.NumBigCrash = Int(element, "NumBigCrash", 0);
                session.NumHiHat = Int(element, "NumHiHat", 0);
                session.NumMiniCrash = Int(element, "NumMiniCrash", 0);
                sessions.push_back(session);
            }
        std::int32_t maxHiHat = 0, maxCrash = 0, maxMiniCrash = 0;
        // MaxEnemies gives all three types the same maximum, and the per-type keys are then
        // ignored even if present. For example, MaxEnemies 4 with MaxCrash 9 gives 4 to each type.
        if (Has(v, "MaxEnemies"))
            maxHiHat = maxCrash = maxMiniCrash = Int(v, "MaxEnemies", 0);
        else
        {
            maxHiHat = Int(v, "MaxHiHat", 0);
            maxCrash = Int(v, "MaxCrash", 0);
            maxMiniCrash = Int(v, "MaxMiniCrash", 0);
        }
        std::optional<std::array<std::string, 3>> prefabs;
        // PMiniCrash gates the prefab group. PCrash and PHiHat are then required, and the three
        // are set only after construction.
        if (Has(v, "PMiniCrash"))
            prefabs = {RequiredString(v, "PMiniCrash"), RequiredString(v, "PCrash"), RequiredString(v, "PHiHat")};
        // The constructor takes the maxima in the order mini crash, crash, hi-hat. This order
        // differs from the order in which the keys were read.
        NewComponent<Engine::Spawner> spawner(maxMiniCrash, maxCrash, maxHiHat, std::move(sessions));
        if (prefabs)
        {
            // Indices 0, 1 and 2 follow the brace order of the prefab array above: mini crash,
            // crash, hi-hat.
            spawner->PMiniCrash = std::move((*prefabs)[0]);
            spawner->PCrash = std::move((*prefabs)[1]);
            spawner->PHiHat = std::move((*prefabs)[2]);
        }
        if (Has(v, "SpawnEnemies"))
            spawner->SpawnEnemies = Bool(v, "SpawnEnemies");
        return spawner.Keep();
    }

    // ---- CharacterMovementController ----

    void SerializeCharacterMovementController(const CharacterMovementController& c, JsonOut& out)
    {
        out.Key("CharacterMovementController");
        out.StartObject();
        out.MemberNumber("MovementSpeed", c.MovementSpeed);
        out.MemberNumber("MovementAcceleration", c.MovementAcceleration);
        out.MemberInt("MaxJumps", c.MaxJumps);
        out.MemberNumber("MaxJumpForce", c.MaxJumpForce);
        out.MemberNumber("AirControlScalar", c.AirControlScalar);
        out.MemberInt("Facing", c.Facing);
        out.MemberNumber("LandCameraShakeStrength", c.LandCameraShakeStrength);
        out.MemberNumber("LandCameraShakeTime", c.LandCameraShakeTime);
        out.MemberString("MoveSFX", c.MoveSFX);
        out.MemberString("JumpSFX", c.JumpSFX);
        out.MemberString("LandSFX", c.LandSFX);
        out.MemberString("SlideSFX", c.SlideSFX);
        out.EndObject();
    }

    std::int64_t DeserializeCharacterMovementController(const JsonValue& v, const ReadContext&)
    {
        const float airControl = Number0(v, "AirControlScalar");
        const float jumpForce = Number0(v, "MaxJumpForce");
        const std::int32_t maxJumps = Int(v, "MaxJumps", 0);
        const float acceleration = Number0(v, "MovementAcceleration");
        const float speed = Number0(v, "MovementSpeed");
        NewComponent<CharacterMovementController> c(speed, acceleration, maxJumps, jumpForce, airControl);
        // Facing is always assigned. An absent key gives 0 rather than the constructor's value.
        c->Facing = Int(v, "Facing", 0);
        // MoveSFX makes JumpSFX required. Without MoveSFX, neither is read.
        if (Has(v, "MoveSFX"))
        {
            c->MoveSFX = RequiredString(v, "MoveSFX");
            c->JumpSFX = RequiredString(v, "JumpSFX");
        }
        // LandSFX makes SlideSFX required. Without LandSFX, neither is read.
        if (Has(v, "LandSFX"))
        {
            c->LandSFX = RequiredString(v, "LandSFX");
            c->SlideSFX = RequiredString(v, "SlideSFX");
        }
        // The landing shake strength and time are independent optional values. Each keeps its
        // constructed value when absent.
        if (const auto strength = OptionalNumber(v, "LandCameraShakeStrength"))
            c->LandCameraShakeStrength = *strength;
        if (const auto time = OptionalNumber(v, "LandCameraShakeTime"))
            c->LandCameraShakeTime = *time;
        return c.Keep();
    }

    // ---- Laser ----

    void SerializeLaser(const Engine::Laser& laser, JsonOut& out)
    {
        out.Key("Laser");
        out.StartObject();
        out.MemberVec2("StartPos", laser.StartPos);
        out.MemberVec2("EndPos", laser.EndPos);
        out.MemberNumber("Speed", laser.Speed);
        out.MemberNumber("Damage", laser.Damage);
        out.MemberNumber("LifeTime", laser.LifeTime);
        out.MemberVec2("Knockback", laser.Knockback);
        out.EndObject();
    }

    std::int64_t DeserializeLaser(const JsonValue& v, const ReadContext&)
    {
        // Both positions and the knockback are required vectors. The numbers go through Number0,
        // and all six values are passed to the constructor.
        const glm::vec2 start = RequiredVec2(v, "StartPos");
        const glm::vec2 end = RequiredVec2(v, "EndPos");
        const float speed = Number0(v, "Speed");
        const float damage = Number0(v, "Damage");
        const float lifeTime = Number0(v, "LifeTime");
        const glm::vec2 knockback = RequiredVec2(v, "Knockback");
        NewComponent<Engine::Laser> laser(start, end, speed, damage, lifeTime, knockback);
        return laser.Keep();
    }

    // ---- Movement ----

    std::int64_t DeserializeMovementC(const JsonValue& v, const ReadContext& context)
    {
        using Engine::MovementC;
        // EasingFunctionX selects the flat form, which builds one cycle. Any object without it is
        // read through MovementC's reflection record instead.
        if (Has(v, "EasingFunctionX"))
        {
            // In the flat form, EasingFunctionY is required alongside EasingFunctionX, and both
            // timings are read once for all points.
            const std::string easingX = RequiredString(v, "EasingFunctionX");
            const std::string easingY = RequiredString(v, "EasingFunctionY");
            const float timeTo = Number0(v, "TimeToPoints");
            const float timeAt = Number0(v, "TimeAtPoints");
            MovementC::Cycle cycle;
            // The cycle's default points are cleared, so only the file's points remain.
            cycle.TargetPoints.clear();
            cycle.TimeInCycle = -1.0f;
            // Every point gets the same timings and easing. A missing TargetPoints array gives a
            // cycle with no points.
            if (const JsonValue* points = OptionalArray(v, "TargetPoints"))
                for (const JsonValue& point : points->GetArray())
                    cycle.TargetPoints.push_back({Vec2(point, "TargetPoints"), timeTo, timeAt, easingX, easingY});
            NewComponent<MovementC> movement(std::vector<MovementC::Cycle>{std::move(cycle)});
            return movement.Keep();
        }
        NewComponent<MovementC> movement;
        const Value tree(v);
        // A result of 0 is success. Any other result is logged with the component and object names
        // from the ReadContext.
        const int result = Utility::TypeInfoOf<MovementC>().GetTypeData().Deserialize(&*movement, tree);
        if (result != 0)
            Utility::LogError() << "Failure in "
                                << "Serialization::DeserializeGeneric"
                                << "()"
                                << " reading \"" << context.Component << "\" of GameObject \"" << context.ObjectName
                                << "\"" << std::endl;
        // Only a result of 2 discards the component and returns -1. For example, a result of 1 is
        // logged but still keeps the partly read component.
        return result == 2 ? -1 : movement.Keep();
    }
} // namespace Serialization
