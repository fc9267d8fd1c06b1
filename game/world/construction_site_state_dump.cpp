/*
 * Publishes the live construction sites as one section of the state snapshot. Sites add themselves
 * to a shared list when they start and leave it on destruction, and the section's callback walks
 * that list whenever it is called. The section is withdrawn when the list runs empty.
 */
#include <algorithm>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"

namespace {

constexpr const char* kSection = "buildingSites";

// The live sites in the order they started; the section stands while there is one. A site that
// went without its destruction hook reads as null and is left out.
std::vector<eng::Ref<ConstructionSite>>& LiveSites() {
    // One list serves registration, removal and the callback; its address also identifies the
    // section's owner.
    static std::vector<eng::Ref<ConstructionSite>> sites;
    return sites;
}

eng::Json ConditionsJson(const GameConditionList& list) {
    eng::Json out = eng::Json::array();
    for (const GameCondition& c : list.conditions)
        out.push_back({{"type", static_cast<int>(c.type)}, {"value", c.value}});
    return out;
}

}  // namespace

eng::Json ConstructionSite::StateEntry() {
    IUpgradableBuilding* building = UpgradableBuilding();
    GameConditionList next;
    const bool hasNext = TryGetNextUpgradeConditions(next);
    const eng::GameObject* signal = signalObject.Get();
    // A missing building is reported with level -1, the same as one not built. nextConditions is
    // null when there is no next level, but an empty array when that level costs nothing.
    return {{"path", transform()->Path()},
            {"type", HolesManager::KindName(type)},
            {"level", building ? building->CurUpgrade() : -1},
            {"nextConditions", hasNext ? ConditionsJson(next) : eng::Json()},
            {"canUpgrade", IsCanUpgrade()},
            {"signalShown", signal && signal->activeInHierarchy()}};
}

void ConstructionSite::RegisterStateEntry() {
    auto& sites = LiveSites();
    // A site already in the list is not added again, so it appears once in the section.
    for (const auto& site : sites)
        if (site.Get() == this) return;
    sites.emplace_back(this);
    // The callback captures nothing and fetches the list itself, so it reports the sites of the
    // moment it runs.
    StateDump::Register(
        kSection,
        [] {
            eng::Json out = eng::Json::array();
            for (const auto& site : LiveSites())
                if (ConstructionSite* live = site.Get()) out.push_back(live->StateEntry());
            return out;
        },
        &sites);
}

void ConstructionSite::UnregisterStateEntry() {
    auto& sites = LiveSites();
    // Null references are dropped along with this site; otherwise they would keep the list from
    // counting as empty below.
    sites.erase(std::remove_if(sites.begin(), sites.end(),
                               [this](const auto& site) { return !site || site.Get() == this; }),
                sites.end());
    // Passes the same key and owner address as the registration.
    if (sites.empty()) StateDump::Unregister(kSection, &sites);
}
