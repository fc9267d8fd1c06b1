#pragma once

#include "game/family/family_follower.hpp"
#include "game/family/family_manager.hpp"

class ChildNeedsSpawner;

// The spouse: as fast as the player's movement bonuses make the player, scaled by the family's
// `wifeScaleMultiplier`, hitting for `wifeDamagePerc` of the player's damage.
class WifeFollower : public FamilyFollower {
  public:
    float GraphicScaleMultiplier() override;
    float Speed() override { return PlayerMoveSpeed(); }
    float AttackDamage() override;
    const char* KindName() const override { return "wife"; }
};

// A child, bound to its record: its size, damage and attack pace follow its stage row, and while
// it grows it neither attacks, ruins, comes when called nor carries; a whole drink or meal
// counts for its growth. Its graphic's scale moves
// towards the stage's size by at most `scaleGrowthSpeed` a second.
class ChildFollower : public FamilyFollower {
  public:
    using ChildLevelingData = FamilyManager::ChildLevelingData;

    float scaleGrowthSpeed = 0.1f;

    eng::Signal<> ChildNeedChanged;

    // Binds the record with that run-time identity (FamilyManager::ChildId).
    void Bind(int childId) { childId_ = childId; }
    void Unbind() { childId_ = -1; }
    int BoundChildId() const { return childId_; }
    bool IsBound() const { return LevelingData() != nullptr; }
    ChildLevelingData* LevelingData() const;
    int ChildStageLvl() const;
    bool IsGrowing() const;
    bool IsCarryAllowed() const { return !IsGrowing(); }

    float GraphicScaleMultiplier() override;
    float Speed() override { return PlayerMoveSpeed(); }
    float AttackDamage() override;
    float AttackInterval() override;
    bool IsAttackEnabled() override { return !IsGrowing(); }
    bool CanCarry() override { return !IsGrowing() && FamilyFollower::CanCarry(); }
    bool IsRuinEnabled() override { return !IsGrowing(); }
    bool IsCallEnabled() override { return !IsGrowing(); }
    const char* KindName() const override { return "child"; }
    void OnAteFood(Food* food) override;
    void OnWatedDrinked(Water* water) override;

    // Needs.
    ChildNeed CurNeed() const;
    bool IsNeedFood(ItemType type) const;
    bool IsWaterNeed() const { return IsGrowing() && CurNeed() == ChildNeed::WATER; }
    void RefreshNeedIfInvalid();
    ChildNeedsSpawner* NeedsSpawner() const { return needsSpawner_; }

  protected:
    void InitializeDependants() override;
    void AfterStep(float dt) override;

  private:
    const FamilyManager::ChildStage* StageRow() const;
    int childId_ = -1;
    ChildNeedsSpawner* needsSpawner_ = nullptr;
    eng::Connection needChanged_;
};
