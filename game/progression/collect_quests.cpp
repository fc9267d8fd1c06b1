/*
 * Holds the start tests, need rolls and counting of the gathering quests. The food quest counts
 * from quest events, while the others subscribe to the holes manager's resource signal when they
 * start and drop it on cancel, completion or disable. Their free storage goes to the base roll as
 * the upper limit of the need. Item types come from the quest's own field or from the spawner's
 * mapping, which the special-resource quest reads again before testing, rolling or starting.
 */
#include "game/progression/collect_quests.hpp"

#include <algorithm>

#include "game/progression/quest_spawner.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"

namespace {
constexpr const char* kOperation = "quest";

// With a limit of 10 and room for 6 the result is 6; without a limit the room alone decides.
int CapNeed(std::optional<int> maxNeed, int freeCapacity) {
    return maxNeed ? std::min(*maxNeed, freeCapacity) : freeCapacity;
}

bool IsActiveSpecial(ItemType type) {
    ItemsManager* items = Managers::items();
    return items && items->IsSpecialItemActive(type);
}
}  // namespace

bool CollectFoodQuest::CanStart(std::optional<int> requiredProgress) {
    HolesManager* holes = Managers::holes();
    if (!holes) return false;
    const float x = requiredProgress ? static_cast<float>(*requiredProgress) : NeedProgress();
    // Both bounds are strict. With 40 food and a maximum of 100, a need of 60 may start; a need of
    // 40 is already met and one of 100 equals the maximum, so both are refused.
    return static_cast<float>(holes->CurFood()) < x && x < static_cast<float>(holes->MaxFood());
}

void CollectFoodQuest::StartKind() {
    UpdateProgress();
    id = QuestId::CollectFood;
}

void CollectFoodQuest::EventProcessing(QuestEventType type, const QuestEventArgs* args) {
    if (type != QuestEventType::AddItem && type != QuestEventType::SpendItem) return;
    HolesManager* holes = Managers::holes();
    const auto* collect = dynamic_cast<const CollectQEA*>(args);
    // SpendItem gets past the first test but adds nothing here: food taken out does not lower the
    // count.
    if (type == QuestEventType::AddItem && collect && holes &&
        (static_cast<int>(collect->type) & holes->foodMask) != 0)
        SetCurProgress(CurProgress() + static_cast<float>(collect->value));
    UpdateProgress();
}

// A missing manager, ItemType::None and a missing record all give a view with `found` false, whose
// free capacity is 0, so callers need no checks of their own.
StorageResView StorageDepositQuest::Storage(ItemType type) {
    HolesManager* holes = Managers::holes();
    if (!holes || type == ItemType::None) return {};
    const auto* res = holes->FindStorageRes(type, kOperation);
    return res ? StorageResView{res->curCount, res->maxCount, true} : StorageResView{};
}

void StorageDepositQuest::StartKind() {
    id = questId;
    // Ends the connection of an earlier start first, so a restart cannot leave two handlers
    // counting one deposit.
    StopListening();
    if (HolesManager* holes = Managers::holes())
        resourceAdded_ = holes->ResourceAdded.Connect([this](const ResourceAddedArgs& a) {
            if (a.reason == ResourceAddedReason::StorageDeposit) OnResourceAdded(a);
        });
    UpdateProgress();
}

void StorageDepositQuest::OnDisable() {
    StopListening();
    QuestBehaviour::OnDisable();
}

// Looked up anew at each call. Without a spawner or a row the answer is None, whose free capacity
// is 0, so CanStart then refuses.
ItemType CollectResourceAmountQuest::ResourceType() const {
    const QuestSpawner* spawner = QuestSpawner::Current();
    const QuestConditionQuestMapping* row = spawner ? spawner->TryGetQuestMapping(this) : nullptr;
    return row ? BuildConditionTypeExt::ToItemType(row->ConditionType()) : ItemType::None;
}

bool CollectResourceAmountQuest::CanStart(std::optional<int> requiredProgress) {
    const QuestSpawner* spawner = QuestSpawner::Current();
    if (requiredProgress && spawner &&
        spawner->GetQuestConditionProgress(this) >= *requiredProgress)
        return false;
    return FreeCapacity() > 0;
}

int CollectResourceAmountQuest::RollNeedProgress(std::optional<int> maxNeedProgress) {
    return QuestBehaviour::RollNeedProgress(CapNeed(maxNeedProgress, FreeCapacity()));
}

void CollectResourceAmountQuest::OnResourceAdded(const ResourceAddedArgs& args) {
    if (args.resourceType != ResourceType()) return;
    SetCurProgress(CurProgress() + static_cast<float>(args.resourceAmount));
    UpdateProgress();
}

bool CollectResourcePickupQuest::CanStart(std::optional<int>) {
    const StorageResView res = Storage(resourceType);
    // The `maxCount` test keeps the division from a zero divisor. At the default limit 17 of 20
    // (0.85) may start and 18 of 20 (0.9) may not.
    return res.found && res.FreeCapacity() >= 1 && res.maxCount > 0 &&
           static_cast<float>(res.curCount) / static_cast<float>(res.maxCount) < maxPartToStart;
}

int CollectResourcePickupQuest::RollNeedProgress(std::optional<int> maxNeedProgress) {
    return QuestBehaviour::RollNeedProgress(
        CapNeed(maxNeedProgress, Storage(resourceType).FreeCapacity()));
}

void CollectResourcePickupQuest::OnResourceAdded(const ResourceAddedArgs& args) {
    if (args.resourceType != resourceType) return;
    SetCurProgress(CurProgress() + 1);
    UpdateProgress();
}

// Rebuilds itemTypes from the mapped conditions, narrowed to requiredConditions while the flag is
// set. The flag is needed beside the list because an empty required list drops every type, whereas
// no requirement keeps them all. Without a spawner the previous conditionTypes are used again.
void CollectSpecialResourceQuest::RefreshTypes() {
    if (const QuestSpawner* spawner = QuestSpawner::Current())
        spawner->GetQuestConditionTypes(this, conditionTypes);
    itemTypes.clear();
    for (BuildConditionType c : conditionTypes) {
        if (hasRequiredConditions && std::find(requiredConditions.begin(), requiredConditions.end(),
                                               c) == requiredConditions.end())
            continue;
        itemTypes.push_back(BuildConditionTypeExt::ToItemType(c));
    }
}

ItemType CollectSpecialResourceQuest::DisplayItemType() {
    RefreshTypes();
    for (ItemType t : itemTypes)
        if (IsActiveSpecial(t)) return t;
    return ItemType::None;
}

int CollectSpecialResourceQuest::FreeCapacity() const {
    // Reads itemTypes as it stands, so callers run RefreshTypes first.
    int sum = 0;
    for (ItemType t : itemTypes)
        sum += Storage(t).FreeCapacity();
    return sum;
}

bool CollectSpecialResourceQuest::CanStart(std::optional<int> requiredProgress) {
    RefreshTypes();
    const QuestSpawner* spawner = QuestSpawner::Current();
    if (requiredProgress && spawner &&
        spawner->GetQuestConditionProgress(this) >= *requiredProgress)
        return false;
    if (FreeCapacity() < 1) return false;
    return std::any_of(itemTypes.begin(), itemTypes.end(), IsActiveSpecial);
}

bool CollectSpecialResourceQuest::CanStartForConditions(
    const std::vector<BuildConditionType>& unmet) const {
    // Judges the given conditions directly and leaves the quest's own lists alone. The same item
    // must have room and be active; room in one and activity in another are not enough.
    return std::any_of(unmet.begin(), unmet.end(), [](BuildConditionType c) {
        const ItemType t = BuildConditionTypeExt::ToItemType(c);
        const StorageResView res = Storage(t);
        return res.found && res.curCount < res.maxCount && IsActiveSpecial(t);
    });
}

void CollectSpecialResourceQuest::SetRequiredConditions(
    const std::vector<BuildConditionType>& unmet) {
    // The narrowing lasts until cancel, completion or disable clears it. Set it before
    // RollNeedProgress, or the need is capped by the room of all mapped types.
    requiredConditions = unmet;
    hasRequiredConditions = true;
    RefreshTypes();
}

void CollectSpecialResourceQuest::ClearRequiredConditions() {
    requiredConditions.clear();
    hasRequiredConditions = false;
}

int CollectSpecialResourceQuest::RollNeedProgress(std::optional<int> maxNeedProgress) {
    RefreshTypes();
    return QuestBehaviour::RollNeedProgress(CapNeed(maxNeedProgress, FreeCapacity()));
}

void CollectSpecialResourceQuest::StartKind() {
    // Must precede the base start, which connects the handler that filters deposits by itemTypes.
    RefreshTypes();
    StorageDepositQuest::StartKind();
}

void CollectSpecialResourceQuest::CancelProcessing() {
    StorageDepositQuest::CancelProcessing();
    ClearRequiredConditions();
}

void CollectSpecialResourceQuest::CompleteProcessing() {
    StorageDepositQuest::CompleteProcessing();
    ClearRequiredConditions();
}

void CollectSpecialResourceQuest::OnDisable() {
    StorageDepositQuest::OnDisable();
    ClearRequiredConditions();
}

void CollectSpecialResourceQuest::OnResourceAdded(const ResourceAddedArgs& args) {
    if (std::find(itemTypes.begin(), itemTypes.end(), args.resourceType) == itemTypes.end()) return;
    SetCurProgress(CurProgress() + static_cast<float>(args.resourceAmount));
    UpdateProgress();
}
