/*
 * Drives a follower's life from set-up to removal. Initialize must come first, since it finds the
 * agent and the player's components; TryRelocateToFollowPos then claims an escort cell, puts the
 * agent on the navigation mesh and enters FOLLOWING. After that Update steps the current state
 * each frame, with the task states slowed to a coarser tick. ChangeState cleans up the state being
 * left and enters the next one, while PrepareForDestroy gives everything back and returns the
 * follower to DISABLED.
 */
#include "game/family/family_follower.hpp"

#include "engine/anim/animator.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_move.hpp"

const char* FamilyFollower::StateName(FollowerState state) {
    switch (state) {
        case FollowerState::DISABLED:
            return "DISABLED";
        case FollowerState::FOLLOWING:
            return "FOLLOWING";
        case FollowerState::IDLE:
            return "IDLE";
        case FollowerState::PURSUIT:
            return "PURSUIT";
        case FollowerState::ATTACK:
            return "ATTACK";
        case FollowerState::EATING:
            return "EATING";
        case FollowerState::RUINING:
            return "RUINING";
        case FollowerState::DRINKING:
            return "DRINKING";
        case FollowerState::CALLING:
            return "CALLING";
        case FollowerState::PICKING_ITEM:
            return "PICKING_ITEM";
    }
    // Reached for a value that is no single enumerator, such as two state bits combined.
    return "DISABLED";
}

void FamilyFollower::Initialize() {
    if (isInitialized) return;
    // Set before the work, so a part that calls back into Initialize during set-up returns at
    // once.
    isInitialized = true;
    InitializeSelf();
    InitializeDependants();
}

void FamilyFollower::InitializeDependants() {
    // The search can return the follower itself, which must not be set up as its own part.
    for (eng::Component* c : gameObject()->GetComponentsInChildren<eng::Component>(true))
        if (auto* part = dynamic_cast<IFamilyInitializable*>(c); part && c != this)
            part->Initialize();
}

void FamilyFollower::InitializeSelf() {
    agent_ = GetComponent<eng::NavMeshAgent>();
    animator_ = GetComponent<eng::Animator>();
    if (agent_) {
        // The follower moves itself across links in its own jump step, so the agent must not cross
        // them as well. It stays disabled until TryRelocateToFollowPos has found it a place on the
        // mesh.
        agent_->autoTraverseOffMeshLink = false;
        agent_->SetEnabled(false);
    }
    if (eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer()) {
        player_ = player;
        playerMove_ = player->GetComponent<PlayerMove>();
        distributor_ = player->GetComponent<PlayerEscortPosDistributor>();
        playerAgressor_ = player->GetComponent<PlayerAgressor>();
        playerDamageDealer_ = player->GetComponent<PlayerDamageDealer>();
        if (PlayerDamageDealer* dealer = playerDamageDealer_.Get())
            playerHits_ = dealer->HitEnemyEvent.Connect(
                [this](DamageTaker& creature) { OnPlayerHitEnemy(creature); });
    }
    InitializeSoundSource();
    SetGraphicScale(GraphicScaleMultiplier());
    if (graphicRoot.Get()) graphicRoot->SetActive(false);
}

void FamilyFollower::OnDestroy() {
    playerHits_.Disconnect();
    foodDestroyed_.Disconnect();
    carryDestroyed_.Disconnect();
    ItemHoldRegistry::ReleaseAll(this);
    // distributor_ is a plain pointer to a component of the player, so it is used only while the
    // player reference still resolves.
    if (distributor_ && player_.Get()) distributor_->Unregister(this);
}

float FamilyFollower::AttackDamage() {
    FamilyManager* family = FamilyManager::Loaded();
    // Without a loaded family manager the damage is 0, not the authored base value.
    return _attackDamage * (family ? family->FamilyAttackDamageMultiplier() : 0.0f);
}

void FamilyFollower::SetGraphicScale(float scale) {
    if (graphicRoot.Get()) graphicRoot->transform()->SetLocalScale({scale, scale, scale});
}

// Reading x alone is enough, because SetGraphicScale writes the same value to all three axes.
float FamilyFollower::GraphicScale() const {
    return graphicRoot.Get() ? graphicRoot->transform()->localScale().x : 1.0f;
}

void FamilyFollower::RefreshGraphicRoot() {
    if (!graphicRoot.Get()) return;
    SetGraphicScale(GraphicScaleMultiplier());
    graphicRoot->SetActive(cur_state != FollowerState::DISABLED);
}

eng::Vec3 FamilyFollower::PlayerPosition() const {
    // Without a player the follower's own position stands in, which makes its distance to the
    // player zero.
    return player_.Get() ? player_->transform()->position() : transform()->position();
}

bool FamilyFollower::IsPlayerMoving() const {
    return playerMove_ && std::fabs(playerMove_->CurForwardSpeed()) > 0.01f;
}

float FamilyFollower::PlayerMoveSpeed() const {
    if (!PlayerManager::IsRegistered()) return followSpeed;
    PlayerManager* pm = Managers::player();
    const float forest = pm->IsPlayerInForest() ? pm->ForestMoveSpeedMultiplier() - 1.0f : 0.0f;
    // The bonuses add up instead of multiplying: a forest multiplier of 1.2 and a move multiplier
    // of 1.5 give 1 + 0.2 + 0.5 = 1.7, so a followSpeed of 10 becomes 17.
    return followSpeed * (1.0f + forest + (pm->MoveSpeedMultiplier() - 1.0f));
}

int FamilyFollower::CurAgentTypeId() const {
    const bool forest = PlayerManager::IsRegistered() && Managers::player()->IsPlayerInForest();
    const int authored = forest ? forestAgentTypeId : houseAgentTypeId;
    // An authored id of 0 means unset, and the type is then looked up by name. A name that isn't
    // found ends as type 0.
    if (authored != 0) return authored;
    const std::string fallback = forest ? "Humanoid" : "SmallAgent";
    if (eng::NavMesh::GetSettingsNameFromID(0) == fallback) return 0;
    const int id = eng::NavMesh::GetAgentTypeIDByName(fallback);
    return id < 0 ? 0 : id;
}

void FamilyFollower::ChangeState(FollowerState state) {
    const FollowerState previous = cur_state;
    // Leaving a meal by any other request cancels it.
    if (previous == FollowerState::EATING && state != FollowerState::EATING && targetFood.Get())
        ReleaseTargetFood(true);
    cur_state = state;
    // Entering the same state again skips this clean-up but still restarts the state through its
    // entry step below.
    if (previous != state) LeaveTask(previous);
    // A new task gets its first step a full tick after entry, whatever time the old one had
    // gathered.
    taskTick_ = 0;
    switch (state) {
        case FollowerState::FOLLOWING:
            EnterFollowing();
            break;
        case FollowerState::IDLE:
            EnterIdle();
            break;
        case FollowerState::PURSUIT:
            EnterPursuit();
            break;
        case FollowerState::EATING:
            EnterEating();
            break;
        case FollowerState::DRINKING:
            EnterDrinking();
            break;
        case FollowerState::RUINING:
            EnterRuining();
            break;
        case FollowerState::CALLING:
            EnterCalling();
            break;
        case FollowerState::PICKING_ITEM:
            EnterPickingItem();
            break;
        // DISABLED and ATTACK have no entry step, yet the event below is still emitted for them.
        default:
            break;
    }
    FollowerChangeStateEvent.Emit();
}

void FamilyFollower::StepTask() {
    taskTick_ += eng::Time::deltaTime();
    // The small tolerance lets frames that should add up to 0.1 count in spite of rounding. Time
    // beyond the tick is dropped, not carried over: with frames of 0.06 s a step runs every 0.12
    // s.
    if (taskTick_ + 1e-6f < 0.1f) return;
    taskTick_ = 0;
    switch (cur_state) {
        case FollowerState::PURSUIT:
            StepPursuit();
            break;
        case FollowerState::ATTACK:
            StepAttack();
            break;
        case FollowerState::EATING:
            StepEating();
            break;
        case FollowerState::DRINKING:
            StepDrinking();
            break;
        case FollowerState::RUINING:
            StepRuining();
            break;
        case FollowerState::CALLING:
            StepCalling();
            break;
        case FollowerState::PICKING_ITEM:
            StepPickingItem();
            break;
        default:
            break;
    }
}

bool FamilyFollower::TryRelocateToFollowPos() {
    if (!agent_ || !distributor_) return false;
    const bool isNew = cur_state == FollowerState::DISABLED;
    // The cell must be claimed before its position is asked for; if no mesh point turns up, the
    // claim is given back below.
    if (isNew && !distributor_->Register(this)) return false;
    const eng::Vec3 target = distributor_->GetFollowPosition(this);
    eng::NavMeshHit hit;
    bool found = false;
    // The search widens in four rounds: with the default radius of 5 it tries 5, 10, 15 and 20
    // around the cell.
    for (int i = 1; i <= 4 && !found; ++i)
        found = eng::NavMesh::SamplePosition(
            target, hit, followSampleRadius * static_cast<float>(i), eng::NavMesh::AllAreas);
    if (!found) {
        if (isNew) distributor_->Unregister(this);
        // Up to here no running task has been touched, so a follower that is already out simply
        // carries on after a failure.
        return false;
    }
    jumping_ = false;
    StopAllRoutines();
    callEndAction_ = nullptr;
    if (!isNew) {
        // The food is settled before ChangeState runs below, which would otherwise cancel a meal
        // that still has its target. Resume is false because this method picks the next state
        // itself.
        if (targetFood.Get()) CompleteTargetFoodEating(true, false);
        if (cur_state == FollowerState::RUINING) UndoRuinInProgress();
        targetRuinItem.Reset();
        PrepareCarryForRelocate();
    }
    targetWater.Reset();
    targetDT.Reset();
    targetAIBrain = nullptr;
    ++combatVersion;
    // The agent type is switched while the agent is off. A new follower is also moved first, so
    // that the agent wakes up on the mesh; one already out is moved by Warp, and ResetPath drops
    // the route from its old place.
    agent_->SetEnabled(false);
    agent_->agentTypeID = CurAgentTypeId();
    if (isNew) transform()->SetPosition(hit.position);
    agent_->SetEnabled(true);
    agent_->Warp(hit.position);
    agent_->ResetPath();
    if (graphicRoot.Get()) graphicRoot->SetActive(true);
    SetGraphicScale(GraphicScaleMultiplier());
    SetAnim("forwardSpeed", 0.0f);
    SetAnim("signedForwardSpeed", 0.0f);
    // An interrupted task may have left its flag set, and the animator would go on playing it.
    for (const char* flag : {"isEating", "isDrinking", "isRuining", "isFalling"})
        SetAnim(flag, false);
    ChangeState(FollowerState::FOLLOWING);
    return true;
}

void FamilyFollower::PrepareForDestroy() {
    jumping_ = false;
    StopAllRoutines();
    targetDT.Reset();
    targetAIBrain = nullptr;
    ReleaseTargetFood(false);
    // This check reads cur_state, so DISABLED may be stored only after it. Once stored, a later
    // TryRelocateToFollowPos treats the follower as new and registers it again.
    if (cur_state == FollowerState::RUINING) UndoRuinInProgress();
    targetRuinItem.Reset();
    targetWater.Reset();
    callEndAction_ = nullptr;
    ReleaseCarryForTransition();
    for (const char* flag : {"isEating", "isDrinking", "isRuining", "isFalling"})
        SetAnim(flag, false);
    ItemHoldRegistry::ReleaseAll(this);
    if (distributor_) distributor_->Unregister(this);
    cur_state = FollowerState::DISABLED;
    if (graphicRoot.Get()) graphicRoot->SetActive(false);
    if (agent_) agent_->SetEnabled(false);
}

void FamilyFollower::Update() {
    const float dt = eng::Time::deltaTime();
    // The cooldown counts up and also runs while DISABLED. It stops growing once it reaches the
    // interval: with an interval of 1 and frames of 0.4 s it goes 0.4, 0.8, 1.2 and stays there.
    if (attackCooldown < AttackInterval()) attackCooldown += dt;
    UpdateEatingSound();
    if (cur_state == FollowerState::DISABLED) return;
    if (cur_state == FollowerState::FOLLOWING) StepFollowing();
    // Not an else branch: a follower that StepFollowing has just turned idle takes its first idle
    // step in the same frame.
    if (cur_state == FollowerState::IDLE) StepIdle(dt);
    // The mask ~3 leaves out FOLLOWING (1) and IDLE (2): PURSUIT gives 4 & ~3 = 4 and passes, IDLE
    // gives 2 & ~3 = 0. A link jump takes the whole frame, so the task tick gathers no time during
    // it.
    if (IsInState(~3) && !StepLinkJump(dt)) StepTask();
    TryTeleportToPlayerBack();
    AfterStep(dt);
}

void FamilyFollower::SetAnim(const char* name, float value) {
    if (animator_) animator_->SetFloat(name, value);
}

void FamilyFollower::SetAnim(const char* name, bool value) {
    if (animator_) animator_->SetBool(name, value);
}
