#pragma once

#include <vector>

#include "engine/scene/component.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/mod_char_modifier_applier.hpp"
#include "game/save/json/modules/saved_kinds.hpp"

// The bonus table of one construction, placed under the holes manager's object: entry i is what
// the building grants at upgrade level i (characteristic modifiers and gameplay effects).
class BuildingBonusConfig : public eng::Component {
  public:
    struct LevelBonus {
        std::vector<ModCharModifier> modifiers;
        std::vector<GameplayEffectType> effects;
    };

    ConstructionType Type() const { return _type; }
    const std::vector<LevelBonus>& Levels() const { return _levels; }
    // The type is positive, a power of two and a defined construction member.
    bool IsSingleBuildingType() const;

    ConstructionType _type{};
    std::vector<LevelBonus> _levels;
};
