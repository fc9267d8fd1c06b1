/*
 * Turns the player's trigger contacts into a spouse and makes or replaces children, writing the
 * results to the family manager. PlayerWifeKeeper remembers the candidate between trigger enter
 * and exit, and TryGetWife checks it before TakeWife changes the family and announces it.
 * PlayerChildKeeper holds no state: it asks the manager for the conditions, pays through the holes
 * manager and then reports the child. In both, the family is changed before the keeper's events
 * are emitted, so listeners read the new state.
 */
#include "game/family/player_family_keepers.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/foundation/input.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/world/holes_events.hpp"
#include "game/world/holes_manager.hpp"

namespace {
constexpr const char* kWifeLayer = "AI";
}

void PlayerWifeKeeper::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerWifeKeeper::Init() {
    wifeLayer_ = eng::Layers::NameToLayer(kWifeLayer);
}

IWifeBehaviour* PlayerWifeKeeper::CandidateOf(eng::Collider* other) const {
    // The layer is compared before the component lookup, so colliders on other layers are
    // dismissed cheaply.
    if (!other || !other->gameObject() || other->gameObject()->layer() != wifeLayer_)
        return nullptr;
    return other->gameObject()->GetComponent<PotentialSpouse>();
}

void PlayerWifeKeeper::OnTriggerEnter(eng::Collider* other) {
    // A trigger can arrive before the "Init" message; with the layer still at -1 the candidate
    // would not be recognised, so it is looked up here.
    if (wifeLayer_ < 0) Init();
    IWifeBehaviour* candidate = CandidateOf(other);
    if (!candidate) return;
    nearWife_ = candidate;
    nearWifeObj_ = other->gameObject();
    HaveNearWifeEvent.Emit();
}

void PlayerWifeKeeper::OnTriggerExit(eng::Collider* other) {
    if (!CandidateOf(other)) return;
    nearWife_ = nullptr;
    nearWifeObj_.Reset();
    HaveNearWifeEvent.Emit();
}

bool PlayerWifeKeeper::IsCanGetWife() const {
    FamilyManager* family = FamilyManager::Loaded();
    // The object reference is tested besides the pointer, because nearWife_ is cleared only on a
    // trigger exit or when a spouse is taken.
    return HaveNearWife() && nearWifeObj_.Get() && family && family->CanHaveWife();
}

bool PlayerWifeKeeper::TryGetWife() {
    if (!IsCanGetWife()) return false;
    TakeWife();
    return true;
}

// Needs neither a candidate in reach nor the manager's CanHaveWife conditions, only that there is
// no spouse yet.
bool PlayerWifeKeeper::TryGetWifeForCheat() {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family || family->haveWife) return false;
    TakeWife();
    return true;
}

// Callers must have checked that the family manager is loaded, as it is used here without a test.
void PlayerWifeKeeper::TakeWife() {
    FamilyManager* family = FamilyManager::Loaded();
    // The maximum must be read before haveWife is set, since the difference is what the spouse
    // adds. If it rises from 100 to 150, satiety grows by 50 and the shortage from before remains.
    const float before = family->MaxFamilySatiety();
    nearWife_ = nullptr;
    family->haveWife = true;
    family->ChangeFamilySatiety(family->MaxFamilySatiety() - before, 0);
    family->SetFamilyInHole(true);
    GetWifeEvent.Emit();
    HaveNearWifeEvent.Emit();
    Tolmek::Input::FireQuestEvent(QuestEventType::GetSpouse);
    Tolmek::Input::FireAchievementEvent(AchievementType::Marriage);
    nearWifeObj_.Reset();
    // Requested last, after the family's state has changed and the listeners have run.
    if (SaveManager::IsRegistered()) Managers::save()->RequestSaveMain(true);
}

bool PlayerChildKeeper::CanHaveChild() const {
    FamilyManager* family = FamilyManager::Loaded();
    return family && family->CanHaveChild();
}

bool PlayerChildKeeper::TryMakeChild() {
    FamilyManager* family = FamilyManager::Loaded();
    // The holes manager is required even when the child costs no food. A failed spend returns
    // before anything in the family has changed.
    if (!family || !family->CanHaveChild() || !HolesManager::IsRegistered()) return false;
    const int food = family->FoodForChild();
    if (food > 0 && !Managers::holes()->SpendFood(food, ResourceSpentReason::ChildCreation))
        return false;
    // The conditions were checked before the spend, which may have taken the food they ask for.
    family->AddChild();
    family->ChildBorn.Emit();
    NotifyChildMade();
    return true;
}

// The manager decides whether a replacement is possible; on refusal no event is sent. ChildBorn is
// not emitted here, unlike for a made child.
bool PlayerChildKeeper::TryReplaceChild() {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family || !family->ReplaceChild()) return false;
    NotifyChildMade();
    return true;
}

void PlayerChildKeeper::NotifyChildMade() {
    MakeChildEvent.Emit();
    Tolmek::Input::FireQuestEvent(QuestEventType::MakeChild);
    Tolmek::Input::FireAchievementEvent(AchievementType::Genes);
}
