// The family controller's commands beyond the first food in reach: food from a heap, drinking
// at the water in reach, ruining and calling.
#include "engine/scene/game_object.hpp"
#include "game/family/family_drink_position_resolver.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/items/food.hpp"
#include "game/items/storage_access.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_ruiner.hpp"

bool PlayerFamilyController::IsAnyChildNeedFood(ItemType type) const {
    return GetChildNeedEatFollower(type) != nullptr;
}

// Both tests matter: a child that needs this food but cannot eat now is passed over, and the next
// in the list gets its chance. Null means that no child qualifies.
ChildFollower* PlayerFamilyController::GetChildNeedEatFollower(ItemType type) const {
    for (ChildFollower* child : childFollowers_)
        if (child->CanEat() && child->IsNeedFood(type)) return child;
    return nullptr;
}

FamilyFollower* PlayerFamilyController::RandomEater() const {
    // One generator with a constant seed serves all calls, so it is not seeded again for each
    // draw.
    static eng::Random random(0xfeedull);
    const std::vector<FamilyFollower*> eaters = EatersThatCanEat();
    if (eaters.empty()) return nullptr;
    // The range starts at 0 and ends before the size: three eaters give index 0, 1 or 2. The empty
    // list was handled above, so there is always a valid index.
    return eaters[static_cast<size_t>(random.Range(0, static_cast<int>(eaters.size())))];
}

// A heap food goes to `eater` (a child that needs the heap's kind when `childNeedOnly`, else
// the chosen or a random follower); a heap food the follower does not take goes back.
bool PlayerFamilyController::TryHeapMeal(FamilyFollower* eater, bool childNeedOnly) {
    if (!eater_) return false;
    IFoodHeap* heap = nullptr;
    // The filter lets the heap search take only a kind that some child needs; the empty filter
    // accepts any kind. The heap that supplied the food comes back through the last argument, as
    // it is needed to return the food.
    Food* food = childNeedOnly
                     ? eater_->TryGetFoodFromHeap(
                           [this](ItemType type) { return IsAnyChildNeedFood(type); }, heap)
                     : eater_->TryGetFoodFromHeap({}, heap);
    if (!food || !heap) return false;
    // The filter answered only yes or no, so the child is looked up again by the kind of the heap
    // found.
    if (childNeedOnly) eater = GetChildNeedEatFollower(heap->HeapType());
    if (!eater) eater = RandomEater();
    // The meal may outlast this call, so the callback holds a reference to the heap's component
    // and checks it before using the raw heap pointer. If the heap is gone, nothing is returned.
    eng::Ref<eng::Component> owner(dynamic_cast<eng::Component*>(heap));
    auto giveBack = [owner, heap](Food* f) {
        if (owner.Get() && f) heap->CancelFood(f);
    };
    if (!eater || !eater->TryEat(food, giveBack)) {
        // The food has already been taken from the heap, so a refused meal must put it back before
        // failing.
        heap->CancelFood(food);
        return false;
    }
    FollowerEatEvent.Emit(food);
    return true;
}

bool PlayerFamilyController::HasAnyChildWaterNeed() const {
    for (ChildFollower* child : childFollowers_)
        if (child->IsWaterNeed()) return true;
    return false;
}

// One able follower is enough. The player's eater provides the water, so followers cannot start
// drinking away from the player's reach.
bool PlayerFamilyController::CanMakeDrink() const {
    if (!eater_ || !eater_->HaveNearWater()) return false;
    for (ChildFollower* child : childFollowers_)
        if (child->CanDrink()) return true;
    return wifeFollower_ && wifeFollower_->CanDrink();
}

bool PlayerFamilyController::TryMakeDrink() {
    if (!CanMakeDrink()) return false;
    auto* resolver = GetComponent<FamilyDrinkPositionResolver>();
    if (!resolver) return false;
    std::vector<FamilyFollower*> drinkers;
    for (ChildFollower* child : childFollowers_)
        if (child->CanDrink()) drinkers.push_back(child);
    if (wifeFollower_ && wifeFollower_->CanDrink()) drinkers.push_back(wifeFollower_);
    std::vector<FamilyDrinkPositionResolver::DrinkPosition> spots;
    // Children are listed before the spouse. Only followers that receive a spot are asked to
    // drink, so the number of spots may limit how many start.
    resolver->GetDrinkPositions(eater_->NearWater(), drinkers, spots);
    bool started = false;
    // TryDrink stands left of the "or" so that it runs for every spot; the other way round, the
    // first success would stop the rest from being asked. The result is true if at least one
    // follower started.
    for (const auto& spot : spots)
        started = spot.follower->TryDrink(eater_->NearWater(), spot.position) || started;
    return started;
}

// Sets the shared priority for ruining and calling: children in list order, then the spouse, or
// null when nobody passes the test.
FamilyFollower* PlayerFamilyController::FirstAble(
    const std::function<bool(FamilyFollower*)>& able) const {
    for (ChildFollower* child : childFollowers_)
        if (able(child)) return child;
    return wifeFollower_ && able(wifeFollower_) ? wifeFollower_ : nullptr;
}

bool PlayerFamilyController::CanMakeRuin() const {
    return ruiner_ && ruiner_->HaveNearRuinItems() &&
           FirstAble([](FamilyFollower* f) { return f->CanRuin(); });
}

bool PlayerFamilyController::TryMakeRuin() {
    if (!CanMakeRuin()) return false;
    // Cannot be null here, because CanMakeRuin has just found a follower with the same test. The
    // item list is still checked for being empty before its first element is used.
    FamilyFollower* follower = FirstAble([](FamilyFollower* f) { return f->CanRuin(); });
    const std::vector<RuinItem*> items = ruiner_->NearItems();
    return !items.empty() && follower->TryRuin(items.front());
}

bool PlayerFamilyController::CanCall() const {
    return FirstAble([](FamilyFollower* f) { return f->CanCall(); }) != nullptr;
}

// The end action is handed over only when a follower is able to call; otherwise the result is
// false and it is dropped unused.
bool PlayerFamilyController::TryCall(std::function<void()> endAction) {
    FamilyFollower* follower = FirstAble([](FamilyFollower* f) { return f->CanCall(); });
    return follower && follower->TryCall(std::move(endAction));
}
