#pragma once

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class DamageTaker;
class Food;
class PlayerDamageDealer;
class PlayerEater;

// A skin effect that reacts to play, placed on the skin's configuration object. The skin manager
// applies it while the skin is worn and removes it when the worn skin changes or the manager goes
// away; a disabled bonus is never applied, and applying or removing twice does nothing.
class SkinGameplayBonus : public eng::Component {
  public:
    void Apply();
    void Remove();
    bool IsApplied() const { return isApplied; }

  protected:
    virtual void ApplyBonus() = 0;
    virtual void RemoveBonus() = 0;

  private:
    bool isApplied = false;
};

// A bonus that acts on the player's own components: bound to the current player while applied,
// bound again after every respawn and unbound when the player goes.
class PlayerSkinGameplayBonus : public SkinGameplayBonus {
  public:
    void BindPlayer();
    void UnbindPlayer();
    bool IsPlayerBound() const { return isPlayerBound; }

  protected:
    void ApplyBonus() override;
    void RemoveBonus() override;
    virtual void OnPlayerBound() = 0;
    virtual void OnPlayerUnbound() = 0;

  private:
    bool isPlayerBound = false;
    eng::ConnectionList playerEvents_;
};

// The two finishing bonuses: a hit target still alive that `ShouldFinish` takes the damage of
// its whole health from the player's damage dealer, as an attack, so the hit counts as its kill.
class FinishingBonus : public PlayerSkinGameplayBonus {
  protected:
    void OnPlayerBound() override;
    void OnPlayerUnbound() override;
    virtual bool ShouldFinish(const DamageTaker& target) = 0;

  private:
    eng::Ref<PlayerDamageDealer> dealer_;
    eng::Connection hit_;
};

// Finishes a target left above 0 and below `healthThresholdPercent` % of its maximum health.
class ExecuteBonus : public FinishingBonus {
  public:
    float healthThresholdPercent = 20;

  protected:
    bool ShouldFinish(const DamageTaker& target) override;
};

// Finishes a hit target with a chance of `chancePercent` %.
class InstantKillBonus : public FinishingBonus {
  public:
    float chancePercent = 6;
    // The generator of the draws; seeded so that a run replays.
    void SetRandomSeed(uint64_t seed) { random_.Seed(seed); }

  protected:
    bool ShouldFinish(const DamageTaker& target) override;

  private:
    eng::Random random_{0x5ca1ab1eull};
};

// The food bonuses: react to every food the player finishes eating.
class FoodBonus : public PlayerSkinGameplayBonus {
  protected:
    void OnPlayerBound() override;
    void OnPlayerUnbound() override;
    virtual void OnFoodEaten(PlayerEater& eater, const Food& food) = 0;

  private:
    eng::Ref<PlayerEater> eater_;
    eng::Connection eaten_;
};

// Cheerfulness grows by half a percent of the food's satiety.
class FoodCheerfulBonus : public FoodBonus {
  protected:
    void OnFoodEaten(PlayerEater& eater, const Food& food) override;
};

// Hydration grows by 0.05 of its range.
class FoodHydrationBonus : public FoodBonus {
  protected:
    void OnFoodEaten(PlayerEater& eater, const Food& food) override;
};

// Extra food points for every kill of the family and every storage deposit that is not a return.
class ExtraFoodRewardBonus : public SkinGameplayBonus {
  public:
    int foodPerKill = 1;
    int foodPerDeposit = 1;

  protected:
    void ApplyBonus() override;
    void RemoveBonus() override { events_.Clear(); }

  private:
    eng::ConnectionList events_;
};

// Maximum health -15 % while the player is in the forest or its hole.
class ForestHealthPenaltyBonus : public SkinGameplayBonus {
  public:
    static constexpr const char* kModifierKey = "SkinGameplayBonus.ForestHealthPenaltyBonus";

  protected:
    void ApplyBonus() override;
    void RemoveBonus() override;

  private:
    void Refresh();
    eng::Connection location_;
};

// Health regeneration +1 % for every 10 food items in storage.
class StorageFoodRegenBonus : public SkinGameplayBonus {
  public:
    static constexpr const char* kModifierKey = "SkinGameplayBonus.StorageFoodRegenBonus";

  protected:
    void ApplyBonus() override;
    void RemoveBonus() override;

  private:
    void Refresh();
    eng::ConnectionList storage_;
};
