/*
 * Decides from the list of creatures fighting the player when a combat starts and how it ends.
 * Signals from the player's damage dealer and damage taker, connected in Init, and calls from
 * creatures and followers add entries through AddTarget and remove them through RemoveAt. The
 * session flag outlives the list: a removal only notes an outcome, and the end-of-frame routine
 * closes the session if nobody has joined by then. Update ages the entries and reports changes of
 * the in-combat state.
 */
#include "game/player/player_agressor.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/player/player_combat_creatures.hpp"
#include "game/player/player_damage_dealer.hpp"

using Outcome = PlayerAgressor::CombatOutcome;

eng::Signal<PlayerAgressor&>& PlayerAgressor::InCombatStateChanged() {
    static eng::Signal<PlayerAgressor&> s;
    return s;
}

const char* PlayerAgressor::OutcomeName(CombatOutcome outcome) {
    switch (outcome) {
        case Outcome::Victory:
            return "Victory";
        case Outcome::Escape:
            return "Escape";
        case Outcome::Death:
            return "Death";
    }
    return "Escape";
}

void PlayerAgressor::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerAgressor::Init() {
    // A second "Init" would connect the handlers again and run them twice for each hit and kill.
    // Either component may be absent; its signals are then simply not heard.
    if (inited_) return;
    inited_ = true;
    if (auto* dealer = GetComponent<PlayerDamageDealer>()) {
        connections += dealer->HitEnemyEvent.Connect([this](DamageTaker& c) { OnHit(c); });
        connections += dealer->killEnemyEvent.Connect([this](DamageTaker& c) { OnKill(c); });
    }
    damageTaker_ = GetComponent<DamageTaker>();
    if (DamageTaker* dt = damageTaker_.Get()) {
        connections += dt->Died.Connect([this](DamageTaker&) { OnDie(); });
        connections +=
            dt->DamageTaken.Connect([this](DamageTaker&, const DamageTaker::DamageTakenArgs& a) {
                OnDamageTaken(a.Dealer, a.IsAttack);
            });
    }
    endOfFrame_ = StartRoutine(EndOfFrameLoop());
}

// Does nothing before Init, which starts the loop itself. Later it restarts a loop that has
// stopped, and the running check keeps a second one from starting beside it.
void PlayerAgressor::OnEnable() {
    if (inited_ && !endOfFrame_.IsRunning()) endOfFrame_ = StartRoutine(EndOfFrameLoop());
}

void PlayerAgressor::OnDestroy() {
    connections.Clear();
}

bool PlayerAgressor::IsPlayerDead() const {
    const DamageTaker* dt = damageTaker_.Get();
    return dt && dt->IsDead();
}

// Prefers the creature hit last and otherwise gives the oldest entry. The result can be null even
// with entries, when the creature's object is gone and Update has not dropped it yet.
eng::GameObject* PlayerAgressor::TryGetAggressionTarget() const {
    if (aggrTargets.empty()) return nullptr;
    for (const AggrObj& e : aggrTargets)
        if (e.ai == lastTarget) return e.object.Get();
    return aggrTargets.front().object.Get();
}

void PlayerAgressor::OnEnemyStartAggro(eng::GameObject* creature) {
    if (AIBrain* brain = CombatCreatures::OnObject(creature)) AddTarget(brain);
    EnemyStartAggroEvent.Emit();
}

void PlayerAgressor::OnEnemyAddAggro(AIBrain* brain) {
    if (brain) AddTarget(brain);
}

void PlayerAgressor::OnEnemyRemoveAggro(AIBrain* brain) {
    DamageTaker* health = CombatCreatures::Health(brain);
    if (!health) return;
    RemoveTargetByHealth(*health, health->IsDead() ? Outcome::Victory : Outcome::Escape);
}

void PlayerAgressor::AddTarget(AIBrain* brain) {
    for (AggrObj& e : aggrTargets)
        if (e.ai == brain) {
            e.cooldown = 0.0f;
            return;
        }
    // A creature joining before the end of the frame withdraws the noted outcome: if the last
    // enemy is killed and another attacks in the same frame, the combat goes on and no CombatEnded
    // is raised. While the player is dead the creature is listed but opens no session.
    if (hasActiveCombatSession) {
        hasPendingCombatOutcome = false;
    } else if (!IsPlayerDead()) {
        hasActiveCombatSession = true;
        hasPendingCombatOutcome = false;
    }
    aggrTargets.push_back(AggrObj{brain, 0.0f, CombatCreatures::Object(brain)});
    AggressionChangeEvent.Emit();
}

void PlayerAgressor::RemoveTargetByHealth(DamageTaker& health, CombatOutcome outcome) {
    AIBrain* brain = CombatCreatures::OnObject(health.gameObject());
    if (!brain) return;
    if (brain == lastTarget) lastTarget = nullptr;
    RemoveTarget(brain, outcome);
}

void PlayerAgressor::RemoveTarget(AIBrain* brain, CombatOutcome outcome) {
    const auto it = std::find_if(aggrTargets.begin(), aggrTargets.end(),
                                 [brain](const AggrObj& e) { return e.ai == brain; });
    if (it != aggrTargets.end()) RemoveAt(static_cast<size_t>(it - aggrTargets.begin()), outcome);
}

void PlayerAgressor::RemoveAt(size_t index, CombatOutcome outcome) {
    if (aggrTargets[index].ai == lastTarget) lastTarget = nullptr;
    aggrTargets.erase(aggrTargets.begin() + static_cast<std::ptrdiff_t>(index));
    // Only the removal that empties the list decides the outcome: with two creatures, one killed
    // and the other then retreating, the combat ends as Escape.
    if (aggrTargets.empty() && hasActiveCombatSession) {
        hasPendingCombatOutcome = true;
        pendingCombatOutcome = outcome;
    }
    AggressionChangeEvent.Emit();
}

void PlayerAgressor::OnHit(DamageTaker& creature) {
    if (AIBrain* brain = CombatCreatures::OnObject(creature.gameObject())) {
        AddTarget(brain);
        lastTarget = brain;
    }
    ChangeAggroTargetEvent.Emit();
}

void PlayerAgressor::OnFollowerKillEnemy(DamageTaker& creature) {
    RemoveTargetByHealth(creature, Outcome::Victory);
}

void PlayerAgressor::OnKill(DamageTaker& creature) {
    RemoveTargetByHealth(creature, Outcome::Victory);
    TargetKillEvent.Emit(creature);
}

// The death ends the combat itself: the respawn that follows in the same notification must not
// turn it into an escape.
void PlayerAgressor::OnDie() {
    // Cleared directly, since RemoveAt would note an outcome and raise an event for each creature.
    // CombatEnded waits for the end of the frame through endedByDeath_, which stays set even if a
    // new session opens before then.
    aggrTargets.clear();
    lastTarget = nullptr;
    if (hasActiveCombatSession) {
        hasActiveCombatSession = false;
        hasPendingCombatOutcome = false;
        endedByDeath_ = true;
    }
    AggressionChangeEvent.Emit();
}

void PlayerAgressor::OnDamageTaken(const void* dealer, bool isAttack) {
    if (!isAttack) return;
    if (AIBrain* brain = CombatCreatures::FromDealer(dealer)) AddTarget(brain);
}

void PlayerAgressor::Update() {
    const float dt = eng::Time::deltaTime();
    // A creature whose object is gone can no longer fight.
    for (size_t i = aggrTargets.size(); i-- > 0;)
        if (!aggrTargets[i].object) RemoveAt(i, Outcome::Escape);
    bool hasCandidate = false;
    size_t candidate = 0;
    // The age is tested before it grows: with a duration of 5 s and frames of 0.5 s it reaches 5
    // on the tenth frame and the entry goes on the eleventh. If several have expired, the last in
    // the list goes first and the others wait for later frames.
    for (size_t i = 0; i < aggrTargets.size(); ++i) {
        if (aggrTargets[i].cooldown < aggressionDuration) {
            aggrTargets[i].cooldown += dt;
        } else {
            hasCandidate = true;
            candidate = i;
        }
    }
    if (hasCandidate) RemoveAt(candidate, Outcome::Escape);
    const bool inCombat = IsInCombat();
    if (inCombat != prevInCombatState) InCombatStateChanged().Emit(*this);
    prevInCombatState = inCombat;
}

void PlayerAgressor::EndOfFrame() {
    if (endedByDeath_) {
        endedByDeath_ = false;
        CombatEnded.Emit(*this, CombatEndedArgs{Outcome::Death});
    }
    if (!hasActiveCombatSession || !aggrTargets.empty()) return;
    Outcome outcome = Outcome::Escape;
    if (IsPlayerDead())
        outcome = Outcome::Death;
    else if (hasPendingCombatOutcome)
        outcome = pendingCombatOutcome;
    // Both flags are cleared before the signal, so a session opened by a listener is not wiped out
    // afterwards.
    hasActiveCombatSession = false;
    hasPendingCombatOutcome = false;
    CombatEnded.Emit(*this, CombatEndedArgs{outcome});
}

eng::Task<void> PlayerAgressor::EndOfFrameLoop() {
    while (true) {
        co_await eng::WaitForEndOfFrame{};
        EndOfFrame();
    }
}
