/*
 * Takes the follower through a meal, from claiming the food to finishing or abandoning it. TryEat
 * takes the registry hold and enters the eating state, whose first steps walk to a mesh point near
 * the food and whose later ones count the meal's time. It ends either in CompleteTargetFoodEating,
 * which counts the food as eaten, or in ReleaseTargetFood, which gives it back and runs the
 * caller's cancel action. Both return the hold and, when asked, resume a carry that the meal
 * interrupted.
 */
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_follower.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"

Food* FamilyFollower::TargetFood() const {
    return targetFood.Get();
}

// Answers for this follower alone; food claimed by another holder still gives false.
bool FamilyFollower::IsFoodOccupied(const Food* food) const {
    return food && targetFood.Get() == food;
}

bool FamilyFollower::TryEat(Food* food, FoodAction cancelAction) {
    // The state is tested before TryHold, so a follower that is busy never takes a hold it would
    // have to return.
    if (!food || !IsInState(canActionMask) || !ItemHoldRegistry::TryHold(food, this)) return false;
    if (food->col.Get()) food->col->SetEnabled(false);
    // Stored ahead of the state change, because EnterEating looks up the food through this
    // reference.
    targetFood = food;
    cancelTargetFoodAction = std::move(cancelAction);
    isTargetFoodEatingStarted = false;
    foodDestroyed_ = food->DestroyEvent.Connect([this](Item* item) {
        if (item != targetFood.Get() || cur_state != FollowerState::EATING) return;
        // A meal counts only once it has begun; one the follower was still walking to is off.
        if (isTargetFoodEatingStarted)
            CompleteTargetFoodEating(false, true);
        else
            ReleaseTargetFood(true);
        // Ending the meal can start a resumed pickup, which sets PICKING_ITEM. An unconditional
        // change to FOLLOWING would cut that walk short.
        if (cur_state == FollowerState::EATING) ChangeState(FollowerState::FOLLOWING);
    });
    ChangeState(FollowerState::EATING);
    return true;
}

void FamilyFollower::EnterEating() {
    taskTick_ = 0;
    // Stays false if no walkable point is found, which tells the next StepEating to leave the
    // state.
    eatingWalkStarted_ = false;
    Food* food = targetFood.Get();
    eng::NavMeshHit hit;
    if (!agent_ || !food ||
        !eng::NavMesh::SamplePosition(food->transform()->position(), hit, followSampleRadius,
                                      eng::NavMesh::AllAreas)) {
        ReleaseTargetFood(true);
        return;
    }
    SetWalking(agent_->radius);
    foodPoint_ = hit.position;
    eatingWalkStarted_ = true;
}

// Walks a step of the way; true once the point is reached, `failed` when it cannot be.
bool FamilyFollower::WalkTo(eng::Vec3 point, bool& failed) {
    failed = false;
    // Returning false with `failed` unset means "not yet": off the mesh the caller keeps the food
    // and tries again on its next step.
    if (!agent_ || !agent_->isOnNavMesh()) return false;
    if (!agent_->CalculatePath(point, path_) ||
        path_.status != eng::NavMeshPathStatus::PathComplete) {
        failed = true;
        return false;
    }
    agent_->SetPath(path_);
    const float speed = agent_->velocity().Length();
    SetAnim("forwardSpeed", speed);
    SetAnim("signedForwardSpeed", speed);
    // The 0.1 margin accepts an agent that halts slightly early: with a stopping distance of 0.5,
    // arrival counts from 0.6.
    return agent_->remainingDistance() <= agent_->stoppingDistance + 0.1f;
}

void FamilyFollower::StepEating() {
    Food* food = targetFood.Get();
    if (!food || !eatingWalkStarted_) {
        ReleaseTargetFood(true);
        ChangeState(FollowerState::FOLLOWING);
        return;
    }
    if (!isTargetFoodEatingStarted) {
        bool failed = false;
        if (!WalkTo(foodPoint_, failed)) {
            if (failed) {
                ReleaseTargetFood(true);
                ChangeState(FollowerState::FOLLOWING);
            }
            return;
        }
        ResetMove();
        if (food->IsPickable()) {
            // Pickable food needs the mouth, so a carried item is laid down with its hold kept and
            // is fetched again after the meal. Other food is eaten where it stands, and the
            // carried item stays in place.
            TryDropCarriedItem(false);
            isFoodItemPicked = true;
            RefreshItemPickedState();
            PickItemToSlot(food);
        }
        SetAnim("isEating", true);
        eatTimer_ = 0;
        isTargetFoodEatingStarted = true;
        StartRoutine(food->Eating(eatInterval, {}, {}));
        return;
    }
    if (eatTimer_ < eatInterval) {
        // Each step counts as 0.1, so an eatInterval of 0.5 takes about five steps after the one
        // that began the meal.
        eatTimer_ += 0.1f;
        return;
    }
    SetAnim("isEating", false);
    CompleteTargetFoodEating(!food->IsPickable(), true);
    if (cur_state == FollowerState::EATING) ChangeState(FollowerState::FOLLOWING);
}

void FamilyFollower::CompleteTargetFoodEating(bool despawn, bool resume) {
    Food* food = targetFood.Get();
    if (!food) return;
    SetAnim("isEating", false);
    isFoodItemPicked = false;
    RefreshItemPickedState();
    // Disconnected before the callbacks below, so food destroyed by one of them does not re-enter
    // this method through the destroy handler.
    foodDestroyed_.Disconnect();
    OnAteFood(food);
    FoodEaten.Emit(food);
    cancelTargetFoodAction = nullptr;
    ItemHoldRegistry::Release(food, this);
    targetFood.Reset();
    isTargetFoodEatingStarted = false;
    if (resume) TryResumeCarriedItemPickup();
    // Done last, through the local pointer, since targetFood has been cleared by now.
    if (despawn) food->Despawn();
}

void FamilyFollower::ReleaseTargetFood(bool resume) {
    Food* food = targetFood.Get();
    if (!food) return;
    SetAnim("isEating", false);
    foodDestroyed_.Disconnect();
    if (isTargetFoodEatingStarted) food->StopEating();
    // Food in the mouth is put down by Drop. In the other cases the collider that TryEat switched
    // off is switched on again here.
    if (isTargetFoodEatingStarted && isFoodItemPicked && food->IsPickable())
        food->Drop();
    else if (food->col.Get())
        food->col->SetEnabled(true);
    ItemHoldRegistry::Release(food, this);
    isFoodItemPicked = false;
    RefreshItemPickedState();
    // Moved to a local and called at the very end, when the follower is free of this food. The
    // action may therefore start another meal without its new target or cancel action being
    // overwritten.
    FoodAction cancel = std::move(cancelTargetFoodAction);
    cancelTargetFoodAction = nullptr;
    targetFood.Reset();
    isTargetFoodEatingStarted = false;
    if (resume) TryResumeCarriedItemPickup();
    if (cancel) cancel(food);
}
