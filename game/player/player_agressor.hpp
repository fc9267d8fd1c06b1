#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class AIBrain;
class DamageTaker;
class PlayerDamageDealer;
namespace eng {
class GameObject;
}

// The creatures fighting the player, and so whether the player is in combat. A creature enters
// when the player hits it, when it attacks the player and when it starts or keeps up a pursuit;
// it leaves when it is killed, when it retreats, when it has not renewed its entry for
// `aggressionDuration` seconds (one such creature per frame), and all at once at the player's
// death. A combat begins with the first creature added while the player lives and ends at the
// end of the frame in which the list became empty, raising CombatEnded with Victory, Escape or
// Death; a combat still open when the player dies ends as Death, whatever happens after the
// respawn. Raises InCombatStateChanged in the frame step after the flag changed,
// AggressionChangeEvent on every addition and removal, EnemyStartAggroEvent when a pursuit
// starts, ChangeAggroTargetEvent after each of the player's hits and TargetKillEvent after
// each kill.
class PlayerAgressor : public eng::Component {
  public:
    enum class CombatOutcome : int32_t { Victory = 0, Escape = 1, Death = 2 };
    struct CombatEndedArgs {
        CombatOutcome Outcome = CombatOutcome::Escape;
    };
    struct AggrObj {
        AIBrain* ai = nullptr;
        float cooldown = 0.0f;
        eng::Ref<eng::GameObject> object;  // the creature's object, to notice it is gone
    };

    static const char* OutcomeName(CombatOutcome outcome);

    // Authored.
    float aggressionDuration = 5.0f;

    static eng::Signal<PlayerAgressor&>& InCombatStateChanged();
    eng::Signal<PlayerAgressor&, const CombatEndedArgs&> CombatEnded;
    eng::Signal<> AggressionChangeEvent;
    eng::Signal<> EnemyStartAggroEvent;
    eng::Signal<> ChangeAggroTargetEvent;
    eng::Signal<DamageTaker&> TargetKillEvent;

    bool IsInCombat() const { return !aggrTargets.empty(); }
    bool HasActiveCombatSession() const { return hasActiveCombatSession; }
    const std::vector<AggrObj>& AggrTargets() const { return aggrTargets; }
    AIBrain* LastTarget() const { return lastTarget; }
    eng::GameObject* TryGetAggressionTarget() const;

    // A follower of the player's family killed `creature`: the combat with it ends in victory.
    void OnFollowerKillEnemy(DamageTaker& creature);
    // Called by the creatures' brains.
    void OnEnemyStartAggro(eng::GameObject* creature);
    void OnEnemyAddAggro(AIBrain* brain);
    void OnEnemyRemoveAggro(AIBrain* brain);

    void OnMessage(const std::string& name) override;
    void Init();
    void Update() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void AddTarget(AIBrain* brain);
    void RemoveTargetByHealth(DamageTaker& health, CombatOutcome outcome);
    void RemoveTarget(AIBrain* brain, CombatOutcome outcome);
    void RemoveAt(size_t index, CombatOutcome outcome);
    void OnHit(DamageTaker& creature);
    void OnKill(DamageTaker& creature);
    void OnDie();
    void OnDamageTaken(const void* dealer, bool isAttack);
    bool IsPlayerDead() const;
    void EndOfFrame();
    eng::Task<void> EndOfFrameLoop();

    std::vector<AggrObj> aggrTargets;
    AIBrain* lastTarget = nullptr;
    bool prevInCombatState = false;
    bool hasActiveCombatSession = false;
    bool hasPendingCombatOutcome = false;
    CombatOutcome pendingCombatOutcome = CombatOutcome::Escape;
    bool endedByDeath_ = false;
    bool inited_ = false;
    eng::Ref<DamageTaker> damageTaker_;
    eng::RoutineHandle endOfFrame_;
};
