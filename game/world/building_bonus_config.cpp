/*
 * Tells one defined construction type from a combination of flags or an undefined number.
 */
#include "game/world/building_bonus_config.hpp"

#include "game/save/json/save_value_traits.hpp"

bool BuildingBonusConfig::IsSingleBuildingType() const {
    const auto value = static_cast<int32_t>(_type);
    // 6 & 5 is 4, so 6 is refused; 8 & 7 is 0, so 8 goes on to the member lookup.
    if (value <= 0 || (value & (value - 1)) != 0) return false;
    using Names = Tolmek::SaveSystem::Json::SaveEnumNames<ConstructionType>;
    for (const auto& [member, name] : Names::members)
        if (member == _type) return true;
    return false;
}
