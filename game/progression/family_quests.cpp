/*
 * Gives the spouse, child, teaching and feeding quests their start tests and ties the last two to
 * the family manager's signals. Teaching adds one for a satisfied need of the current child and
 * also ends when that child grows up, while feeding mirrors the family's satiety. The chain at the
 * end hands out the conditions for making a child. Without a loaded family manager none of these
 * quests can start.
 */
#include "game/progression/family_quests.hpp"

#include <cmath>

#include "game/family/child_needs_spawner.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/family_spawner.hpp"
#include "game/progression/quest_reads.hpp"
#include "game/world/holes_manager.hpp"

namespace {
FamilyManager* Family() {
    return FamilyManager::Loaded();
}

constexpr int kGrownUpStage = 2;
}  // namespace

bool GetSpouseQuest::CanStart(std::optional<int>) {
    const FamilyManager* family = Family();
    return family && !family->haveWife && QuestReads::CurLvl() >= family->levelForWife;
}

bool MakeChildQuest::CanStart(std::optional<int>) {
    FamilyManager* family = Family();
    if (!family || !family->haveWife || family->ActiveChildCount() > 1) return false;
    const int lastStage = family->ChildStagesCount() - 1;
    // With 3 stages lastStage is 2, so a child still at stage 1 blocks the quest; an empty list
    // passes.
    for (const auto& child : family->children)
        if (child.curStage < lastStage) return false;
    for (const GameCondition& c : family->MakeChildConditions().conditions) {
        if (c.type != BuildConditionType::Level) continue;
        if (!HolesManager::IsRegistered()) return false;
        // The first Level condition decides alone. Other kinds are left out of this test, and with
        // no Level condition the quest may start.
        return Managers::holes()->gameConditionChecker.CheckCondition(c);
    }
    return true;
}

bool TeachChildQuest::CanStart(std::optional<int>) {
    FamilyManager* family = Family();
    const auto* child = family ? family->GetCurrentChild() : nullptr;
    return child && child->curStage == 1;
}

void TeachChildQuest::StartKind() {
    id = QuestId::TeachChild;
    family_.Clear();
    FamilyManager* family = Family();
    if (!family) return;
    family_ += family->ChildNeedSatisfied.Connect(
        [this](const FamilyManager::ChildNeedSatisfiedEventArgs& args) {
            FamilyManager* fm = Family();
            if (IsCompleted() || !fm || args.Child != fm->GetCurrentChild()) return;
            SetCurProgress(CurProgress() + 1);
            // Compared before UpdateProgress, so the answer rests on this step's count whatever
            // that call changes. With a need of 3, going from 1 to 2 refreshes the child's need
            // and going from 2 to 3 does not.
            const bool stillShort = CurProgress() < NeedProgress();
            UpdateProgress();
            if (stillShort) RefreshCurrentChildNeed();
        });
    // Reaching the grown-up stage completes the quest however many needs were satisfied.
    family_ += family->ChildStageChanged.Connect([this] {
        FamilyManager* fm = Family();
        const auto* child = fm ? fm->GetCurrentChild() : nullptr;
        if (!IsCompleted() && child && child->curStage == kGrownUpStage) CompleteNow();
    });
    RefreshCurrentChildNeed();
}

void TeachChildQuest::RefreshCurrentChildNeed() {
    FamilyManager* family = Family();
    FamilySpawner* spawner = FamilySpawner::Instance();
    if (!family || !spawner) return;
    ChildFollower* follower =
        spawner->GetChildFollower(family->ChildIdOf(family->GetCurrentChild()));
    if (ChildNeedsSpawner* needs = follower ? follower->NeedsSpawner() : nullptr)
        needs->ChangeNeed(ChildNeed::None);
}

bool FeedFamilyQuest::CanStart(std::optional<int>) {
    const FamilyManager* family = Family();
    return family && (family->haveWife || family->haveChild()) &&
           family->CurFamilySatietyPerc() <= startSatietyPerc;
}

void FeedFamilyQuest::StartKind() {
    id = QuestId::FeedFamily;
    satiety_.Disconnect();
    if (FamilyManager* family = Family())
        satiety_ = family->FamilySatietyChanged.Connect([this] {
            if (!IsCompleted()) Measure();
        });
    Measure();
}

void FeedFamilyQuest::Measure() {
    const FamilyManager* family = Family();
    // Takes a fresh reading instead of adding, so a drop in satiety is passed on too. Rounds to a
    // whole percent, 49.6 to 50.
    SetCurProgress(family ? std::nearbyint(family->CurFamilySatietyPerc()) : 0.0f);
    UpdateProgress();
}

bool MakeChildQuestChain::TryGetConditions(GameConditionList& conditions) const {
    MakeChildQuest* final = _finalQuest.Get();
    FamilyManager* family = Family();
    if (!final || !family || !final->CanStart()) return false;
    conditions = family->MakeChildConditions();
    return true;
}

// Unlike TryGetConditions, does not ask whether the final quest can start, so the conditions can
// be read even while a child is still growing.
bool MakeChildQuestChain::TryGetValidationConditions(GameConditionList& conditions) const {
    const FamilyManager* family = Family();
    if (!family) return false;
    conditions = family->MakeChildConditions();
    return true;
}
