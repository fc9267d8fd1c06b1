/*
 * Binds the names used in authored data to the members of the building components. Plain members
 * go through Field, while each construction type goes through a shared custom reader that takes
 * either a member name or a number. The quoted names are separate from the C++ names, so renaming
 * a member in code must leave its string alone or existing data no longer matches.
 */
#include "game/world/building_register.hpp"

#include <string>

#include "engine/physics/collider.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/foundation/managers.hpp"
#include "game/items/trigger.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/save/json/save_value_traits.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/nest.hpp"
#include "game/world/player_hole_builder.hpp"
#include "game/world/player_nest_builder.hpp"
#include "game/world/repair_site.hpp"

namespace {

using eng::Json;

// A construction authored by its member name ("Forest_Bedroom_Nest") or its number.
template <class T>
auto ConstructionField(ConstructionType T::*member) {
    // The member pointer is captured by value because the reader is used after this function has
    // returned. It reports failure by filling err and returning false, and then leaves the owner's
    // field unchanged.
    return [member](T& owner, const Json& j, std::string& err) {
        // A number is cast as it stands; only names are looked up in the member table.
        if (j.is_number_integer()) {
            owner.*member = static_cast<ConstructionType>(j.get<int32_t>());
            return true;
        }
        // The comma expression fills err first and then yields false as the result.
        if (!j.is_string()) return err = "expected a construction name or an integer", false;
        // The comparison is exact, so a name that differs in case or spacing is not found.
        for (const auto& [kind, name] :
             Tolmek::SaveSystem::Json::SaveEnumNames<ConstructionType>::members)
            if (name == j.get<std::string>()) {
                owner.*member = kind;
                return true;
            }
        return err = "unknown construction '" + j.get<std::string>() + "'", false;
    };
}

}  // namespace

void RegisterBuildingComponents() {
    auto& r = eng::ComponentRegistry::Get();
    using CS = ConstructionSite;
    // The value passed beside the reader is in a form the reader understands: the number 0 here
    // and for the repair site, a member name for the nest.
    r.Register<CS>("ConstructionSite")
        .Custom("type", "ConstructionType", 0, ConstructionField(&CS::type))
        .Field("upgradeBeh", &CS::upgradeBeh)
        .Field("myMeshObj", &CS::myMeshObj)
        .Field("buildingMeshObj", &CS::buildingMeshObj)
        .Field("myTrigger", &CS::myTrigger)
        .Field("signalObject", &CS::signalObject);
    r.Register<RepairSite>("RepairSite")
        .Custom("type", "ConstructionType", 0, ConstructionField(&RepairSite::type))
        .Field("repairBeh", &RepairSite::repairBeh);
    r.Register<Nest>("Nest")
        .Custom("type", "ConstructionType", "Forest_Bedroom_Nest", ConstructionField(&Nest::type))
        .Field("conditionsForUpgrade", &Nest::conditionsForUpgrade)
        .Field("maxDurability", &Nest::maxDurability)
        .Field("conditionsForRepair", &Nest::conditionsForRepair)
        .Field("buildingGOs", &Nest::buildingGOs)
        .Field("myCol", &Nest::myCol)
        .Field("HoleMask", &Nest::HoleMask);
    r.Register<PlayerHoleBuilder>("PlayerHoleBuilder")
        .Field("upgradeButtonCode", &PlayerHoleBuilder::upgradeButtonCode);
    // Upgrade and repair have separate button fields here, whereas the hole builder above has one
    // for upgrades only.
    r.Register<PlayerNestBuilder>("PlayerNestBuilder")
        .Field("upgradeButtonCode", &PlayerNestBuilder::upgradeButtonCode)
        .Field("repairButtonCode", &PlayerNestBuilder::repairButtonCode);
}
