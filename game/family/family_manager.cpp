/*
 * Keeps the family's shared satiety within its maximum, tells listeners about changes, and repairs
 * loaded records. The maximum comes from the player's own and the shares of spouse and children,
 * so it moves with them and the stored value is clamped again on use. After loading, records are
 * repaired before satiety is set up, because the maximum reads each child's stage. Satiety also
 * sets the family's damage factor. Passive growth runs from the frame update.
 */
#include "game/family/family_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/time/time.hpp"
#include "game/family/child_progression_processor.hpp"
#include "game/family/family_state_dump.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/world/holes_events.hpp"
#include "game/world/holes_manager.hpp"

FamilyManager::FamilyManager()
    : SaveableModule(Tolmek::SaveSystem::Modules::FamilyManagerSaveSchema()) {}

void FamilyManager::Start() {
    RegisterFamilyStateDump(*this);
}

void FamilyManager::OnDestroy() {
    // Pairs with Start, which registered this object by reference, so the entry must go before the
    // object does.
    UnregisterFamilyStateDump(*this);
    ManagerSingleton<FamilyManager>::OnDestroy();
}

void FamilyManager::Update() {
    ApplyPassiveGrowth(eng::Time::deltaTime());
}

bool FamilyManager::CanHaveWife() const {
    if (haveWife || !PlayerManager::IsRegistered()) return false;
    return Managers::player()->levelingData.curLevel >= levelForWife;
}

// With the default mask 15, location 1 shares a bit with it and is Forest, while 16 shares none
// and is House.
LocationType FamilyManager::SideOf(LocationType location) const {
    return (static_cast<int>(location) & forestMask) != 0 ? LocationType::Forest
                                                          : LocationType::House;
}

bool FamilyManager::IsFamilyInHole() const {
    if (!PlayerManager::IsRegistered()) return false;
    const bool playerForest = (static_cast<int>(Managers::player()->CurLocation()) & forestMask);
    const bool familyForest = (static_cast<int>(familyLocation) & forestMask);
    return playerForest == familyForest;
}

// False puts the family on the side opposite the player. With no player registered the player's
// side is taken as Forest, so false gives House.
void FamilyManager::SetFamilyInHole(bool value) {
    const LocationType player =
        PlayerManager::IsRegistered() ? Managers::player()->CurLocation() : LocationType::Forest;
    const LocationType side = SideOf(player);
    if (value)
        familyLocation = side;
    else
        familyLocation = side == LocationType::Forest ? LocationType::House : LocationType::Forest;
}

// Family satiety.

float FamilyManager::MaxFamilySatiety() const {
    if ((!haveWife && children.empty()) || !PlayerManager::IsRegistered()) return 0;
    const float playerMax = Managers::player()->MaxSatiety();
    // With a player maximum of 100, a wife's share of 50 and one child's share of 25, the family
    // maximum is 75.
    float max = haveWife ? playerMax * wifeMaxSatietyPerc / 100.0f : 0.0f;
    for (const ChildLevelingData& child : children)
        max += playerMax * GetChildStage(&child).maxSatietyPerc / 100.0f;
    return max;
}

float FamilyManager::CurFamilySatietyPerc() const {
    const float max = MaxFamilySatiety();
    return max > 0 ? CurFamilySatiety() / max * 100.0f : 0.0f;
}

// The factor falls in steps with the limits in the lower step: 60 percent gives 1, 50 gives 0.75,
// 25 gives 0.5 and an empty family 0.
float FamilyManager::FamilyAttackDamageMultiplier() const {
    if (IsFamilySatietyEmpty()) return 0;
    const float perc = CurFamilySatietyPerc();
    if (perc <= 25) return 0.5f;
    if (perc <= 50) return 0.75f;
    return 1;
}

void FamilyManager::TryInitializeFamilySatiety() {
    // A negative value means satiety was not set up yet: a family starts full, and an empty
    // household at 0. Later calls only clamp.
    if (curFamilySatiety < 0) {
        curFamilySatiety = (haveWife || !children.empty()) ? MaxFamilySatiety() : 0.0f;
        NotifyFamilySatietyChanged();
        return;
    }
    if (ClampCurFamilySatiety()) NotifyFamilySatietyChanged();
}

// The running value is kept in double beside the saved float, so that many small changes (the
// drain, every frame) add up without the float's rounding at each step.
void FamilyManager::ChangeFamilySatiety(float amount, float notifyThreshold) {
    TryInitializeFamilySatiety();
    const float max = MaxFamilySatiety();
    const float old = std::max(curFamilySatiety, 0.0f);
    // A mismatch means the saved float was changed elsewhere, by a load or a clamp, so the exact
    // value restarts from it. Otherwise the exact value keeps the fraction the float cannot hold.
    if (static_cast<float>(exactSatiety_) != old) exactSatiety_ = old;
    exactSatiety_ = std::clamp(exactSatiety_ + static_cast<double>(amount), 0.0,
                               static_cast<double>(std::max(max, 0.0f)));
    const float value = static_cast<float>(exactSatiety_);
    curFamilySatiety = value;
    // Too small a change raises no event, yet the exact value has kept it, so such changes still
    // add up.
    if (eng::mathf::Approximately(value, old)) return;
    // A threshold of 0 or less reports each change. Otherwise it is measured in percentage points
    // since the last report: with threshold 1 and 50 last reported, 49.4 stays silent and 49 is
    // raised. Reaching empty or full is reported whatever the threshold.
    const bool notify =
        notifyThreshold <= 0 || eng::mathf::Approximately(value, 0.0f) ||
        eng::mathf::Approximately(value, max) || !isFamilySatietyNotifyInitialized_ ||
        std::fabs(CurFamilySatietyPerc() - lastNotifiedCurFamilySatietyPerc_) >= notifyThreshold;
    if (notify) NotifyFamilySatietyChanged();
}

void FamilyManager::NotifyFamilySatietyChanged() {
    // Stored before the event, so a listener that changes satiety again is measured against the
    // new percentage.
    lastNotifiedCurFamilySatietyPerc_ = CurFamilySatietyPerc();
    isFamilySatietyNotifyInitialized_ = true;
    FamilySatietyChanged.Emit();
}

// Without any share authored (the maximum is 0) the saved value is kept as it is, so a save read
// before the tuning is in place loses nothing.
bool FamilyManager::ClampCurFamilySatiety() {
    const float old = curFamilySatiety;
    const float max = MaxFamilySatiety();
    curFamilySatiety = std::max(curFamilySatiety, 0.0f);
    if (max > 0) curFamilySatiety = std::min(curFamilySatiety, max);
    return old != curFamilySatiety;
}

// Loading.

void FamilyManager::OnSaveLoaded(bool) {
    // Must come first: the maximum used by the next call looks up each child's stage row. The load
    // result is ignored, so a failed load goes through the same steps.
    SanitizeLoadedRecords();
    TryInitializeFamilySatiety();
    ChildLevelingData* growing = GetGrowingChild();
    lastNotifiedChild_ = IndexOf(growing);
    lastNotifiedChildExpPerc_ = growing ? growing->xpPerc : 0.0f;
}

namespace {

bool IsNeedMember(ChildNeed need) {
    const auto v = static_cast<uint32_t>(need);
    // A value with one bit set has nothing in common with itself minus one: 4 & 3 is 0, but 6 & 5
    // is 4, so a mix of needs is refused. A negative value turns into a large unsigned one and
    // fails the range test.
    return v == 0 || (v <= static_cast<uint32_t>(ChildNeed::KILL_HORNET) && (v & (v - 1)) == 0);
}

}  // namespace

// Saved records the rules cannot use are brought back into their ranges, each with a warning.
void FamilyManager::SanitizeLoadedRecords() {
    const int location = static_cast<int>(familyLocation);
    if (location != kForestLocation && location != kHouseLocation) {
        // Any other value is reduced to a side by the mask: with mask 15, 4 becomes Forest and 32
        // becomes House.
        familyLocation = (location & forestMask) ? LocationType::Forest : LocationType::House;
        eng::Log::Warning("FamilyManager: familyLocation " + std::to_string(location) +
                          " is neither Forest nor House; " +
                          std::to_string(static_cast<int>(familyLocation)) + " is used.");
    }
    const int lastStage = std::max(ChildStagesCount() - 1, 0);
    for (size_t i = 0; i < children.size(); ++i) {
        ChildLevelingData& c = children[i];
        const std::string who = "FamilyManager: child " + std::to_string(i) + ": ";
        // Children use stages from 1 up, so three rows allow 1 to 2. The inner maximum keeps the
        // upper bound at 1 when the table has a single row, as clamp needs bounds in order.
        if (c.curStage < 1 || c.curStage > std::max(lastStage, 1)) {
            eng::Log::Warning(who + "curStage " + std::to_string(c.curStage) +
                              " lies outside the stage table; it is clamped.");
            c.curStage = std::clamp(c.curStage, 1, std::max(lastStage, 1));
        }
        // Written as a negated range so that NaN, which fails every comparison, is caught too. It
        // becomes 0, since clamp would let it through.
        if (!(c.xpPerc >= 0 && c.xpPerc <= MaxChildXpPerc)) {
            eng::Log::Warning(who + "xpPerc lies outside 0 to 100; it is clamped.");
            c.xpPerc = std::isnan(c.xpPerc) ? 0.0f : std::clamp(c.xpPerc, 0.0f, MaxChildXpPerc);
        }
        if (!IsNeedMember(c.curNeed)) {
            eng::Log::Warning(who + "curNeed " + std::to_string(static_cast<int>(c.curNeed)) +
                              " is not one need; None is used.");
            c.curNeed = ChildNeed::None;
        }
    }
}

int FamilyManager::IndexOf(const ChildLevelingData* child) const {
    // Compares addresses, so only a pointer into the current list is found; null or a copy gives
    // -1.
    for (size_t i = 0; i < children.size(); ++i)
        if (&children[i] == child) return static_cast<int>(i);
    return -1;
}

void FamilyManager::RequestSave(bool toCloud) {
    if (SaveManager::IsRegistered()) Managers::save()->RequestSaveMain(toCloud);
}
