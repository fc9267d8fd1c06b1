#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/world/building_interfaces.hpp"

// The zone where a wearing building is repaired. A site without a building, or whose building's
// repair step has no conditions, is logged as a content error naming the object and refuses
// every repair; a building whose maximum is not positive cannot be repaired.
class RepairSite : public eng::Component {
  public:
    using ConstructionType = ::ConstructionType;

    // Authored.
    ConstructionType type{};
    eng::Ref<eng::Component> repairBeh;

    ConstructionType Type() const { return type; }
    IRepairableBuilding* RepairableBuilding();

    void Start() override;
    bool IsCanRepair();
    bool TryRepair();

  private:
    IRepairableBuilding* repairableBuilding_ = nullptr;
    bool resolved_ = false;
    bool contentError_ = false;
};
