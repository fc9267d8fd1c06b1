/*
 * Works out the size, damage and attack pace of spouse and children from the loaded family manager
 * and the player. A child holds only the id of its record and looks the record up on each use,
 * then reads the matching stage row. Finished drinks and meals go to the progression processor,
 * which receives that record. Without a family manager damage is 0, while size and pace fall back
 * to defaults.
 */
#include "game/family/family_followers.hpp"

#include <algorithm>
#include <cmath>

#include "game/family/child_needs_spawner.hpp"
#include "game/family/child_progression_processor.hpp"
#include "game/items/food.hpp"
#include "game/player/player_manager.hpp"

namespace {

float PlayerDamage() {
    return PlayerManager::IsRegistered() ? Managers::player()->CurDamage() : 0.0f;
}

float FamilyFactor() {
    FamilyManager* family = FamilyManager::Loaded();
    return family ? family->FamilyAttackDamageMultiplier() : 0.0f;
}

}  // namespace

float WifeFollower::GraphicScaleMultiplier() {
    FamilyManager* family = FamilyManager::Loaded();
    return family ? family->WifeScaleMultiplier() : 1.0f;
}

// Player damage times the wife's share times the satiety factor: 40 damage at 50 percent with the
// family 40 percent full gives 40 * 0.5 * 0.75 = 15.
float WifeFollower::AttackDamage() {
    FamilyManager* family = FamilyManager::Loaded();
    return family ? PlayerDamage() * family->wifeDamagePerc / 100.0f * FamilyFactor() : 0.0f;
}

// Do not keep the returned pointer: records move when the list changes, while the id stays valid.
FamilyManager::ChildLevelingData* ChildFollower::LevelingData() const {
    FamilyManager* family = FamilyManager::Loaded();
    return family ? family->FindChildById(childId_) : nullptr;
}

int ChildFollower::ChildStageLvl() const {
    const ChildLevelingData* record = LevelingData();
    return record ? record->curStage : 0;
}

// A child without a record reads as stage 0, so it does not count as growing.
bool ChildFollower::IsGrowing() const {
    return ChildStageLvl() == 1;
}

const FamilyManager::ChildStage* ChildFollower::StageRow() const {
    FamilyManager* family = FamilyManager::Loaded();
    return family ? &family->GetChildStage(LevelingData()) : nullptr;
}

float ChildFollower::GraphicScaleMultiplier() {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family) return 1;
    // The blend reads rows 1 and 2, so it needs three rows. With scales 0.4 and 1.0 and 50 percent
    // experience the result is 0.7. A growing child has a record, so the pointer is valid here.
    if (IsGrowing() && family->ChildStagesCount() >= 3) {
        const float a = family->GetChildStage(1).childScaleMultiplier;
        const float b = family->GetChildStage(2).childScaleMultiplier;
        const float t = std::clamp(LevelingData()->xpPerc / 100.0f, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    return StageRow()->childScaleMultiplier;
}

float ChildFollower::AttackDamage() {
    const auto* row = StageRow();
    return row ? PlayerDamage() * row->damagePerc / 100.0f * FamilyFactor() : 0.0f;
}

float ChildFollower::AttackInterval() {
    const auto* row = StageRow();
    return row ? row->attackInterval : _attackInterval;
}

void ChildFollower::AfterStep(float dt) {
    if (!IsSpawned()) return;
    const float s = GraphicScale();
    const float target = GraphicScaleMultiplier();
    const float step = scaleGrowthSpeed * dt;
    // Landing exactly on the target stops the scale from swinging around it. At 0.1 a second and a
    // 0.5 s frame the step is 0.05, so 0.40 goes straight to 0.42.
    SetGraphicScale(std::fabs(target - s) <= step ? target : s + (target > s ? step : -step));
}

void ChildFollower::InitializeDependants() {
    needsSpawner_ = GetComponent<ChildNeedsSpawner>();
    if (needsSpawner_) {
        needsSpawner_->Bind(childId_);
        // Connected before Initialize, so a need change raised while the spawner starts up is
        // passed on too. The child must be bound before this runs, since the spawner receives the
        // id held now.
        needChanged_ =
            needsSpawner_->ChangeChildNeedEvent.Connect([this] { ChildNeedChanged.Emit(); });
        needsSpawner_->Initialize();
    }
    FamilyFollower::InitializeDependants();
}

void ChildFollower::OnWatedDrinked(Water* water) {
    // The water may be gone by the end of the drink; such a drink counts for nothing.
    if (water && IsGrowing()) ChildProgressionProcessor::ApplyDrink(LevelingData());
}

void ChildFollower::OnAteFood(Food* food) {
    if (food) ChildProgressionProcessor::ApplyFood(LevelingData(), food->Type());
}

ChildNeed ChildFollower::CurNeed() const {
    const ChildLevelingData* record = LevelingData();
    return record ? record->curNeed : ChildNeed::None;
}

bool ChildFollower::IsNeedFood(ItemType type) const {
    return IsGrowing() && ChildProgressionProcessor::IsFoodNeedSatisfied(CurNeed(), type);
}

void ChildFollower::RefreshNeedIfInvalid() {
    if (needsSpawner_) needsSpawner_->RefreshNeedIfInvalid();
}
