/*
 * Keeps the counts of the storage heaps and the extra food points, and reconciles them and the
 * building records with a loaded save. Gains of heap units end in AddResource, which caps them at
 * the record's maximum; AddFood turns whatever did not fit into extra points. Food spending checks
 * the combined balance first, then divides the price between heaps and points. Counts are written
 * before the signals go out, so listeners read the new values. Init has to run before a load can
 * be merged, because it takes the authored snapshots that the merge starts from.
 */
#include "game/world/holes_manager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/foundation/input.hpp"
#include "game/items/food.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/world/holes_records.hpp"

namespace modules = Tolmek::SaveSystem::Modules;

namespace {

// An authored record whose kind still has this value is dropped by ValidateAuthoredRecords.
constexpr int kNoneKind = 0;
// The three pieces build one message in ClampSavedRecords, such as "curCount of <kind>: 50 lies
// outside 0..40; it is set to 40."
constexpr const char* kSavedValueOutOfRange = "[Save] HolesManager: the saved ";
constexpr const char* kSavedValueRange = " lies outside ";
constexpr const char* kSavedValueUsed = "; it is set to ";

// Searches the enum's save-name table for an exact match, so a value combining several kinds
// matches no single entry and comes out as its number.
template <class E>
std::string MemberName(E value) {
    for (const auto& [member, name] : Tolmek::SaveSystem::Json::SaveEnumNames<E>::members)
        if (member == value) return std::string(name);
    return std::to_string(static_cast<int>(value));
}

}  // namespace

HolesManager::HolesManager() : SaveableModule(modules::HolesManagerSaveSchema()) {
    gameConditionChecker.SetHoles(this);
}

std::string HolesManager::KindName(ItemType kind) {
    return MemberName(kind);
}
std::string HolesManager::KindName(ConstructionType type) {
    return MemberName(type);
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int HolesManager::RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(value));  // the default rounding mode: half to even
}

// Hands out pointers to the manager's own members under their field names, so the pointers are
// good only while the manager lives.
void HolesManager::CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) {
    out.emplace_back("_branchHayDepositMultiplier", &_branchHayDepositMultiplier);
    out.emplace_back("_cornStoragePointsBonus", &_cornStoragePointsBonus);
    out.emplace_back("_cheeseStoragePointsBonus", &_cheeseStoragePointsBonus);
}

// The result points into storageResources and is stale once that vector is rebuilt by Init or a
// load. The operation text only serves the log, to show which call asked for the unknown kind.
HolesManager::StorageRes* HolesManager::FindStorageRes(ItemType kind, const char* operation) {
    if (StorageRes* r = HolesRecords::FindByKind(storageResources, kind)) return r;
    eng::Log::Error(OwnerText() + ": no storage record for '" + KindName(kind) + "' (" + operation +
                    "); add one to the manager's storageResources.");
    return nullptr;
}

std::string HolesManager::OwnerText() const {
    return "HolesManager '" + (gameObject() ? gameObject()->GetName() : std::string()) + "'";
}

// The pointers refer to the live records, so writing through them changes the storage itself; they
// must not be kept across a rebuild of the list.
std::vector<HolesManager::StorageRes*> HolesManager::StorageFood() {
    std::vector<StorageRes*> food;
    for (StorageRes& r : storageResources)
        if (InMask(r.type, foodMask)) food.push_back(&r);
    return food;
}

// Callers add up in 64 bits and narrow only here: two heaps of 2,000,000,000 give 2,147,483,647
// instead of overflowing.
int HolesManager::SaturatedSum(int64_t sum) {
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int HolesManager::SumCount(int mask) const {
    int64_t sum = 0;
    for (const StorageRes& r : storageResources)
        if (InMask(r.type, mask)) sum += r.curCount;
    return SaturatedSum(sum);
}

int HolesManager::SumMax(int mask) const {
    int64_t sum = 0;
    for (const StorageRes& r : storageResources)
        if (InMask(r.type, mask)) sum += r.maxCount;
    return SaturatedSum(sum);
}

// Returns the units really gained, which can be fewer than asked. With a count of 8, a maximum of
// 10 and an amount of 5, the count becomes 10 and the result is 2. A full heap returns 0 and
// raises no event.
int HolesManager::AddResource(ItemType kind, float amount, ResourceAddedReason reason) {
    StorageRes* r = FindStorageRes(kind, "AddResource");
    if (!r) return 0;
    const float wanted = static_cast<float>(r->curCount) + amount;
    // The cast drops fractions, so a count of 3 plus 2.7 is stored as 5. The upper bound is held
    // at 0 or more because std::clamp needs its low bound not to exceed the high one.
    const int newCount =
        static_cast<int>(std::clamp(wanted, 0.0f, static_cast<float>(std::max(r->maxCount, 0))));
    const int added = newCount - r->curCount;
    r->curCount = newCount;
    if (added <= 0) return 0;
    const CollectQEA quest(kind, added);
    Tolmek::Input::FireQuestEvent(QuestEventType::AddItem, &quest);
    ResourceAdded.Emit({kind, added, 0, reason});
    ChangeResourcesEvent.Emit();
    return added;
}

// One pass of the spread: each candidate in turn is offered its share, the pass ending early
// once the amount is reached.
HolesManager::SpreadPass HolesManager::AddResourcesPass(float amount, int kindMask,
                                                        ResourceAddedReason reason) {
    // Candidates and total are gathered before anything is added, so each record in the pass gets
    // the same share whatever the earlier ones took.
    std::vector<StorageRes*> candidates;
    int total = 0;
    for (StorageRes& r : storageResources) {
        if (!InMask(r.type, kindMask)) continue;
        candidates.push_back(&r);
        total += r.curCount;
    }
    SpreadPass pass;
    if (candidates.empty()) return pass;
    pass.hadCandidates = true;
    // The share shrinks when the amount is small next to what is already stored. An amount of 10
    // over two empty heaps has ratio 1 and share 5; over two heaps holding 40 together the ratio
    // is 0.25 and the share 1.25, cut to 1.
    const float ratio =
        total == 0 ? 1.0f : std::clamp(amount / static_cast<float>(total), 0.0f, 1.0f);
    const int share = static_cast<int>(ratio / static_cast<float>(candidates.size()) * amount);
    for (StorageRes* r : candidates) {
        // At least one unit is offered even when the share truncates to 0, otherwise small
        // remainders would never be placed. AddResource trims the offer further to the space left.
        const int offer = std::min(std::max(share, 1), r->maxCount);
        pass.added += AddResource(r->type, static_cast<float>(offer), reason);
        // Read after the add, so it tells whether another pass could still place something here.
        pass.room = pass.room || r->curCount < r->maxCount;
        if (static_cast<float>(pass.added) >= amount) {
            pass.reached = true;
            break;
        }
    }
    return pass;
}

// Repeats passes over the unplaced rest. For 5 units and two empty heaps the first pass gives 2
// and 2, the second offers 1 to the first heap and stops, for a sum of 5.
int HolesManager::AddResources(float amount, int kindMask, ResourceAddedReason reason) {
    if (!(amount > 0.0f)) return 0;  // nothing to spread: no unit may appear for it
    int sum = 0;
    for (;;) {
        const SpreadPass pass =
            AddResourcesPass(amount - static_cast<float>(sum), kindMask, reason);
        if (!pass.hadCandidates) return 0;  // no record of the mask: nothing to divide among
        sum += pass.added;
        // A pass that goes on to another has added at least one unit, which is what ends the loop.
        if (pass.reached || !pass.room || pass.added == 0) break;
    }
    // AddResource has already sent one AddItem per gain with its kind and amount; this one closes
    // the whole spread and carries no arguments.
    Tolmek::Input::FireQuestEvent(QuestEventType::AddItem);
    ChangeResourcesEvent.Emit();
    return sum;
}

void HolesManager::AddFood(int amount, ResourceAddedReason reason) {
    if (amount <= 0) return;
    // The heaps take what fits; only the rest becomes extra points, so the two add up to the
    // amount given.
    const int toHeaps =
        AddResources(static_cast<float>(amount), forestFoodMask | houseFoodMask, reason);
    // With 10 given and room for 6, the heaps take 6 and 4 become extra points.
    if (amount > toHeaps) AddExtraFoodPoints(amount - toHeaps, reason);
    ChangeResourcesEvent.Emit();
}

void HolesManager::AddExtraFoodPoints(int amount, ResourceAddedReason reason) {
    // The sign is ignored, so this can only raise the points; a zero amount leaves them alone but
    // still raises ChangeResourcesEvent.
    amount = std::abs(amount);
    eng::Log::Info("Added " + std::to_string(amount) + " extra food points");
    extraFoodPoints += amount;
    if (amount >= 1) ResourceAdded.Emit({ItemType::None, 0, amount, reason});
    ChangeResourcesEvent.Emit();
}

bool HolesManager::SpendResource(ItemType kind, int amount, ResourceSpentReason reason) {
    StorageRes* r = FindStorageRes(kind, "SpendResource");
    // An amount of zero passes this check: the call succeeds and raises the quest and change
    // events, but not ResourceSpent.
    if (!r || amount < 0 || r->curCount < amount) return false;
    r->curCount -= amount;
    Tolmek::Input::FireQuestEvent(QuestEventType::SpendItem);
    if (amount >= 1) ResourceSpent.Emit({kind, amount, 0, reason});
    ChangeResourcesEvent.Emit();
    return true;
}

bool HolesManager::SpendExtraFoodPoints(int amount, ResourceSpentReason reason) {
    // Zero counts as not spent here, whereas SpendStorageFoodPoints reports true for it.
    if (amount == 0) return false;
    amount = std::abs(amount);
    if (extraFoodPoints < amount) return false;
    extraFoodPoints -= amount;
    ResourceSpent.Emit({ItemType::None, 0, amount, reason});
    ChangeResourcesEvent.Emit();
    return true;
}

// Both results are ignored, so the caller must have made sure that each part can be paid;
// SpendFood does so through its balance check and its choice of split.
void HolesManager::SpendHeapsAndExtra(int fromHeaps, int fromExtra, ResourceSpentReason reason) {
    SpendExtraFoodPoints(fromExtra, reason);
    SpendStorageFoodPoints(fromHeaps, reason);
}

bool HolesManager::SpendFood(int amount, ResourceSpentReason reason) {
    if (amount < 0 || CurFood() < amount) return false;
    // The odd unit falls to the extra points: a price of 5 takes 3 points and 2 heap units when
    // both sides hold at least 3.
    const int half = static_cast<int>(std::ceil(amount * 0.5));
    const int heaps = CurStoragesFood();
    // When one side cannot cover half, the smaller side is emptied and the larger pays the rest.
    // For a price of 10 with 2 in heaps and 20 points, the heaps give 2 and the points 8. The
    // earlier check of CurFood guarantees that the larger side has enough.
    if (extraFoodPoints >= half && heaps >= half)
        SpendHeapsAndExtra(amount - half, half, reason);
    else if (heaps < extraFoodPoints)
        SpendHeapsAndExtra(heaps, amount - heaps, reason);
    else
        SpendHeapsAndExtra(amount - extraFoodPoints, extraFoodPoints, reason);
    return true;
}

// Takes from each heap in proportion to its count. For 4 units from heaps of 6 and 3, the first
// pass plans 2 and 1, and the second takes the last unit from the first heap.
bool HolesManager::SpendStorageFoodPoints(int amount, ResourceSpentReason reason) {
    if (amount == 0) return true;
    amount = std::abs(amount);
    // The check and the passes read the same list. The takes are planned on copies of the counts
    // first, so a spend that cannot be paid in full changes nothing.
    std::vector<StorageRes*> food = StorageFood();
    std::vector<int> counts;
    int available = 0;
    for (StorageRes* r : food) {
        counts.push_back(r->curCount);
        available += std::max(r->curCount, 0);
    }
    if (available < amount) return false;
    std::vector<std::pair<size_t, int>> takes;
    int spent = 0;
    while (spent < amount) {
        // The total is fixed for the whole pass, so a take from one heap does not shift the
        // proportions of those after it.
        int total = 0;
        for (int c : counts)
            total += std::max(c, 0);
        const int before = spent;
        const int passAmount = amount - before;  // a later pass spreads only the rest
        for (size_t i = 0; i < food.size() && spent < amount; ++i) {
            if (counts[i] < 1) continue;
            const float share = static_cast<float>(counts[i]) / static_cast<float>(total) *
                                static_cast<float>(passAmount);
            // The minimum of 1 keeps small shares from rounding to nothing; the other two bounds
            // stop a heap going below zero and the plan exceeding the price.
            const int take = std::min(
                {std::max(static_cast<int>(std::floor(share)), 1), counts[i], amount - spent});
            counts[i] -= take;
            spent += take;
            takes.emplace_back(i, take);
        }
        if (spent == before) return false;  // no progress: never loop on it
    }
    // A heap drawn on in several passes has several entries here, and so several ResourceSpent
    // signals. Listeners to these run between takes; ChangeResourcesEvent comes when all are
    // applied.
    for (const auto& [i, take] : takes) {
        food[i]->curCount -= take;
        ResourceSpent.Emit({food[i]->type, take, 0, reason});
    }
    ChangeResourcesEvent.Emit();
    return true;
}

bool HolesManager::IsHaveResource(ItemType kind, int amount) {
    const StorageRes* r = FindStorageRes(kind, "IsHaveResource");
    return r && r->curCount >= amount;
}

int HolesManager::GetResourceCount(ItemType kind) {
    const StorageRes* r = FindStorageRes(kind, "GetResourceCount");
    return r ? r->curCount : 0;
}

bool HolesManager::IsHaveResources(const std::vector<BuildResource>& resources) {
    int food = 0;
    for (const BuildResource& b : resources) {
        // Food entries are pooled, since any food heap or extra point can pay for them: entries of
        // 3 and 4 need a CurFood of 7.
        if (InMask(b.type, foodMask))
            food += b.amount;
        else if (!IsHaveResource(b.type, b.amount))
            return false;
    }
    return food <= CurFood();
}

void HolesManager::NotifyItemDeposited(Item* item) {
    if (ItemDeposited.Empty()) return;
    // The cast yields null for an item that is not food, which then reports as no storage return.
    const auto* food = dynamic_cast<const Food*>(item);
    ItemDeposited.Emit({item, food && food->IsFromStorage});
}

// Authored records that cannot work are logged with the object and kind; a negative maximum is
// read as 0 and a repeated kind keeps its first record.
void HolesManager::ValidateAuthoredRecords() {
    const std::string file = eng::SceneLoader::SourceFile(gameObject());
    const std::string owner = (file.empty() ? "" : file + ": ") + OwnerText();
    std::vector<StorageRes> kept;
    // Works on a copy of each record, so corrections reach the list only through kept.
    for (StorageRes r : storageResources) {
        const bool duplicate = HolesRecords::FindByKind(kept, r.type) != nullptr;
        if (static_cast<int>(r.type) == kNoneKind || duplicate) {
            eng::Log::Error(owner + ": storage record '" + KindName(r.type) +
                            (duplicate ? "' is repeated; the first is kept." : "' has no kind."));
            continue;
        }
        if (r.maxCount < 0) {
            eng::Log::Error(owner + ": storage record '" + KindName(r.type) +
                            "' has a negative maxCount " + std::to_string(r.maxCount) +
                            "; 0 is used.");
            r.maxCount = 0;
        }
        // Must follow the correction of a negative maximum, which would otherwise give std::clamp
        // a reversed range.
        r.curCount = std::clamp(r.curCount, 0, r.maxCount);
        kept.push_back(r);
    }
    storageResources = std::move(kept);
}

void HolesManager::Init() {
    repairableState.clear();
    for (ConstructionType nest :
         {ConstructionType::Forest_Bedroom_Nest, ConstructionType::House_Bedroom_Nest})
        repairableState.push_back({nest, 100.0f});
    ValidateAuthoredRecords();
    // Snapshots are taken after validation, so a later merge starts from corrected records without
    // repeats.
    initialStorageResources = storageResources;
    ValidateBuildings();
    initialBuildingsUpgradeState_ = buildingsUpgradeState;
    initialRepairableState_ = repairableState;
    // Set only once all three snapshots exist, because OnSaveLoaded reads it as permission to
    // merge.
    isInitialized_ = true;
    InitializeBuildingBonuses();
    RefreshAllBuildingBonuses();
    RegisterStateDump();
}

namespace {

// The authored records in authored order, each with the saved values of its kind where the save
// has it; saved kinds without an authored record follow (reported through `onSavedOnly`).
template <class R, class Keep, class SavedOnly>
std::vector<R> MergeByKind(const std::vector<R>& authored, const std::vector<R>& saved, Keep keep,
                           SavedOnly onSavedOnly) {
    std::vector<R> merged;
    for (const R& a : authored) {
        const R* s = HolesRecords::FindByKind(saved, a.type);
        merged.push_back(s ? keep(a, *s) : a);
    }
    for (const R& s : saved) {
        // Searching merged rather than authored also drops a saved kind that appears twice.
        // Authored A, B with saved C, B gives A as authored, B as saved, then C.
        if (!HolesRecords::FindByKind(merged, s.type)) {
            onSavedOnly(s);
            merged.push_back(s);
        }
    }
    return merged;
}

}  // namespace

void HolesManager::MergeSavedRecords() {
    storageResources = MergeByKind(
        initialStorageResources, storageResources,
        [](const StorageRes& a, StorageRes s) {
            // The count comes from the save but the maximum from the authored record, so changed
            // tuning applies to existing saves.
            s.maxCount = a.maxCount;
            return s;
        },
        [](const StorageRes& s) {
            eng::Log::Warning("[Save] Нет настроек ресурса '" + KindName(s.type) +
                              "'. Сохранённый maxCount оставлен без изменений.");
        });
    auto keepSaved = [](const auto&, const auto& s) { return s; };
    auto quiet = [](const auto&) {};
    buildingsUpgradeState =
        MergeByKind(initialBuildingsUpgradeState_, buildingsUpgradeState, keepSaved, quiet);
    repairableState = MergeByKind(initialRepairableState_, repairableState, keepSaved, quiet);
    // Runs last because the limits it checks against are those of the merged records: a saved
    // count of 50 under an authored maximum of 40 becomes 40.
    ClampSavedRecords();
}

// A saved count or level outside what its record can hold (an edited or damaged save) is brought
// into range, with an error naming the record.
void HolesManager::ClampSavedRecords() {
    auto clamp = [](int& value, int low, int high, const std::string& what) {
        // Raising the upper bound to the lower one keeps the range valid if a record's maximum is
        // below it.
        const int clamped = std::clamp(value, low, std::max(low, high));
        if (clamped == value) return;
        eng::Log::Error(std::string(kSavedValueOutOfRange) + what + ": " + std::to_string(value) +
                        kSavedValueRange + std::to_string(low) + ".." +
                        std::to_string(std::max(low, high)) + kSavedValueUsed +
                        std::to_string(clamped) + ".");
        value = clamped;
    };
    for (StorageRes& r : storageResources)
        clamp(r.curCount, 0, r.maxCount, "curCount of " + KindName(r.type));
    for (BuildingUpgradeState& b : buildingsUpgradeState) {
        // The merged record carries the saved maxUpgrade, so the authored limit is looked up
        // separately; the saved one serves only for a type with no authored record.
        const BuildingUpgradeState* authored =
            HolesRecords::FindByKind(initialBuildingsUpgradeState_, b.type);
        clamp(b.curUpgrade, -1, authored ? authored->maxUpgrade : b.maxUpgrade,
              "curUpgrade of " + KindName(b.type));
    }
}

void HolesManager::OnSaveLoaded(bool) {
    // Before the manager's start-up there are no authored records to merge with.
    if (isInitialized_) MergeSavedRecords();
    // Runs whether or not a merge took place, and after it, so the refresh follows the final
    // building levels.
    RefreshAllBuildingBonuses();
}
