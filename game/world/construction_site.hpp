#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/world/building_interfaces.hpp"

class PlayerTeleporter;
class Trigger;

// The zone where one building is built and upgraded. The next level's conditions are the
// building's list for that level, or, for a hole entrance, the holes manager's current entrance
// stage. An upgrade pays exactly those conditions and nothing unless all of them can be paid,
// raises the level by one, refreshes the building's bonuses, announces the resource change and
// requests a save with the cloud; at the highest level the zone's trigger object is deactivated
// and the caller's callback runs. While the player stands in the zone a building that is not
// built shows its preview and the site hides its marker; away, the marker shows until the
// highest level. The ready signal `signalObject`, a marker of primitives over the site, is shown
// exactly while the next level can be paid; it is re-evaluated on every resource change and
// level-up. A level whose condition list is empty costs nothing. Content faults (no building, a
// building without levels) are logged naming the object; such a site refuses every upgrade. A
// site whose object carries a teleport takes the builder through it after an upgrade. Every live
// site is listed in the snapshot section "buildingSites".
class ConstructionSite : public eng::Component {
  public:
    using ConstructionType = ::ConstructionType;
    using MaxUpgradeCallback = std::function<void(ConstructionSite&)>;

    // Authored.
    ConstructionType type{};
    eng::Ref<eng::Component> upgradeBeh;
    eng::Ref<eng::GameObject> myMeshObj;
    eng::Ref<eng::GameObject> buildingMeshObj;
    eng::Ref<Trigger> myTrigger;
    eng::Ref<eng::GameObject> signalObject;

    eng::Signal<bool> PlayerEnterExitEvent;  // never raised

    ConstructionType Type() const { return type; }
    IUpgradableBuilding* UpgradableBuilding();

    void Start() override;
    void OnDestroy() override;

    bool IsCanUpgrade();
    bool TryGetNextUpgradeConditions(GameConditionList& out);
    bool TryGetUpgradeConditions(int upgradeLevel, GameConditionList& out);
    bool TryUpgrade(const MaxUpgradeCallback& onMaxUpgrade);
    void CheckMaxUpgrade(const MaxUpgradeCallback& onMaxUpgrade);
    void OnPlayerEnterExit(bool entered);
    // After a successful upgrade: puts the player through this site's teleport, when it has one.
    void TeleportThrough(PlayerTeleporter* teleporter);
    // Re-evaluated on every resource change and level-up: whether the next level can be paid.
    void UpdateSignalObject();
    bool IsSignalReady() const { return signalReady_; }

    // This site's entry of the snapshot section "buildingSites".
    eng::Json StateEntry();

  private:
    std::string OwnerText() const;
    void ValidateContent();
    void RegisterStateEntry();
    void UnregisterStateEntry();

    IUpgradableBuilding* upgradableBuilding_ = nullptr;
    bool lookedUp_ = false;
    bool contentError_ = false;
    bool signalReady_ = false;
};
