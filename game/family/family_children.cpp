/*
 * Holds the family manager's rules for children: when one may be born, how the oldest grown one
 * makes room for a new one, and how needs and growth are rewarded and announced. New records are
 * appended, so the list runs from oldest to youngest, and a parallel list gives each record an id
 * that outlasts changes of position. Creation and replacement both end in AddChild. Growth is
 * computed in ChildProgressionProcessor, which calls back into the Raise methods here to send the
 * events.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "game/family/child_progression_processor.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/world/holes_events.hpp"
#include "game/world/holes_manager.hpp"

using ChildLevelingData = FamilyManager::ChildLevelingData;

const GameConditionList& FamilyManager::MakeChildConditions() const {
    // The first-child conditions apply only until a child has existed. The flag still tells this
    // when the list is empty, and the list covers the case where the flag is not set.
    return (wasHaveChild || !children.empty()) ? nextChildConditions : firstChildConditions;
}

int FamilyManager::FoodForChild() const {
    for (const GameCondition& c : MakeChildConditions().conditions)
        if (c.type == BuildConditionType::Food) return c.value;
    return 0;
}

bool FamilyManager::IsAdult(const ChildLevelingData& child) const {
    // The last stage is the adult one: with three stages that is index 2.
    return child.curStage >= ChildStagesCount() - 1;
}

bool FamilyManager::HasNonAdultChild() const {
    return std::any_of(children.begin(), children.end(),
                       [this](const ChildLevelingData& c) { return !IsAdult(c); });
}

bool FamilyManager::CanHaveChild() const {
    // One grown child at most may be present, so births stop at two children and there is no
    // second growing child.
    if (children.size() > 1 || HasNonAdultChild() || !haveWife) return false;
    GameConditionChecker checker;
    checker.SetHoles(HolesManager::IsRegistered() ? Managers::holes() : nullptr);
    const auto& list = MakeChildConditions().conditions;
    // An empty condition list passes.
    return std::all_of(list.begin(), list.end(),
                       [&checker](const GameCondition& c) { return checker.CheckCondition(c); });
}

// The same test with food conditions counted as met, so a caller can tell a lack of food from the
// other obstacles.
bool FamilyManager::CanHaveChildIgnoringFood() const {
    if (children.size() > 1 || HasNonAdultChild() || !haveWife) return false;
    GameConditionChecker checker;
    checker.SetHoles(HolesManager::IsRegistered() ? Managers::holes() : nullptr);
    const auto& list = MakeChildConditions().conditions;
    return std::all_of(list.begin(), list.end(), [&checker](const GameCondition& c) {
        return c.type == BuildConditionType::Food || checker.CheckCondition(c);
    });
}

bool FamilyManager::CanReplaceChild() const {
    return children.size() >= 2 && !HasNonAdultChild();
}

ChildLevelingData* FamilyManager::GetGrowingChild() {
    // Searched from the youngest end, where new children are appended.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (it->curStage == 1) return &*it;
    return nullptr;
}

ChildLevelingData* FamilyManager::GetOldestAdultChild() {
    // The list runs from oldest to youngest, so the first adult found is the oldest.
    for (ChildLevelingData& c : children)
        if (c.curStage >= ChildStagesCount() - 1) return &c;
    return nullptr;
}

ChildLevelingData* FamilyManager::GetCurrentChild() {
    if (ChildLevelingData* growing = GetGrowingChild()) return growing;
    return GetYoungestChild();
}

int FamilyManager::childStageLvl() {
    const ChildLevelingData* current = GetCurrentChild();
    return current ? current->curStage : 0;
}

ChildLevelingData* FamilyManager::GetChild(int index) {
    // The returned pointer is good only until a child is added or erased.
    if (index < 0 || index >= ActiveChildCount()) return nullptr;
    return &children[static_cast<size_t>(index)];
}

const FamilyManager::ChildStage& FamilyManager::GetChildStage(
    const ChildLevelingData* child) const {
    return GetChildStage(child ? child->curStage : 0);
}

const FamilyManager::ChildStage& FamilyManager::GetChildStage(int stage) const {
    // Static, so that a reference to it can be returned when no stages are configured.
    static const ChildStage kBuiltIn{};
    if (childStages.empty()) return kBuiltIn;
    // Out-of-range stages use the nearest one: with three stages, 5 gives stage 2 and -1 gives
    // stage 0.
    return childStages[static_cast<size_t>(std::clamp(stage, 0, ChildStagesCount() - 1))];
}

ChildNeed FamilyManager::GetChildNeedMask(bool isForest) const {
    return isForest ? childForestNeeds : childHouseNeeds;
}

void FamilyManager::SyncChildIds() {
    // Matching sizes are taken to mean that the lists are in step, so code that adds or erases a
    // record must do the same to the ids. On a mismatch every child gets a new id and the old ids
    // find nothing.
    if (childIds_.size() == children.size()) return;
    childIds_.clear();
    for (size_t i = 0; i < children.size(); ++i)
        childIds_.push_back(nextChildId_++);
}

int FamilyManager::ChildId(int index) {
    SyncChildIds();
    if (index < 0 || index >= ActiveChildCount()) return -1;
    return childIds_[static_cast<size_t>(index)];
}

int FamilyManager::ChildIdOf(const ChildLevelingData* child) {
    return ChildId(IndexOf(child));
}

FamilyManager::ChildLevelingData* FamilyManager::FindChildById(int id) {
    SyncChildIds();
    // The sign test keeps -1, the answer for no child, from matching.
    for (size_t i = 0; i < childIds_.size(); ++i)
        if (childIds_[i] == id && id >= 0) return &children[i];
    return nullptr;
}

// Creation and replacement.

ChildLevelingData* FamilyManager::AddChild() {
    ChildLevelingData record;
    record.curStage = 1;
    // Brought into step before the new record goes in; a mismatch left here would later renumber
    // all children, the new one included.
    SyncChildIds();
    children.push_back(record);
    childIds_.push_back(nextChildId_++);
    // The new child starts as the last one reported, at 0 points, so small gains are measured from
    // there.
    lastNotifiedChild_ = ActiveChildCount() - 1;
    lastNotifiedChildExpPerc_ = 0;
    // The newborn brings its share of satiety: a player maximum of 200 and a stage share of 50
    // percent add 100.
    if (PlayerManager::IsRegistered())
        ChangeFamilySatiety(
            Managers::player()->MaxSatiety() * GetChildStage(1).maxSatietyPerc / 100.0f, 0);
    // Set before the event, so listeners already see the conditions for a later child.
    wasHaveChild = true;
    ChildCreated.Emit();
    RequestSave(true);
    return &children.back();
}

ChildLevelingData* FamilyManager::CreateChild() {
    if (!CanHaveChild()) return nullptr;
    ChildLevelingData* child = AddChild();
    // Announced here and not in AddChild, so a replacement, which calls AddChild directly, sends
    // no birth event.
    ChildBorn.Emit();
    Messenger<>::Broadcast(Tolmek::GameEvent::CHILD_BORN, MessengerMode::DONT_REQUIRE_LISTENER);
    return child;
}

ChildLevelingData* FamilyManager::CreateChildForCheat() {
    // Keeps the wife and child limits but skips the configured conditions.
    if (!haveWife || children.size() > 1 || HasNonAdultChild()) return nullptr;
    ChildLevelingData* child = AddChild();
    ChildBorn.Emit();
    Messenger<>::Broadcast(Tolmek::GameEvent::CHILD_BORN, MessengerMode::DONT_REQUIRE_LISTENER);
    return child;
}

bool FamilyManager::ReplaceChild() {
    if (!CanReplaceChild()) return false;
    ChildLevelingData* oldest = GetOldestAdultChild();
    if (!oldest) return false;
    // The same index is erased from both lists below, so they must be in step first.
    SyncChildIds();
    const int index = IndexOf(oldest);
    children.erase(children.begin() + index);
    childIds_.erase(childIds_.begin() + index);
    // Erasing shifts the positions, so the remembered index could point at another child.
    lastNotifiedChild_ = -1;
    // Clamped before the notice, so listeners read a value that fits the smaller family.
    ClampCurFamilySatiety();
    NotifyFamilySatietyChanged();
    if (childReleaseFoodBonus > 0 && HolesManager::IsRegistered())
        Managers::holes()->AddExtraFoodPoints(childReleaseFoodBonus,
                                              ResourceAddedReason::ChildRelease);
    // Sent while the old child is gone and the new one is not yet added.
    ChildReleased.Emit();
    Messenger<>::Broadcast(Tolmek::GameEvent::CHILD_RELEASED, MessengerMode::DONT_REQUIRE_LISTENER);
    Tolmek::Input::FireQuestEvent(QuestEventType::ReleaseChild);
    AddChild();
    return true;
}

// Needs and growth.

bool FamilyManager::TrySatisfyChildNeed(ChildLevelingData* child, ChildNeed need,
                                        ChildNeedSatisfactionSource source) {
    // The record must be the very one the manager regards as growing, not a copy of it.
    if (!child || child->curStage != 1 || child != GetGrowingChild()) return false;
    if (need == ChildNeed::None || need != child->curNeed) return false;
    // Cleared before the reward and the events, so a second attempt at the same need fails. The
    // event carries the need because the record no longer does.
    child->curNeed = ChildNeed::None;
    PlayerProgressionProcessor::ApplyExpGain(childExpForNeed, {}, ExperienceSource::General);
    ChildNeedSatisfied.Emit({child, need, source});
    Messenger<>::Broadcast(Tolmek::GameEvent::CHILD_NEED_SATISFIED,
                           MessengerMode::DONT_REQUIRE_LISTENER);
    return true;
}

void FamilyManager::RaiseChildExpGained(ChildLevelingData* child, float xpAmount,
                                        bool isNeedSatisfied, float notifyThreshold) {
    if (!child) return;
    const int index = IndexOf(child);
    // Holds back small gains. With a threshold of 5 and 20 last reported, 23 stays silent and 26
    // is reported. Reaching the maximum or a change of child is reported regardless.
    if (notifyThreshold > 0 && !eng::mathf::Approximately(child->xpPerc, MaxChildXpPerc) &&
        index == lastNotifiedChild_ &&
        std::fabs(child->xpPerc - lastNotifiedChildExpPerc_) < notifyThreshold)
        return;
    // Updated only when a report goes out, so silent gains add up until they cross the threshold.
    lastNotifiedChild_ = index;
    lastNotifiedChildExpPerc_ = child->xpPerc;
    ChildExpGained.Emit({xpAmount, isNeedSatisfied});
}

void FamilyManager::RaiseChildStageChanged() {
    ClampCurFamilySatiety();
    NotifyFamilySatietyChanged();
    ChildStageChanged.Emit();
    RequestSave(false);
}

void FamilyManager::ApplyPassiveGrowth(float dt) {
    // A duration of 0 or less switches passive growth off.
    if (childPassiveGrowthMinutes <= 0 || dt <= 0) return;
    ChildLevelingData* growing = GetGrowingChild();
    if (!growing) return;
    // Spreads 100 points over the configured minutes: at 10 minutes, half a second gives 50 / 600,
    // about 0.083 points.
    const float points = dt * 100.0f / (childPassiveGrowthMinutes * 60.0f);
    // The points of one action serve as the threshold, so tiny steps are not reported one by one.
    ChildProgressionProcessor::ApplyExpGain(growing, points, childExpPercPerAction, false);
}
