#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/items/item_user.hpp"

class Food;
class IFoodHeap;
class IItemHolder;
class Item;
class PlayerManager;
class PlayerPicker;
class Water;

// Keeps track of the food, food heaps and water within the player's reach, eats and drinks, and
// owns the player's satiety and hydration rules: satiety in units is the manager's share times
// `MaxSatiety`, hydration is counted in whole portions. Eating takes a food from the mouth, the
// ground or a heap, runs for `eatInterval` seconds of game time and then applies the food's health
// (a negative value poisons), experience and satiety; a cancelled eating applies nothing and gives
// a heap's food back to the heap. Drinking refills the missing portions one per portion time on
// the physics steps. Satiety falls every `_satietyDecInterval` and, at 0, the player loses
// `_hpDecPerc` % of its maximum health each time; hydration falls over `thirstInterval`.
// Emits `satietyChangeEvent` after every satiety change, `FoodEaten`, `EatingCompleted`,
// `EatingMidpointReached`, `NearFoodUpdateEvent`, `NearWaterEvent`, `DrinkingMidpointReached` and
// `ItemEvent` (EAT, LOST) to the player's other item users.
class PlayerEater : public eng::Component, public IItemUser, public IRespawnable {
  public:
    // Authored.
    std::vector<std::string> ItemsMask{"Item"};
    float eatInterval = 1.0f;
    float drinkInterval = 2.0f;
    int32_t itemLostMask = WorldMasks::eaterItemLostMask;
    eng::Ref<eng::GameObject> poisonParticle;

    void OnMessage(const std::string& message) override;
    void Init();
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerStay(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    // --- Satiety ---
    float MaxSatiety() const;
    float CurSatiety() const;
    void SetCurSatiety(float units);
    float SatietyDecValue() const;
    void ChangeSatiety(float amount);

    // --- Eating ---
    bool IsAvailable(const Food* food) const;
    bool CanEatWorldFood() const;
    Food* GetNearestWorldFood() const;
    bool CanEatFromHeap() const;
    // A food issued by the nearest heap in reach whose kind passes `filter` (any kind without
    // one), its points taken out of that heap, which `heap` names; null when none can give.
    Food* TryGetFoodFromHeap(const std::function<bool(ItemType)>& filter, IFoodHeap*& heap);
    bool CanEatBadMushroom() const;
    Food* GetBadMushroomToEat() const;
    bool HaveNearHeaps() const { return !nearHeaps_.empty(); }
    bool HaveNotPoisonFood() const;
    // The foods in reach that are free to eat and not poisonous, in the order they came in reach.
    std::vector<Food*> AvailableNotPoisonFoods() const;
    bool TryEat();
    bool TryEatWorldFood();
    bool TryEatFromHeap();
    bool TryEatBadMushroom(Food* food);
    bool UndoEat();
    bool TryUndoEatFromHeap();
    void ConsumePickedFood();
    void OnItemEvent(ItemEventType type, Item* item) override;
    void OnRespawn() override;

    bool IsFoodPicked() const { return isFoodPicked_; }
    bool HaveNearFood() const { return haveNearFood_; }
    Food* PickedFood() const;
    Food* CurEatingFood() const;
    float CurEatProgress01() const { return curEatProgress01_; }
    eng::Vec3 CurEatingPosition() const { return curEatingPosition_; }
    bool IsEating() const { return isEating_; }
    bool IsEatingWorldFood() const { return isEatingWorldFood_; }
    bool IsEatingFromHeap() const { return isEatingFromHeap_; }
    float EatInterval() const { return eatInterval; }

    // --- Drinking ---
    Water* NearWater() const;
    bool HaveNearWater() const { return NearWater() != nullptr; }
    bool IsDrinking() const { return isDrinking_; }
    float CurDrinkProgress01() const { return curDrinkProgress01_; }
    bool IsThirsty() const;
    bool IsDrinkAbilityReady() const;
    bool CanDrink() const;
    bool TryDrink();
    bool TryUndoDrink();
    int GetMissingHydrationPartsCount() const;
    float GetDrinkPartDuration() const;
    float CurDrinkDuration() const;
    void SetHydration(float value);
    void UpdateHydration(float timePassed);
    void RestoreHydration(float amount01);
    void ResetDrinkCooldown();

    // The "eater" section of the state snapshot: satiety units, hydration portions, the eating
    // and drinking under way.
    eng::Json StateSection() const;

    eng::Signal<> satietyChangeEvent;
    eng::Signal<Food*> FoodEaten;
    eng::Signal<> EatingCompleted;
    eng::Signal<> EatingMidpointReached;
    eng::Signal<> NearFoodUpdateEvent;
    eng::Signal<> NearWaterEvent;
    eng::Signal<> DrinkingMidpointReached;

  private:
    struct Drink {
        int start = 0;
        int missing = 0;
        int drunk = 0;
        int max = 1;
        float partTime = 0;
        float elapsed = 0;
        float satietyPerPart = 0;
        float healthPerPart = 0;
        float expPerPart = 0;
        bool midpoint = false;
    };

    PlayerManager* Manager() const;
    IItemHolder* Holder() const;
    bool IsPlayerDead() const;
    float MaxHealth() const;
    void TakeHealthDamage(float amount);
    void RestoreHealth(float amount);
    void UpdateSatiety(float dt);
    void OfferFood(Food* food);
    void RemoveFood(Food* food);
    void RefreshHaveNearFood();
    void AddHeap(IFoodHeap* heap);
    void RemoveHeap(IFoodHeap* heap);
    IFoodHeap* ChooseHeapToEat(const std::function<bool(ItemType)>& filter = {}) const;
    bool IsCarriedFoodUsable() const;
    void StartEating();
    void UpdateEating(float dt);
    void ResetEatProgress();
    void ClearAsInvalid();
    bool IsWaterCollider(const eng::Collider* other) const;
    void UpdateDrinking(float dt);
    void CompleteDrinkIteration();
    void FinishDrinking();

    bool initialized_ = false;
    int32_t itemsMask_ = 0;
    int waterLayer_ = -1;
    PlayerPicker* picker_ = nullptr;
    DamageTaker* damageTaker_ = nullptr;
    float satietyDecCooldown_ = 0;
    std::vector<eng::Ref<Food>> nearFood_;
    struct HeapEntry {
        IFoodHeap* heap = nullptr;
        eng::Ref<eng::Component> owner;
        eng::Connection countChanged;
    };
    std::vector<HeapEntry> nearHeaps_;
    bool haveNearFood_ = false;

    eng::Ref<Food> pickedFood_;
    eng::Ref<Item> pickedItem_;
    bool isFoodPicked_ = false;
    eng::Ref<Food> curEatingFood_;
    float curEatProgress01_ = 0;
    eng::Vec3 curEatingPosition_{};
    bool isEating_ = false;
    bool isEatingWorldFood_ = false;
    bool isAttachedForEating_ = false;
    bool isEatingFromHeap_ = false;
    IFoodHeap* playerEatingHeap_ = nullptr;
    eng::Ref<eng::Component> playerEatingHeapOwner_;
    // The eating routine's own state: running, elapsed time, midpoint raised.
    bool eatRunning_ = false;
    bool eatStarted_ = false;
    float eatElapsed_ = 0;
    bool eatMidpoint_ = false;

    eng::Ref<Water> nearWater_;
    bool isDrinking_ = false;
    bool drinkRunning_ = false;
    float curDrinkDuration_ = 0;
    float curDrinkProgress01_ = 0;
    Drink drink_;
};
