// Drinking at a spot of a water, gnawing a ruinable object and coming to the player.
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_follower.hpp"
#include "game/items/water.hpp"
#include "game/player/ruinable_item.hpp"

namespace {
// Each waiting step adds this fixed amount, so the drink and ruin timers count steps, not measured
// time. They match seconds only if the steps run every 0.1 s.
constexpr float kTaskTick = 0.1f;
}

// Asks for a fresh path on each call, so a moving target is followed. When no path is found the
// agent keeps its earlier one, and an agent that is off the mesh or disabled reports "not
// arrived", which keeps the task waiting.
bool FamilyFollower::WalkStep(eng::Vec3 point) {
    if (!agent_ || !agent_->enabled() || !agent_->isOnNavMesh()) return false;
    if (agent_->CalculatePath(point, path_)) agent_->SetPath(path_);
    const float speed = agent_->velocity().Length();
    SetAnim("forwardSpeed", speed);
    SetAnim("signedForwardSpeed", speed);
    return IsReachDestination();
}

void FamilyFollower::SetWalking(float stoppingDistance) {
    if (!agent_) return;
    agent_->speed = Speed();
    // Twice the speed per second brings the agent from rest to full speed in half a second.
    agent_->acceleration = 2 * agent_->speed;
    agent_->stoppingDistance = stoppingDistance;
}

// Leaving a task by any other request or command: a drink ends without its hook, a ruin still in
// progress is undone, a call runs its end action.
void FamilyFollower::LeaveTask(FollowerState previous) {
    if (previous == FollowerState::DRINKING) {
        SetAnim("isDrinking", false);
        targetWater.Reset();
    }
    if (previous == FollowerState::RUINING) {
        SetAnim("isRuining", false);
        // The timer stays 0 during the walk, so leaving before arrival also counts as in progress.
        // The small tolerance matches the one in StepRuining, so a finished wait is not taken for
        // a broken one.
        if (ruinTimer_ + 1e-4f < ruinInterval) UndoRuinInProgress();
        targetRuinItem.Reset();
    }
    if (previous == FollowerState::CALLING) {
        // Emptying the member before the call keeps the action from running twice and lets it
        // store a new end action that is not wiped afterwards.
        EndAction end = std::move(callEndAction_);
        callEndAction_ = nullptr;
        if (end) end();
    }
}

bool FamilyFollower::TryDrink(Water* water, eng::Vec3 position) {
    if (!water || !CanDrink()) return false;
    targetWater = water;
    // Must be stored before the state change, because EnterDrinking copies it into the walking
    // target.
    drinkPos = position;
    ChangeState(FollowerState::DRINKING);
    return true;
}

void FamilyFollower::EnterDrinking() {
    SetWalking(followStoppingDist);
    drinkPhase_ = 0;
    drinkTimer_ = 0;
    drinkPoint_ = drinkPos;
}

void FamilyFollower::StepDrinking() {
    if (drinkPhase_ == 0) {
        if (!WalkStep(drinkPoint_)) return;
        eng::NavMeshHit hit;
        // The phase moves on even if no mesh point is found; phase 1 then keeps the requested spot
        // as its target.
        drinkPhase_ = 1;
        if (eng::NavMesh::SamplePosition(drinkPos, hit, followSampleRadius,
                                         eng::NavMesh::AllAreas)) {
            drinkPoint_ = hit.position;
            if (!WalkStep(drinkPoint_)) return;
        }
    }
    if (drinkPhase_ == 1) {
        if (!WalkStep(drinkPoint_)) return;
        ResetMove();
        SetAnim("isDrinking", true);
        drinkTimer_ = 0;
        drinkPhase_ = 2;
        return;
    }
    // With an interval of 0.3, three passes add 0.1 each and the fourth ends the drink. The
    // tolerance absorbs float rounding, which could otherwise cost one more pass.
    if (drinkTimer_ + 1e-4f < drinkInterval) {
        drinkTimer_ += kTaskTick;
        return;
    }
    SetAnim("isDrinking", false);
    Water* water = targetWater.Get();
    targetWater.Reset();
    OnWatedDrinked(water);
    // The hook may already have moved the follower to another state, which must not be
    // overwritten.
    if (cur_state == FollowerState::DRINKING) ChangeState(FollowerState::FOLLOWING);
}

bool FamilyFollower::TryRuin(RuinItem* item) {
    if (!item || !CanRuin()) return false;
    targetRuinItem = item;
    ChangeState(FollowerState::RUINING);
    return true;
}

void FamilyFollower::EnterRuining() {
    ruinTimer_ = 0;
    ruiningStarted_ = false;
    RuinItem* item = targetRuinItem.Get();
    if (!item) return;
    // The callback can outlive this follower, so it holds a reference it tests instead of a bare
    // pointer.
    eng::Ref<FamilyFollower> self(this);
    item->Ruining(ruinInterval, [self](RuinItem& ruined) {
        if (FamilyFollower* f = self.Get()) f->OnItemRuined(&ruined);
    });
    SetWalking(ruinStopDist + GraphicScaleMultiplier());
    ruinPoint_ = item->transform()->position();
    if (eng::Collider* col = item->Col.Get()) {
        // The collider is switched on just for the bounds query, then put back as it was. The
        // target becomes the bounds point nearest to the follower on entry; without a collider it
        // is the object's position.
        const bool wasEnabled = col->enabled();
        col->SetEnabled(true);
        ruinPoint_ = col->ClosestPointOnBounds(transform()->position());
        col->SetEnabled(wasEnabled);
    }
}

void FamilyFollower::StepRuining() {
    RuinItem* item = targetRuinItem.Get();
    if (!item) {
        ChangeState(FollowerState::FOLLOWING);
        return;
    }
    if (!ruiningStarted_) {
        // Sampled again on each step until arrival. With no mesh point in range the follower stays
        // in this state and tries again.
        eng::NavMeshHit hit;
        if (!eng::NavMesh::SamplePosition(ruinPoint_, hit, followSampleRadius,
                                          eng::NavMesh::AllAreas) ||
            !WalkStep(hit.position))
            return;
        ResetMove();
        LookAtFlat(item->transform()->position());
        SetAnim("isRuining", true);
        ruinTimer_ = 0;
        ruiningStarted_ = true;
        return;
    }
    if (ruinTimer_ + 1e-4f < ruinInterval) {
        ruinTimer_ += kTaskTick;
        return;
    }
    SetAnim("isRuining", false);
    // With the target cleared before the state change, UndoRuinInProgress finds nothing to undo.
    targetRuinItem.Reset();
    if (cur_state == FollowerState::RUINING) ChangeState(FollowerState::FOLLOWING);
}

// Only a ruining still under way is undone: one the object has already completed stays done,
// so the object never reads intact while it looks ruined.
void FamilyFollower::UndoRuinInProgress() {
    RuinItem* item = targetRuinItem.Get();
    if (item && item->IsBeingRuined() && !item->isRuined()) item->UndoRuining();
}

// A refused call neither keeps nor runs the end action, so the caller must act on false.
bool FamilyFollower::TryCall(EndAction endAction) {
    if (!CanCall()) return false;
    callEndAction_ = std::move(endAction);
    ChangeState(FollowerState::CALLING);
    return true;
}

void FamilyFollower::EnterCalling() {
    SetWalking(callingStopDist);
}

void FamilyFollower::StepCalling() {
    if (!WalkStep(PlayerPosition())) return;
    ResetMove();
    LookAtFlat(PlayerPosition());
    // Taken out first, so that leaving the state below cannot run it a second time.
    EndAction end = std::move(callEndAction_);
    callEndAction_ = nullptr;
    if (end) end();
    if (cur_state == FollowerState::CALLING) ChangeState(FollowerState::FOLLOWING);
}
