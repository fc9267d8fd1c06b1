#include "game/family/family_state_dump.hpp"

#include <string>

#include "engine/scene/game_object.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/save/json/modules/saved_kinds.hpp"

namespace {

constexpr const char* kSection = "family";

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
                              {"shown", s->gameObject()->activeInHierarchy()}});
    j["candidates"] = candidates;
    if (eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer())
        if (auto* keeper = player->GetComponent<PlayerWifeKeeper>())
            j["haveNearWife"] = keeper->HaveNearWife();
    return j;
}

}  // namespace

void RegisterFamilyStateDump(FamilyManager& family) {
    StateDump::Register(
        kSection, [&family] { return Section(family); }, &family);
}

void UnregisterFamilyStateDump(FamilyManager& family) {
    StateDump::Unregister(kSection, &family);
}
