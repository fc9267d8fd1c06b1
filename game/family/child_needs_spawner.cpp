/*
 * Runs the timer that decides when a growing child gets, loses or changes its need. The need
 * itself lives in the family manager's record and is reached by child id, so this component holds
 * only the id, the timer and the random source. Bind has to come first to choose the child;
 * Initialize then listens for met needs and tries for a first one, and Update carries on from
 * there. One timer serves both as the interval between needs and as the pause after a met one.
 */
#include "game/family/child_needs_spawner.hpp"

#include "engine/time/time.hpp"
#include "game/family/family_manager.hpp"
#include "game/player/player_manager.hpp"

namespace {

// Looked up afresh on each use, because adding or erasing a child can move the records. The result
// is null without a loaded family or for an unknown id, including the initial -1.
FamilyManager::ChildLevelingData* Record(int id) {
    FamilyManager* family = FamilyManager::Loaded();
    return family ? family->FindChildById(id) : nullptr;
}

float Interval() {
    FamilyManager* family = FamilyManager::Loaded();
    return family ? family->ChildNeedChangeInterval() : 420.0f;
}

}  // namespace

void ChildNeedsSpawner::Bind(int childId) {
    // Binding the same child again must not restart its running timer.
    if (childId == childId_) return;
    childId_ = childId;
    // A record that already holds a need keeps it for a whole interval; one without a need gets
    // one at once.
    const auto* record = Record(childId);
    const bool hasNeed = record && record->curNeed != ChildNeed::None;
    changeTimer_ = Tolmek::Timer(hasNeed ? Interval() : 0.0f, hasNeed ? Interval() : 0.0f);
}

void ChildNeedsSpawner::Initialize() {
    if (isInitialized_) return;
    isInitialized_ = true;
    if (FamilyManager* family = FamilyManager::Loaded())
        satisfied_ = family->ChildNeedSatisfied.Connect(
            [this](const FamilyManager::ChildNeedSatisfiedEventArgs& args) {
                // The signal is raised for whichever child was satisfied, so others are filtered
                // out by comparing records.
                if (args.Child != Record(childId_)) return;
                FamilyManager* f = FamilyManager::Loaded();
                const float cooldown = f ? f->ChildNeedSatisfactionCooldown() : 80.0f;
                // The manager has already cleared the need, so the child stays without one until
                // this pause runs out. The timer is set before the event, so listeners read the
                // new time left.
                changeTimer_ = Tolmek::Timer(cooldown, cooldown);
                ChangeChildNeedEvent.Emit();
            });
    EnsureNeed(false);
}

void ChildNeedsSpawner::OnDestroy() {
    // The connected lambda captures `this`, so it must not outlive the component.
    satisfied_.Disconnect();
}

ChildNeed ChildNeedsSpawner::CurNeed() const {
    const auto* record = Record(childId_);
    return record ? record->curNeed : ChildNeed::None;
}

int ChildNeedsSpawner::ChildStageLvl() const {
    const auto* record = Record(childId_);
    return record ? record->curStage : 0;
}

bool ChildNeedsSpawner::IsGrowing() const {
    return ChildStageLvl() == 1;
}

void ChildNeedsSpawner::SetNeed(ChildNeed need) {
    if (auto* record = Record(childId_)) record->curNeed = need;
}

ChildNeed ChildNeedsSpawner::AvailableNeedMask() const {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family) return ChildNeed::None;
    // Without a registered player the child is offered the house needs.
    const bool forest = PlayerManager::IsRegistered() && Managers::player()->IsPlayerInForest();
    return family->GetChildNeedMask(forest);
}

// Fills an empty need but does not replace an existing one. The result is true only when some need
// was on offer.
bool ChildNeedsSpawner::EnsureNeed(bool ignoreCooldown) {
    if (!IsGrowing() || CurNeed() != ChildNeed::None) return false;
    if (!ignoreCooldown && !changeTimer_.Expired()) return false;
    return ChangeNeed(ChildNeed::None);
}

void ChildNeedsSpawner::Update() {
    if (!IsGrowing()) return;
    changeTimer_.Tick(eng::Time::deltaTime());
    if (changeTimer_.Expired()) ChangeNeed(ChildNeed::None);
}

bool ChildNeedsSpawner::ChangeNeed(ChildNeed excluded) {
    if (!IsGrowing()) return false;
    // Excluded bits are taken out of the offer: 7 without 2 leaves 5, that is needs 1 and 4.
    const int mask = static_cast<int>(AvailableNeedMask()) & ~static_cast<int>(excluded);
    if (mask == 0) {
        if (CurNeed() != ChildNeed::None) {
            SetNeed(ChildNeed::None);
            ChangeChildNeedEvent.Emit();
        }
    } else {
        const ChildNeed need = ChooseNeed(mask);
        if (need != ChildNeed::None) SetNeed(need);
        ChangeChildNeedEvent.Emit();
    }
    // Restarted even when nothing was on offer, so Update tries again after a full interval and
    // not on every frame.
    changeTimer_ = Tolmek::Timer(Interval(), Interval());
    return mask != 0;
}

// Uniform among the mask's members, drawn again while it repeats the current need.
ChildNeed ChildNeedsSpawner::ChooseNeed(int mask) {
    std::vector<ChildNeed> candidates;
    // Walks the bits upwards and stops at `KILL_HORNET`, so a need with a higher value would not
    // be drawn.
    for (int bit = 1; bit <= static_cast<int>(ChildNeed::KILL_HORNET); bit <<= 1)
        if (mask & bit) candidates.push_back(static_cast<ChildNeed>(bit));
    if (candidates.empty()) return ChildNeed::None;
    ChildNeed need;
    // The size test ends the loop when the only candidate is the current need, which would
    // otherwise repeat for ever.
    do {
        need =
            candidates[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
    } while (need == CurNeed() && candidates.size() > 1);
    return need;
}

// For use when the offer may have changed. A need still on offer stays with its timer, one no
// longer on offer is redrawn at once, and a missing one still waits for the timer.
void ChildNeedsSpawner::RefreshNeedIfInvalid() {
    if (!IsGrowing()) return;
    const int mask = static_cast<int>(AvailableNeedMask());
    if (mask != 0) {
        const ChildNeed cur = CurNeed();
        if (cur == ChildNeed::None)
            EnsureNeed(false);
        else if ((static_cast<int>(cur) & mask) == 0)
            ChangeNeed(ChildNeed::None);
        return;
    }
    if (CurNeed() != ChildNeed::None) {
        SetNeed(ChildNeed::None);
        ChangeChildNeedEvent.Emit();
    }
    changeTimer_ = Tolmek::Timer(Interval(), Interval());
}
