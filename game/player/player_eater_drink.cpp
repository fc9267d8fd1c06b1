// The eater's drinking side: water in reach, hydration over time and the portion-by-portion
// drinking on the physics steps.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/input.hpp"
#include "game/items/food.hpp"
#include "game/items/water.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"

namespace {
// Step times summed in single precision fall just short of a portion's length or of the midpoint.
constexpr float kDrinkTimeTolerance = 1e-5f;
// Measured against the progress of the whole drink, so a drink of three portions reaches it
// halfway through the second.
constexpr float kDrinkMidpoint = 0.5f;
}  // namespace

bool PlayerEater::IsWaterCollider(const eng::Collider* other) const {
    return other->gameObject()->GetComponent<Water>() != nullptr;
}

Water* PlayerEater::NearWater() const {
    return nearWater_.Get();
}

bool PlayerEater::IsThirsty() const {
    PlayerManager* pm = Manager();
    return pm && pm->IsThirsty();
}

bool PlayerEater::IsDrinkAbilityReady() const {
    PlayerManager* pm = Manager();
    return pm && pm->IsDrinkAbilityReady();
}

// The `isDrinking_` test keeps a second `TryDrink` from replacing `drink_` midway, which would
// lose the count of portions already drunk.
bool PlayerEater::CanDrink() const {
    return HaveNearWater() && IsDrinkAbilityReady() && !isDrinking_;
}

int PlayerEater::GetMissingHydrationPartsCount() const {
    PlayerManager* pm = Manager();
    return pm ? pm->MaxHydrationPartsCount() - pm->CurHydrationPartsCount() : 0;
}

// `drinkInterval` is the time to fill an empty bar, shared equally among its portions: 2 s with a
// maximum of 4 portions gives 0.5 s each.
float PlayerEater::GetDrinkPartDuration() const {
    PlayerManager* pm = Manager();
    return pm ? drinkInterval / static_cast<float>(pm->MaxHydrationPartsCount()) : 0.0f;
}

// During a drink the duration fixed by `TryDrink` is returned, because the missing count falls
// with each portion and a fresh product would shrink. Otherwise this is a forecast: 3 missing
// portions of 0.5 s take 1.5 s.
float PlayerEater::CurDrinkDuration() const {
    if (isDrinking_) return curDrinkDuration_;
    return GetDrinkPartDuration() * static_cast<float>(GetMissingHydrationPartsCount());
}

// The other hydration methods here write through this one. Both flags are compared before and
// after the write, so `NearWaterEvent` is raised when readiness or thirst flips and not on every
// small decrease.
void PlayerEater::SetHydration(float value) {
    PlayerManager* pm = Manager();
    if (!pm) return;
    const bool wasReady = pm->IsDrinkAbilityReady();
    const bool wasThirsty = pm->IsThirsty();
    pm->SetHydration(value);
    if (wasReady != pm->IsDrinkAbilityReady() || wasThirsty != pm->IsThirsty())
        NearWaterEvent.Emit();
}

// Hydration is a share of a full bar, which lasts `ThirstInterval`: with an interval of 60, a
// passed time of 15 takes 0.25. An interval of zero or less turns thirst off and also keeps the
// division valid.
void PlayerEater::UpdateHydration(float timePassed) {
    PlayerManager* pm = Manager();
    if (!pm || pm->ThirstInterval() <= 0.0f) return;
    SetHydration(pm->CurHydration() - timePassed / pm->ThirstInterval());
}

// Adds a share of the full bar. The quest event needs the step from thirsty to not thirsty, so
// topping up a player who wasn't thirsty doesn't raise it.
void PlayerEater::RestoreHydration(float amount01) {
    PlayerManager* pm = Manager();
    if (!pm) return;
    const bool wasThirsty = pm->IsThirsty();
    SetHydration(pm->CurHydration() + amount01);
    if (wasThirsty && !pm->IsThirsty())
        Tolmek::Input::FireQuestEvent(QuestEventType::SatisfyThirst);
}

// Fills the bar at once and raises the quest event whether or not the player was thirsty, unlike
// `RestoreHydration`.
void PlayerEater::ResetDrinkCooldown() {
    SetHydration(1);
    Tolmek::Input::FireQuestEvent(QuestEventType::SatisfyThirst);
}

bool PlayerEater::TryDrink() {
    if (!CanDrink()) return false;
    PlayerManager* pm = Manager();
    Water* water = NearWater();
    // The start, the size of the bar and the rewards are fixed here for the whole drink, so the
    // physics steps no longer need the water: a drink goes on even if `nearWater_` changes.
    drink_ = Drink{};
    drink_.max = pm->MaxHydrationPartsCount();
    drink_.start = pm->CurHydrationPartsCount();
    drink_.missing = drink_.max - drink_.start;
    drink_.partTime = GetDrinkPartDuration();
    const float max = static_cast<float>(drink_.max);
    // Water's satiety is a percentage of the maximum for a full bar. It is divided by the bar's
    // size, not by the missing portions, so a partial refill earns a partial reward: 20 % of 100
    // units over 4 portions is 5 units each.
    drink_.satietyPerPart = water->SatietyPerDrink() * 0.01f * MaxSatiety() / max;
    drink_.healthPerPart = MaxHealth() * pm->DrinkHealthRestorePart() / max;
    drink_.expPerPart = water->ExpPerDrink() / max;
    isDrinking_ = true;
    drinkRunning_ = true;
    curDrinkProgress01_ = 0;
    curDrinkDuration_ = drink_.partTime * static_cast<float>(drink_.missing);
    NearWaterEvent.Emit();
    // With a full bar there is nothing to drink, and ending here keeps `UpdateDrinking` from
    // dividing by a missing count of zero. The call still returns true.
    if (drink_.missing <= 0) FinishDrinking();
    return true;
}

// Lowers `isDrinking_` but leaves `drinkRunning_` set on purpose for the flow: the next
// `FixedUpdate` sees the difference and calls `FinishDrinking`, which grants the experience for
// portions already drunk. Their hydration, satiety and health stay with the player.
bool PlayerEater::TryUndoDrink() {
    if (!isDrinking_) return false;
    isDrinking_ = false;
    curDrinkProgress01_ = 0;
    NearWaterEvent.Emit();
    return true;
}

void PlayerEater::FixedUpdate() {
    if (drinkRunning_) UpdateDrinking(eng::Time::deltaTime());
}

// One physics step of drinking: the step's time counts first, so the progress follows the time
// actually drunk and a portion completes in the very step in which its length has passed.
void PlayerEater::UpdateDrinking(float dt) {
    if (!isDrinking_) {
        FinishDrinking();
        return;
    }
    drink_.elapsed += dt;
    // A step completes at most one portion, and any time beyond its length is carried into the
    // next.
    if (drink_.elapsed + kDrinkTimeTolerance >= drink_.partTime) {
        ++drink_.drunk;
        curDrinkProgress01_ = static_cast<float>(drink_.drunk) / drink_.missing;
        CompleteDrinkIteration();
        if (drink_.drunk >= drink_.missing) {
            FinishDrinking();
            return;
        }
        // A portion completed through the tolerance leaves a slightly negative rest, which is cut
        // to 0; 0.6 s drunk of a 0.5 s portion carries over 0.1 s.
        drink_.elapsed = std::max(0.0f, drink_.elapsed - drink_.partTime);
    }
    const float part =
        drink_.partTime > 0 ? std::clamp(drink_.elapsed / drink_.partTime, 0.0f, 1.0f) : 1.0f;
    // The running portion counts by its fraction: 1 of 3 portions drunk and the second half done
    // gives (0.5 + 1) / 3 = 0.5, the midpoint.
    curDrinkProgress01_ = std::clamp((part + drink_.drunk) / drink_.missing, 0.0f, 1.0f);
    if (curDrinkProgress01_ + kDrinkTimeTolerance >= kDrinkMidpoint && !drink_.midpoint) {
        drink_.midpoint = true;
        DrinkingMidpointReached.Emit();
    }
}

// Applies one portion's effects; `drunk` must already include it.
void PlayerEater::CompleteDrinkIteration() {
    const bool wasThirsty = IsThirsty();
    // Set from the recorded start instead of added to the current value, so thirst that ran during
    // the drink is overwritten: start 1, second portion, bar of 4 gives 3 / 4 = 0.75.
    SetHydration(static_cast<float>(drink_.start + drink_.drunk) / drink_.max);
    if (drink_.satietyPerPart != 0) ChangeSatiety(drink_.satietyPerPart);
    if (drink_.healthPerPart > 0) RestoreHealth(drink_.healthPerPart);
    if (wasThirsty && !IsThirsty()) Tolmek::Input::FireQuestEvent(QuestEventType::SatisfyThirst);
}

// Common end of a completed, cancelled or empty drink. Experience is paid here in one sum, unlike
// the other rewards, which come with each portion. A completed drink keeps its last progress value
// until the next `TryDrink`; a cut one goes back to 0.
void PlayerEater::FinishDrinking() {
    if (drink_.drunk > 0)
        PlayerProgressionProcessor::ApplyExpGain(drink_.expPerPart * drink_.drunk);
    const bool complete = drink_.drunk >= drink_.missing;
    drinkRunning_ = false;
    isDrinking_ = false;
    curDrinkDuration_ = 0;
    NearWaterEvent.Emit();
    if (!complete) curDrinkProgress01_ = 0;
}

eng::Json PlayerEater::StateSection() const {
    PlayerManager* pm = Manager();
    Food* eating = CurEatingFood();
    return eng::Json{
        {"satiety", CurSatiety()},
        {"maxSatiety", MaxSatiety()},
        {"hydrationParts", pm ? pm->CurHydrationPartsCount() : 0},
        {"eating", isEating_},
        {"eatingFood", eating ? eng::Json(eating->gameObject()->GetName()) : eng::Json()},
        {"eatProgress", curEatProgress01_},
        {"drinking", isDrinking_},
        {"drinkProgress", curDrinkProgress01_},
        {"nearWater", HaveNearWater()},
        {"nearFood", haveNearFood_},
        {"nearHeaps", static_cast<int>(nearHeaps_.size())}};
}
