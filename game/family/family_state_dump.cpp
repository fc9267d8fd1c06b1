/*
 * Builds a JSON snapshot of the family each time the registered callback runs. `Section` writes
 * the saved records and the values computed from them, then finds the current player and adds what
 * hangs on it: the followers, their escort cells and the picked items. Without a player or its
 * family controller those lists are empty arrays, so their keys are present either way.
 */
#include "game/family/family_state_dump.hpp"

#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/item.hpp"
#include "game/save/json/modules/saved_kinds.hpp"

namespace {

// Registering and unregistering must use the same key, so both take it from here.
constexpr const char* kSection = "family";

// Uses the names of the save format, so a need reads the same here as in a save. A value missing
// from that table is written as its number in text form.
std::string NeedName(ChildNeed need) {
    for (const auto& [member, name] : Tolmek::SaveSystem::Json::SaveEnumNames<ChildNeed>::members)
        if (member == need) return std::string(name);
    return std::to_string(static_cast<int>(need));
}

eng::Json Children(FamilyManager& family) {
    eng::Json list = eng::Json::array();
    for (const auto& c : family.children)
        list.push_back({{"curStage", c.curStage},
                        {"xpPerc", c.xpPerc},
                        {"curNeed", NeedName(c.curNeed)},
                        {"adult", family.IsAdult(c)}});
    return list;
}

// `carriedItem` starts as null and is filled in only when something is carried, so its key is
// present either way. `pickupTarget`, `cell` and `cellPosition` are added only when they apply, so
// a reader must allow for their absence.
eng::Json Follower(FamilyFollower& f, PlayerEscortPosDistributor* escort) {
    const eng::Vec3 p = f.transform()->position();
    eng::Json j{{"kind", f.KindName()},
                {"state", FamilyFollower::StateName(f.State())},
                {"position", {p.x, p.y, p.z}},
                {"carriedItem", eng::Json()},
                {"itemInMouth", f.HasItemInPickSlot()}};
    if (Item* item = f.CarriedItem()) j["carriedItem"] = item->gameObject()->GetName();
    if (Item* item = f.PickupTargetItem()) j["pickupTarget"] = item->gameObject()->GetName();
    if (escort) {
        // A follower without a cell gets null here, while `cellPosition` still has a value,
        // because the distributor answers with the player's own position for it. While a follower
        // glides between cells, `cellPosition` is the point on the way and not the centre of
        // `cell`.
        const auto cell = escort->CellOf(&f);
        j["cell"] = cell.IsEmpty() ? eng::Json() : eng::Json{cell.row, cell.column};
        const eng::Vec3 target = escort->GetFollowPosition(&f);
        j["cellPosition"] = {target.x, target.y, target.z};
    }
    return j;
}

// The wife, when there is one, comes before the children, so the position in the list does not
// identify a child.
eng::Json Followers(eng::GameObject* player) {
    eng::Json list = eng::Json::array();
    auto* controller = player ? player->GetComponent<PlayerFamilyController>() : nullptr;
    if (!controller) return list;
    auto* escort = player->GetComponent<PlayerEscortPosDistributor>();
    if (WifeFollower* wife = controller->Wife()) list.push_back(Follower(*wife, escort));
    for (ChildFollower* child : controller->Children())
        list.push_back(Follower(*child, escort));
    return list;
}

// The picked-items registry: each entry's item and holder ("player" or the follower's kind).
eng::Json PickedItems(eng::GameObject* player) {
    eng::Json list = eng::Json::array();
    auto* controller = player ? player->GetComponent<PlayerFamilyController>() : nullptr;
    if (!controller) return list;
    for (const auto& e : controller->PickedItems()) {
        // The cast gives null for a holder that is not a family follower, and such a holder is
        // written as "player".
        auto* follower = dynamic_cast<FamilyFollower*>(e.holder);
        list.push_back({{"item", e.item->gameObject()->GetName()},
                        {"holder", follower ? follower->KindName() : "player"}});
    }
    return list;
}

eng::Json Section(FamilyManager& family) {
    eng::Json j{{"familyLocation", static_cast<int>(family.familyLocation)},
                {"curFamilySatiety", family.curFamilySatiety},
                {"haveWife", family.haveWife},
                {"wasHaveChild", family.wasHaveChild},
                {"children", Children(family)},
                {"maxSatiety", family.MaxFamilySatiety()},
                {"satietyPerc", family.CurFamilySatietyPerc()},
                {"damageMultiplier", family.FamilyAttackDamageMultiplier()},
                {"canHaveWife", family.CanHaveWife()},
                {"canHaveChild", family.CanHaveChild()},
                {"canReplaceChild", family.CanReplaceChild()},
                {"foodForChild", family.FoodForChild()}};
    eng::Json candidates = eng::Json::array();
    for (PotentialSpouse* s : eng::FindObjectsOfType<PotentialSpouse>(true))
        candidates.push_back({{"name", s->gameObject()->GetName()},
                              {"active", s->gameObject()->activeInHierarchy()},
                              {"shown", s->gameObject()->activeInHierarchy() && s->IsShown()}});
    j["candidates"] = candidates;
    eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer();
    // `haveNearWife` is left out, not written as false, when there is no player or it has no
    // keeper.
    if (player)
        if (auto* keeper = player->GetComponent<PlayerWifeKeeper>())
            j["haveNearWife"] = keeper->HaveNearWife();
    j["followers"] = Followers(player);
    j["pickedItems"] = PickedItems(player);
    return j;
}

}  // namespace

// The callback keeps a reference to `family`, so the manager must unregister before it is
// destroyed. Its address is passed along as the owner of the section.
void RegisterFamilyStateDump(FamilyManager& family) {
    StateDump::Register(
        kSection, [&family] { return Section(family); }, &family);
}

// Must be given the same manager that was registered, since its address is passed with the key.
void UnregisterFamilyStateDump(FamilyManager& family) {
    StateDump::Unregister(kSection, &family);
}
