/*
 * Tells the component registry which creature components exist and which of their fields can be
 * loaded by name. The `FieldTraits` specialisations at the top convert the nested records that
 * those fields contain, and the helpers below them list the fields of one group of components at a
 * time. `RegisterCreatureComponents` is the entry point: it runs the helpers on the shared
 * registry and then hands that registry on to the presentation code. The quoted names are the keys
 * used in data, so renaming a C++ member must not change its string.
 */
#include "game/creatures/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawn_info.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/habitat.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/creatures/presentation_register.hpp"

// A specialisation has to be declared before the first use that would instantiate the general
// template, so these stand above the registrations.
template <>
struct eng::FieldTraits<NpcManager::AggroRange> {
    static const char* TypeName() { return "AggroRange"; }
    static bool Read(const Json& j, NpcManager::AggroRange& out, std::string& err) {
        RecordReader r(j, err);
        // The reads go straight into `out` and stop at the first failure, so fields read before it
        // keep their new values. `Done` is reached only when the three reads succeeded.
        return r.Read("aggroModifier", out.aggroModifier) &&
               r.Read("minPlayerLvl", out.minPlayerLvl) &&
               r.Read("maxPlayerLvl", out.maxPlayerLvl) && r.Done();
    }
    static Json Write(const NpcManager::AggroRange& v) {
        return Json{{"aggroModifier", v.aggroModifier},
                    {"minPlayerLvl", v.minPlayerLvl},
                    {"maxPlayerLvl", v.maxPlayerLvl}};
    }
};

template <>
struct eng::FieldTraits<AISpawner::AIAllocation> {
    static const char* TypeName() { return "AIAllocation"; }
    // Accepts one creature type per allocation, although `AIType` values are bits that could be
    // combined. A value that is not a single type is reported, but it does not fail the record:
    // the old type stays and reading goes on to the priority.
    static bool Read(const Json& j, AISpawner::AIAllocation& out, std::string& err) {
        RecordReader r(j, err);
        // Starts from the present type, so a record without the key is checked against the value
        // it already has.
        AIType kind = out.aiType;
        if (!r.Read("aiType", kind)) return false;
        const int32_t bits = static_cast<int32_t>(kind);
        // A positive number with exactly one bit set gives 0 when ANDed with itself minus one: 8 &
        // 7 is 0 and passes, 6 & 5 is 4 and is refused. Zero and negative numbers fail the first
        // test, and anything above `Hornet` fails the last.
        if (bits > 0 && (bits & (bits - 1)) == 0 && kind <= AIType::Hornet) {
            out.aiType = kind;
        } else if (j.contains("aiType")) {
            // The report is made only when the key is present, so a default that is not a single
            // type raises no message. The field name is noted before the report and withdrawn
            // after it.
            NoteFieldPart("'aiType'", true);
            ReportFieldValue(std::to_string(bits) + " is not one creature type");
            NoteFieldPart("'aiType'", false);
        }
        return r.Read("priority", out.priority) && r.Done();
    }
    static Json Write(const AISpawner::AIAllocation& v) {
        // The type is written as its number, the same number that Read tests for a single bit.
        return Json{{"aiType", static_cast<int>(v.aiType)}, {"priority", v.priority}};
    }
};

// Uses the `AIAllocation` traits through the vector of allocations, so it has to follow them.
template <>
struct eng::FieldTraits<AISpawner::AIBalance> {
    static const char* TypeName() { return "AIBalance"; }
    static bool Read(const Json& j, AISpawner::AIBalance& out, std::string& err) {
        RecordReader r(j, err);
        // Only the creature count is read with limits, from 0 to `kMaxAiCount`. The two level
        // bounds are not compared with each other here.
        return r.Read("minPlayerLevel", out.minPlayerLevel) &&
               r.Read("maxPlayerLevel", out.maxPlayerLevel) &&
               r.Read("maxAiCount", out.maxAiCount, {0, AISpawner::kMaxAiCount}) &&
               r.Read("aiAllocations", out.aiAllocations) && r.Done();
    }
    static Json Write(const AISpawner::AIBalance& v) {
        return Json{{"minPlayerLevel", v.minPlayerLevel},
                    {"maxPlayerLevel", v.maxPlayerLevel},
                    {"maxAiCount", v.maxAiCount},
                    {"aiAllocations",
                     FieldTraits<std::vector<AISpawner::AIAllocation>>::Write(v.aiAllocations)}};
    }
};

namespace {

// A field that is not listed here is not known to the registry, so a new tunable needs both the
// member and a line in this chain.
void RegisterManager(eng::ComponentRegistry& r) {
    using M = NpcManager;
    r.Register<M>("NpcManager")
        .Field("_aggroRanges", &M::_aggroRanges)
        .Field("_spawnPointStanTime", &M::_spawnPointStanTime)
        .Field("_healthLevelMod", &M::_healthLevelMod)
        .Field("_healthRegenPerc", &M::_healthRegenPerc)
        .Field("_hitPowerLevelMod", &M::_hitPowerLevelMod)
        .Field("_attackRange", &M::_attackRange)
        .Field("_attackInterval", &M::_attackInterval)
        .Field("_takeDamageAnimationInterval", &M::_takeDamageAnimationInterval)
        .Field("_patrolZonePenaltyRatio", &M::_patrolZonePenaltyRatio)
        .Field("_viewAngle", &M::_viewAngle)
        .Field("_retreatReaggroDelay", &M::_retreatReaggroDelay)
        .Field("_occlusionTransparency", &M::_occlusionTransparency)
        .Field("_occlusionCheckInterval", &M::_occlusionCheckInterval)
        .Field("_stopChance", &M::_stopChance)
        .Field("_stopTimeRange", &M::_stopTimeRange)
        .Field("_jumpSpeed", &M::_jumpSpeed)
        .Field("_hearingArea", &M::_hearingArea)
        .Field("_viewDist", &M::_viewDist)
        .Field("_distToRetreat", &M::_distToRetreat)
        .Field("_unreachTimeToRetreat", &M::_unreachTimeToRetreat)
        .Field("_levelRangePerc", &M::_levelRangePerc);
}

// Archetype and scheme are registered as two separate components: the first holds type, speeds,
// aggression and looks, the second role and base strength.
void RegisterKinds(eng::ComponentRegistry& r) {
    using A = EnemyArchetype;
    r.Register<A>("EnemyArchetype")
        .Field("_type", &A::_type)
        .Field("_isEdibleCorpse", &A::_isEdibleCorpse)
        .Field("_size", &A::_size)
        .Field("_patrolSpeed", &A::_patrolSpeed)
        .Field("_pursuitRetreatSpeed", &A::_pursuitRetreatSpeed)
        .Field("_respectPlayerHiding", &A::_respectPlayerHiding)
        .Field("_aggroChance", &A::_aggroChance)
        .Field("_isAlwaysAggressive", &A::_isAlwaysAggressive)
        .Field("prefabs", &A::prefabs)
        .Field("visuals", &A::visuals);
    using S = EnemyScheme;
    r.Register<S>("EnemyScheme")
        .Field("_role", &S::_role)
        .Field("_baseHealth", &S::_baseHealth)
        .Field("_baseHitPower", &S::_baseHitPower)
        .Field("_baseExperience", &S::_baseExperience);
}

void RegisterCreature(eng::ComponentRegistry& r) {
    r.Register<AIBrain>("AIBrain")
        .Field("type", &AIBrain::type)
        .Field("attackTriggersNames", &AIBrain::attackTriggersNames)
        .Field("attackClips", &AIBrain::attackClips)
        .Field("graphicGo", &AIBrain::graphicGo);
    using D = NpcDamageTaker;
    // The field types are spelled out instead of being deduced from the member pointers. A pointer
    // to an inherited member has the base class's type, and naming the field type lets such a
    // pointer convert to one of this class.
    r.Register<D>("NpcDamageTaker")
        .Field<float>("dieInterval", &D::dieInterval)
        .Field<std::vector<std::string>>("takeDamageTriggersNames", &D::takeDamageTriggersNames)
        .Field<std::vector<std::string>>("dieTriggersNames", &D::dieTriggersNames)
        .Field<AudioClipVolume>("dieClip", &D::dieClip);
    // Registered without fields: the type is known by its name but takes no values from data.
    r.Register<AISpawnInfo>("AISpawnInfo");
}

// Covers the zones, the habitats and the spawner that `AIBalance` and `AIAllocation` above belong
// to.
void RegisterHabitats(eng::ComponentRegistry& r) {
    using Z = HabitatZone;
    r.Register<Z>("HabitatZone")
        .Field("drawGizmos", &Z::drawGizmos)
        .Field("drawOnlyWhenSelected", &Z::drawOnlyWhenSelected)
        .Field("isWire", &Z::isWire)
        .Field("radius", &Z::radius)
        .Field("col", &Z::col);
    r.Register<Habitat>("Habitat")
        .Field("forbiddenAiTypes", &Habitat::forbiddenAiTypes)
        .Field("forbiddenAiTypeToAdd", &Habitat::forbiddenAiTypeToAdd);
    using P = AISpawner;
    r.Register<P>("AISpawner")
        .Field("aiBalances", &P::aiBalances)
        .Field("spawnEnvironment", &P::spawnEnvironment)
        .Field("_perceptionStrength", &P::_perceptionStrength)
        .Field("_retreatDistanceMultiplier", &P::_retreatDistanceMultiplier)
        .Field("_simulationRange", &P::_simulationRange)
        .Field("_minAiCountPerc", &P::_minAiCountPerc)
        .Field("_spawnCooldown", &P::_spawnCooldown)
        .Field("habitatsParent", &P::habitatsParent)
        .Field("objectPool", &P::objectPool);
}

}  // namespace

void RegisterCreatureComponents() {
    // Bound by reference, so the helpers all add to the one registry rather than to a copy.
    auto& r = eng::ComponentRegistry::Get();
    RegisterManager(r);
    RegisterKinds(r);
    RegisterCreature(r);
    RegisterHabitats(r);
    RegisterCreaturePresentation(r);
}
