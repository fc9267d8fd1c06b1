/*
 * Runs the player's hunger and tracks the food, heaps and water within reach. Satiety lives in the
 * player manager as a share of the maximum, so the methods convert to units on reading and back on
 * writing. Trigger callbacks, item events and spawn changes feed the reach lists, and the queries
 * filter those lists again when asked, since an entry can stop being usable while listed. Update()
 * and the trigger callbacks do nothing until the "Init" message has been handled.
 */
#include "game/player/player_eater.hpp"

#include <algorithm>
#include <limits>

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/storage_access.hpp"
#include "game/items/water.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_progression_processor.hpp"

namespace {
constexpr const char* kStateSection = "eater";

bool IsBadMushroom(const Food* food) {
    return food && food->Type() == ItemType::MushroomBad;
}
}  // namespace

void PlayerEater::OnMessage(const std::string& message) {
    if (message == "Init") Init();
}

void PlayerEater::Init() {
    // A second "Init" would connect every handler twice.
    if (initialized_) return;
    initialized_ = true;
    picker_ = GetComponent<PlayerPicker>();
    damageTaker_ = GetComponent<DamageTaker>();
    nearFood_.clear();
    InitItemUser(this, connections);
    // An item that becomes held leaves the reach list, whoever holds it; the cast gives null for
    // anything but food, which RemoveFood() ignores.
    connections += ItemHoldRegistry::HoldStateChanged().Connect([this](Item* item) {
        if (ItemHoldRegistry::IsHeld(item)) RemoveFood(dynamic_cast<Food*>(item));
    });
    // A despawned food may never send a trigger exit, so it is taken off the list here.
    connections +=
        Item::SpawnStateChanged().Connect([this](Item*, const Item::SpawnStateChangedArgs& a) {
            if (!a.IsSpawned) RemoveFood(dynamic_cast<Food*>(a.item));
        });
    itemsMask_ = eng::Layers::GetMask(ItemsMask);
    waterLayer_ = eng::Layers::NameToLayer("Water");
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
}

void PlayerEater::OnDestroy() {
    // The handlers capture this object, so they are disconnected before the lists are emptied.
    connections.Clear();
    if (initialized_) StateDump::Unregister(kStateSection, this);
    nearFood_.clear();
    nearHeaps_.clear();
}

IItemHolder* PlayerEater::Holder() const {
    return picker_ ? picker_->Holder() : nullptr;
}

PlayerManager* PlayerEater::Manager() const {
    return PlayerContext::Manager();
}

bool PlayerEater::IsPlayerDead() const {
    return damageTaker_ ? damageTaker_->IsDead() : PlayerContext::IsDead();
}

float PlayerEater::MaxHealth() const {
    if (damageTaker_) return damageTaker_->MaxHealth();
    PlayerManager* pm = Manager();
    return pm ? pm->CurMaxHealth() : 0.0f;
}

// Without a damage taker on the player the manager's health share is the player's health.
void PlayerEater::TakeHealthDamage(float amount) {
    if (damageTaker_) {
        damageTaker_->TakeDamage(this, amount, false);
        return;
    }
    PlayerManager* pm = Manager();
    const float max = MaxHealth();
    if (!pm || max <= 0.0f) return;
    // Damage is converted to a share: 10 points of a 200 maximum lower it by 0.05.
    pm->curHealthPercent = std::clamp(pm->curHealthPercent - amount / max, 0.0f, 1.0f);
}

void PlayerEater::RestoreHealth(float amount) {
    PlayerManager* pm = Manager();
    // The restoration multiplier is applied here, so the damage taker gets the plain
    // RestoreHealth() call; its modifier variant would apply the multiplier a second time.
    const float scaled = amount * (pm ? pm->HealthRestorationMultiplier() : 1.0f);
    if (damageTaker_) {
        damageTaker_->RestoreHealth(scaled);
        return;
    }
    const float max = MaxHealth();
    if (!pm || max <= 0.0f) return;
    pm->curHealthPercent = std::clamp(pm->curHealthPercent + scaled / max, 0.0f, 1.0f);
}

// --- Satiety ---

float PlayerEater::MaxSatiety() const {
    PlayerManager* pm = Manager();
    return pm ? pm->MaxSatiety() : 0.0f;
}

float PlayerEater::CurSatiety() const {
    PlayerManager* pm = Manager();
    return pm ? pm->curSatietyPercent * pm->MaxSatiety() : 0.0f;
}

void PlayerEater::SetCurSatiety(float units) {
    PlayerManager* pm = Manager();
    // A maximum of 0 leaves the stored share untouched instead of dividing by zero.
    if (pm && pm->MaxSatiety() > 0.0f) pm->curSatietyPercent = units / pm->MaxSatiety();
}

float PlayerEater::SatietyDecValue() const {
    PlayerManager* pm = Manager();
    if (!pm) return 0.0f;
    // Thirst multiplies the step: -2 with a thirst factor of 1.5 becomes -3, before the decay
    // multiplier.
    const float thirst = pm->IsThirsty() ? pm->ThirstSatietyDecMult() : 1.0f;
    return pm->SatietyDecValue() * thirst * pm->SatietyDecayMultiplier();
}

void PlayerEater::ChangeSatiety(float amount) {
    // Clamping to the range from 0 to the maximum makes an empty stomach exactly 0, which the
    // comparison in UpdateSatiety() relies on.
    SetCurSatiety(std::clamp(CurSatiety() + amount, 0.0f, MaxSatiety()));
    satietyChangeEvent.Emit();
    Tolmek::Input::FireQuestEvent(QuestEventType::SatisfyHunger);
}

void PlayerEater::UpdateSatiety(float dt) {
    PlayerManager* pm = Manager();
    if (!pm) return;
    // The step is taken on the first frame that finds the interval already reached; the time
    // beyond it is dropped, not carried into the next interval.
    if (satietyDecCooldown_ < pm->SatietyDecInterval()) {
        satietyDecCooldown_ += dt;
        return;
    }
    satietyDecCooldown_ = 0;
    // The timer has been reset by now, so a dead player loses nothing and does not build up steps
    // to be paid after respawning.
    if (IsPlayerDead()) return;
    // ChangeSatiety() adds its argument, so satiety falls only when this value is negative.
    ChangeSatiety(SatietyDecValue());
    // Hunger damage comes on the satiety step, not each frame, as a percentage of maximum health:
    // 5 with a maximum of 200 takes 10.
    if (CurSatiety() == 0.0f) TakeHealthDamage(pm->HpDecPerc() * 0.01f * MaxHealth());
}

void PlayerEater::Update() {
    if (!initialized_) return;
    const float dt = eng::Time::deltaTime();
    if (eatRunning_) UpdateEating(dt);
    UpdateSatiety(dt);
    if (!IsPlayerDead() && !isDrinking_) UpdateHydration(dt);
}

void PlayerEater::OnRespawn() {
    const float half = MaxSatiety() * 0.5f;
    // Tops satiety up to half and never lowers it: with a maximum of 100, 20 becomes 50 while 70
    // stays.
    if (CurSatiety() < half) ChangeSatiety(half - CurSatiety());
}

// --- Reach ---

bool PlayerEater::IsAvailable(const Food* food) const {
    return food && food->IsUsable() && !ItemHoldRegistry::IsHeld(food) && !food->IsPicked &&
           food->col && food->col->enabled();
}

void PlayerEater::OnTriggerEnter(eng::Collider* other) {
    eng::GameObject* go = other ? other->gameObject() : nullptr;
    if (!initialized_ || !go) return;
    const int layer = go->layer();
    // The range check comes before the shift because shifting by a negative count or by 32 or more
    // is undefined; layer 6, for example, tests bit value 64.
    if (layer >= 0 && layer < 32 && (itemsMask_ & (1 << layer))) {
        OfferFood(go->GetComponent<Food>());
    } else if (layer == waterLayer_) {
        if (IsWaterCollider(other)) {
            // The water entered last replaces an earlier one.
            nearWater_ = go->GetComponent<Water>();
            NearWaterEvent.Emit();
        }
    } else if (IFoodHeap* heap = go->GetComponent<IFoodHeap>(); heap && heap->IsFoodHeap()) {
        AddHeap(heap);
    }
}

void PlayerEater::OnTriggerStay(eng::Collider* other) {
    eng::GameObject* go = other ? other->gameObject() : nullptr;
    if (!initialized_ || !go) return;
    const int layer = go->layer();
    // Food that was refused on entry, for example because it was held or its collider was off,
    // gets another chance while it stays inside. OfferFood() ignores duplicates, so repeated calls
    // raise no event.
    if (layer >= 0 && layer < 32 && (itemsMask_ & (1 << layer)))
        OfferFood(go->GetComponent<Food>());
}

void PlayerEater::OnTriggerExit(eng::Collider* other) {
    eng::GameObject* go = other ? other->gameObject() : nullptr;
    if (!initialized_ || !go) return;
    const int layer = go->layer();
    if (layer >= 0 && layer < 32 && (itemsMask_ & (1 << layer))) {
        RemoveFood(go->GetComponent<Food>());
    } else if (layer == waterLayer_) {
        // Leaving one water does not clear another: after entering A and then B, leaving A keeps
        // B.
        if (nearWater_ && go->GetComponent<Water>() == nearWater_.Get()) {
            nearWater_ = nullptr;
            NearWaterEvent.Emit();
        }
    } else if (IFoodHeap* heap = go->GetComponent<IFoodHeap>()) {
        // Unlike on entry, IsFoodHeap() is not asked, so a listed heap is removed whatever it
        // answers now; an unlisted one is ignored.
        RemoveHeap(heap);
    }
}

void PlayerEater::OfferFood(Food* food) {
    if (!IsAvailable(food)) return;
    for (auto& f : nearFood_)
        if (f.Get() == food) return;
    nearFood_.emplace_back(food);
    RefreshHaveNearFood();
    NearFoodUpdateEvent.Emit();
}

void PlayerEater::RemoveFood(Food* food) {
    // Availability is not checked here, because a food is often removed precisely when it has
    // stopped being available.
    if (!food) return;
    auto it = std::find_if(nearFood_.begin(), nearFood_.end(),
                           [food](const eng::Ref<Food>& r) { return r.Get() == food; });
    if (it == nearFood_.end()) return;
    nearFood_.erase(it);
    RefreshHaveNearFood();
    NearFoodUpdateEvent.Emit();
}

void PlayerEater::RefreshHaveNearFood() {
    haveNearFood_ = std::any_of(nearFood_.begin(), nearFood_.end(),
                                [this](const eng::Ref<Food>& f) { return IsAvailable(f.Get()); });
}

void PlayerEater::AddHeap(IFoodHeap* heap) {
    for (auto& e : nearHeaps_)
        if (e.heap == heap) return;
    HeapEntry entry;
    entry.heap = heap;
    // The cast yields null for a heap that is not a component, and ChooseHeapToEat() skips entries
    // without an owner.
    entry.owner = dynamic_cast<eng::Component*>(heap);
    // A change in the heap's stock alters what can be eaten without any trigger firing, so it is
    // passed on as a food update.
    entry.countChanged = heap->ChangeHeapCountEvent.Connect([this] { NearFoodUpdateEvent.Emit(); });
    nearHeaps_.push_back(std::move(entry));
    NearFoodUpdateEvent.Emit();
}

void PlayerEater::RemoveHeap(IFoodHeap* heap) {
    auto it = std::find_if(nearHeaps_.begin(), nearHeaps_.end(),
                           [heap](const HeapEntry& e) { return e.heap == heap; });
    if (it == nearHeaps_.end()) return;
    nearHeaps_.erase(it);
    NearFoodUpdateEvent.Emit();
}

// --- Queries ---

Food* PlayerEater::PickedFood() const {
    return pickedFood_.Get();
}

Food* PlayerEater::CurEatingFood() const {
    return curEatingFood_.Get();
}

Food* PlayerEater::GetNearestWorldFood() const {
    const eng::Vec3 from = transform()->position();
    Food* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (const auto& ref : nearFood_) {
        Food* f = ref.Get();
        // Only food eaten where it lies qualifies: pickable food is skipped, and bad mushrooms
        // have their own query.
        if (!IsAvailable(f) || f->IsPickable() || IsBadMushroom(f)) continue;
        const float d = (f->transform()->position() - from).Length();
        // The strict comparison keeps the food listed first when two are equally far.
        if (d < bestDist) {
            bestDist = d;
            best = f;
        }
    }
    return best;
}

bool PlayerEater::CanEatWorldFood() const {
    return !isFoodPicked_ && !pickedFood_ && !isEating_ && GetNearestWorldFood();
}

IFoodHeap* PlayerEater::ChooseHeapToEat(const std::function<bool(ItemType)>& filter) const {
    const eng::Vec3 from = transform()->position();
    IFoodHeap* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (const HeapEntry& e : nearHeaps_) {
        // The owner is tested before the heap is called. An empty filter accepts every type.
        if (!e.owner || !e.heap->CanGetFood() || (filter && !filter(e.heap->HeapType()))) continue;
        const float d = (e.heap->HeapTransform()->position() - from).Length();
        if (d < bestDist) {
            bestDist = d;
            best = e.heap;
        }
    }
    return best;
}

Food* PlayerEater::TryGetFoodFromHeap(const std::function<bool(ItemType)>& filter,
                                      IFoodHeap*& heap) {
    // The chosen heap is handed back through the parameter, null when none qualifies.
    heap = ChooseHeapToEat(filter);
    return heap ? heap->TryGetFood() : nullptr;
}

bool PlayerEater::CanEatFromHeap() const {
    return !isFoodPicked_ && ChooseHeapToEat();
}

// Returns the first match in the order the foods were listed, not the nearest.
Food* PlayerEater::GetBadMushroomToEat() const {
    for (const auto& ref : nearFood_)
        if (IsAvailable(ref.Get()) && IsBadMushroom(ref.Get()) && !ref->IsPickable())
            return ref.Get();
    return nullptr;
}

bool PlayerEater::CanEatBadMushroom() const {
    return !isFoodPicked_ && !pickedFood_ && GetBadMushroomToEat();
}

bool PlayerEater::HaveNotPoisonFood() const {
    return std::any_of(nearFood_.begin(), nearFood_.end(), [this](const eng::Ref<Food>& f) {
        // Pickable food counts here too, unlike in GetNearestWorldFood(), so this can be true
        // while that finds nothing.
        return IsAvailable(f.Get()) && !IsBadMushroom(f.Get());
    });
}

std::vector<Food*> PlayerEater::AvailableNotPoisonFoods() const {
    std::vector<Food*> out;
    for (const eng::Ref<Food>& f : nearFood_)
        if (IsAvailable(f.Get()) && !IsBadMushroom(f.Get())) out.push_back(f.Get());
    return out;
}

void PlayerEater::OnItemEvent(ItemEventType type, Item* item) {
    // Null for an item that is not food; the food fields then stay as they are and only
    // pickedItem_ follows the event.
    auto* food = dynamic_cast<Food*>(item);
    if (type == ItemEventType::PICK) {
        if (food) {
            pickedFood_ = food;
            isFoodPicked_ = true;
            RemoveFood(food);
            // Raised explicitly because RemoveFood() stays silent when the food was not on the
            // list, for example when the hold change has already removed it.
            NearFoodUpdateEvent.Emit();
        }
        pickedItem_ = item;
    } else if (type == ItemEventType::DROP) {
        if (food) {
            pickedFood_ = nullptr;
            isFoodPicked_ = false;
            // The dropped food is offered at once, without waiting for a trigger; if it is not
            // available yet, OnTriggerStay() can add it later.
            OfferFood(food);
            NearFoodUpdateEvent.Emit();
        }
        pickedItem_ = nullptr;
    } else if (InItemMask(type, itemLostMask)) {
        if (food) {
            pickedFood_ = nullptr;
            isFoodPicked_ = false;
            NearFoodUpdateEvent.Emit();
        }
        pickedItem_ = nullptr;
    }
    // Raised for every item event, whatever its type, so listeners of the water state also hear of
    // changes to what is carried.
    NearWaterEvent.Emit();
}
