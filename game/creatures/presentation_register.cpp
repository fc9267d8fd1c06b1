/*
 * Makes the creature presentation components and animator state behaviours known to the engine by
 * name, together with the fields that data can set. The two FieldTraits specialisations convert
 * idle and walk rows to and from JSON. They have to stand above RegisterCreaturePresentation,
 * which registers vectors of those rows.
 */
#include "game/creatures/presentation_register.hpp"

#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/scene/component_registry.hpp"
#include "game/creatures/corpse_source.hpp"
#include "game/creatures/corpse_spawner.hpp"
#include "game/creatures/death_state_notifier.hpp"
#include "game/creatures/nav_mesh_graphic_grounding.hpp"
#include "game/creatures/npc_animator.hpp"
#include "game/creatures/one_shot_idle.hpp"

template <>
struct eng::FieldTraits<NpcAnimator::IdleAnimationSettings> {
    static const char* TypeName() { return "IdleAnimationSettings"; }
    static bool Read(const Json& j, NpcAnimator::IdleAnimationSettings& out, std::string& err) {
        // The chain stops at the first read that fails, so the fields before it may already have
        // been changed in the output.
        RecordReader r(j, err);
        return r.Read("idleType", out.idleType) && r.Read("priority", out.priority) &&
               r.Read("durationRange", out.durationRange) && r.Done();
    }
    static Json Write(const NpcAnimator::IdleAnimationSettings& v) {
        // The keys must match those in Read, or a written row could not be read back.
        return Json{{"idleType", v.idleType},
                    {"priority", v.priority},
                    {"durationRange", Json(v.durationRange)}};
    }
};

template <>
struct eng::FieldTraits<NpcAnimator::WalkAnimationSettings> {
    static const char* TypeName() { return "WalkAnimationSettings"; }
    static bool Read(const Json& j, NpcAnimator::WalkAnimationSettings& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("walkType", out.walkType) && r.Read("priority", out.priority) && r.Done();
    }
    static Json Write(const NpcAnimator::WalkAnimationSettings& v) {
        return Json{{"walkType", v.walkType}, {"priority", v.priority}};
    }
};

void RegisterCreaturePresentation(eng::ComponentRegistry& r) {
    using A = NpcAnimator;
    // These strings are the names used in data and are independent of the C++ members; changing
    // one breaks the match with data that uses the old name.
    r.Register<A>("NpcAnimator")
        .Field("idleAnimations", &A::idleAnimations)
        .Field("combatIdleOverrides", &A::combatIdleOverrides)
        .Field("walkAnimations", &A::walkAnimations);
    using G = NavMeshGraphicGrounding;
    // Only authored settings are listed; the timer, the baseline and the corrections are runtime
    // state set up by Awake and OnEnable.
    r.Register<G>("NavMeshGraphicGrounding")
        .Field("groundMask", &G::groundMask)
        .Field("groundProbeInterval", &G::groundProbeInterval)
        .Field("maxVerticalCorrection", &G::maxVerticalCorrection)
        .Field("positionSmoothingRate", &G::positionSmoothingRate)
        .Field("graphicRoot", &G::graphicRoot);
    r.Register<CorpseSource>("CorpseSource").Field("spawnCorpse", &CorpseSource::spawnCorpse);
    using S = CorpseSpawner;
    r.Register<S>("CorpseSpawner")
        .Field("plainCorpsePrefab", &S::plainCorpsePrefab)
        .Field("edibleCorpsePrefab", &S::edibleCorpsePrefab)
        .Field("objectPool", &S::objectPool);
    // State behaviours sit on animator states rather than on game objects, and go into a registry
    // of their own.
    auto& behaviours = eng::StateBehaviourRegistry::Get();
    behaviours.Register<DeathStateNotifier>("DeathStateNotifier");
    // Each state sets its own idle type, so one class serves different idles.
    behaviours.Register<OneShotIdle>("OneShotIdle").Field("idleType", &OneShotIdle::idleType);
}
