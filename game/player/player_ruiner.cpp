/*
 * Tracks the ruinable objects that touch the player's trigger and runs the timed ruining of the
 * first one. Trigger callbacks feed `nearItems_`; `TryRuin` moves its front entry to
 * `curRuiningItem_` and starts a routine that counts physics steps. `isRuining_` links the two
 * sides: the routine runs while it is set, and `TryUndoRuin` clears it to stop the routine. The
 * reward is not given by the routine but by the callback handed to the item. `Init` must come
 * first, since triggers are ignored until the layer is known.
 */
#include "game/player/player_ruiner.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/player/ruinable_item.hpp"

namespace {
constexpr const char* kStateSection = "ruining";
// Steps of a fixed time add up with rounding: the duration ends on its last whole step.
constexpr float kCountTolerance = 1e-4f;

// The order of the tests decides the answer: an inactive object reads as despawned even if it is
// also ruined.
const char* RuinState(const RuinItem& item) {
    if (!item.gameObject()->activeInHierarchy()) return "despawned";
    if (item.isRuined()) return "ruined";
    return item.IsBeingRuined() ? "ruining" : "intact";
}
}  // namespace

void PlayerRuiner::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerRuiner::Init() {
    if (initialized_) return;
    initialized_ = true;
    animator_ = GetComponent<eng::Animator>();
    playerEater_ = GetComponent<PlayerEater>();
    playerDamageTaker_ = GetComponent<DamageTaker>();
    ruinItemLayer_ = eng::Layers::NameToLayer("RuinItem");
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
}

void PlayerRuiner::OnDestroy() {
    // The section is registered only by `Init`, so a component destroyed before that has nothing
    // to unregister.
    if (initialized_) StateDump::Unregister(kStateSection, this);
    nearItems_.clear();
    curRuiningItem_ = nullptr;
}

// The layer is read from the collider's own object, but the `RuinItem` is searched for upwards
// from there, so the collider may sit on a child of the item. The result is null before `Init` or
// when the layer does not exist.
RuinItem* PlayerRuiner::RuinItemOf(eng::Collider* other) const {
    if (!initialized_ || ruinItemLayer_ < 0 || !other || !other->gameObject()) return nullptr;
    if (other->gameObject()->layer() != ruinItemLayer_) return nullptr;
    return other->gameObject()->GetComponentInParent<RuinItem>(true);
}

void PlayerRuiner::OnTriggerEnter(eng::Collider* other) {
    if (RuinItem* item = RuinItemOf(other)) AddNearItem(item);
}

void PlayerRuiner::OnTriggerExit(eng::Collider* other) {
    if (RuinItem* item = RuinItemOf(other)) RemoveNearItem(item);
}

std::vector<RuinItem*> PlayerRuiner::NearItems() const {
    std::vector<RuinItem*> out;
    for (const auto& ref : nearItems_)
        if (ref) out.push_back(ref.Get());
    return out;
}

void PlayerRuiner::AddNearItem(RuinItem* item) {
    // A ruined object never enters the list. Entries whose object is gone are dropped next, and an
    // object already listed keeps its place without a new event, as when a second collider of it
    // enters.
    if (!item || item->isRuined()) return;
    std::erase_if(nearItems_, [](const eng::Ref<RuinItem>& r) { return !r; });
    if (std::any_of(nearItems_.begin(), nearItems_.end(),
                    [item](const eng::Ref<RuinItem>& r) { return r.Get() == item; }))
        return;
    nearItems_.emplace_back(item);
    NearRuinItemEvent.Emit();
}

void PlayerRuiner::RemoveNearItem(RuinItem* item) {
    const auto it = std::find_if(nearItems_.begin(), nearItems_.end(),
                                 [item](const eng::Ref<RuinItem>& r) { return r.Get() == item; });
    // A null `item` can match an entry whose object is gone, because that entry also yields null.
    // The null test stops such a match from being erased and announced.
    if (!item || it == nearItems_.end()) return;
    nearItems_.erase(it);
    NearRuinItemEvent.Emit();
}

RuinItem* PlayerRuiner::TakeFirst() {
    // Dead entries go first so that the front is a living object or the list is empty.
    std::erase_if(nearItems_, [](const eng::Ref<RuinItem>& r) { return !r; });
    if (nearItems_.empty()) return nullptr;
    RuinItem* item = nearItems_.front().Get();
    RemoveNearItem(item);
    NearRuinItemEvent.Emit();
    return item;
}

bool PlayerRuiner::TryRuin() {
    if (!CanRuin()) return false;
    RuinItem* item = TakeFirst();
    // `CanRuin` only looks at whether the list has entries, and these may all belong to destroyed
    // objects, so `TakeFirst` can still come back with null.
    if (!item) return false;
    curRuiningItem_ = item;
    StartRoutine(RuiningRoutine(item));
    return true;
}

eng::Task<void> PlayerRuiner::RuiningRoutine(RuinItem* item) {
    item->Ruining(ruinDuration, &PlayerRuiner::RuinSuccess);
    SetAnimatorRuining(true);
    isRuining_ = true;
    float count = 0.0f;
    // With a duration of 2 and a step of 0.02, a hundred steps may add up to 1.99999. That is
    // already past 1.9999, so no extra step is waited for.
    while (count < ruinDuration - kCountTolerance && isRuining_) {
        co_await eng::WaitForFixedUpdate();
        // The flag is read again because an undo may have cleared it during the wait.
        if (isRuining_) count += eng::Time::fixedDeltaTime();
    }
    SetAnimatorRuining(false);
    isRuining_ = false;
}

// Being static, it knows only the item. The experience goes to the registered player manager's
// record, with no level callback.
void PlayerRuiner::RuinSuccess(RuinItem& item) {
    PlayerProgressionProcessor::ApplyExpGain(item.ExpPerRuin(), {}, ExperienceSource::General);
    Tolmek::Input::FireQuestEvent(QuestEventType::Ruining);
}

bool PlayerRuiner::TryUndoRuin() {
    RuinItem* item = curRuiningItem_.Get();
    if (!isRuining_ || !item) return false;
    // The flag is cleared before `AddNearItem` emits its event, so listeners already see the
    // player as free to ruin again. The routine notices the cleared flag when it resumes and then
    // turns the animation off.
    isRuining_ = false;
    AddNearItem(item);
    item->UndoRuining();
    curRuiningItem_ = nullptr;
    return true;
}

RuinItem* PlayerRuiner::TryGetRuinItem() {
    return TakeFirst();
}

void PlayerRuiner::SetAnimatorRuining(bool value) {
    // The animation is optional: with no animator, or one lacking the parameter, ruining proceeds
    // without it.
    if (animator_ && animator_->isInitialized() && animator_->HasParameter(kRuiningParameter))
        animator_->SetBool(kRuiningParameter, value);
}

eng::Json PlayerRuiner::StateSection() const {
    RuinItem* cur = curRuiningItem_.Get();
    eng::Json near = eng::Json::array();
    for (RuinItem* item : NearItems())
        near.push_back(item->GetName());
    eng::Json objects = eng::Json::array();
    for (RuinItem* item : eng::FindObjectsOfType<RuinItem>(true))
        objects.push_back({{"name", item->GetName()},
                           {"type", static_cast<int>(item->Type())},
                           {"state", RuinState(*item)}});
    return eng::Json{{"ruining", isRuining_},
                     {"current", cur ? eng::Json(cur->GetName()) : eng::Json()},
                     {"nearItems", near},
                     {"objects", objects}};
}
