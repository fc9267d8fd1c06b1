#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/player/player_building_actor.hpp"

class ConstructionSite;
class PlayerTeleporter;
class RepairSite;

// The player's builder for the world's construction and repair sites: tracks the site the
// player's trigger is in (layers "ConstructionSite" and "RepairSite") and upgrades there when the
// brain passes on the upgrade button. An upgrade pays exactly the site's next conditions or
// nothing at all. Emits `NearCSEvent`/`NearRSEvent` when a site enters or leaves reach,
// `UpgradeEvent` after an upgrade, `MaxUpgradeEvent` when a site reaches its highest level and
// `RepairEvent` after a repair, and fires the quest and achievement events of building. On the
// desktop, `upgradeButtonCode` stands in for the building window's build button: pressed inside a
// construction site it sets the input hub's upgrade flag. It lives with the world, not the player,
// because it drives the world's sites and the holes manager that pays for them.
class PlayerHoleBuilder : public eng::Component, public IPlayerBuildingActor {
  public:
    eng::Signal<ConstructionSite*> NearCSEvent;
    eng::Signal<ConstructionSite*> UpgradeEvent;
    eng::Signal<ConstructionSite*> MaxUpgradeEvent;
    eng::Signal<RepairSite*> NearRSEvent;
    eng::Signal<RepairSite*> RepairEvent;

    // Authored.
    eng::KeyCode upgradeButtonCode = eng::KeyCode::B;

    void OnMessage(const std::string& name) override;
    void Init();
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void Update() override;
    bool RunBuildingAction(Action action) override;

    ConstructionSite* NearConstructionSite() const { return nearConstructionSite_; }
    RepairSite* NearRepairSite() const { return nearRepairSite_; }
    bool IsCanUpgrade();
    bool TryUpgrade();
    bool IsCanRepair();
    bool TryRepair();
    void OnMaxUpgrade(ConstructionSite* cs) { MaxUpgradeEvent.Emit(cs); }

  private:
    ConstructionSite* nearConstructionSite_ = nullptr;
    RepairSite* nearRepairSite_ = nullptr;
    int constructionSiteLayer_ = -1;
    int repairSiteLayer_ = -1;
    eng::Ref<PlayerTeleporter> teleportBeh_;
    bool inited_ = false;
};
