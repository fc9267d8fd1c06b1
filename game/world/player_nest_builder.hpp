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

// The player's builder for the bedroom nest: tracks the nest site (one trigger on the layer
// "NestConstructionSite" carrying both a construction and a repair site) and upgrades or repairs
// the nest when the brain passes on the nest buttons. A repair pays one step's conditions per
// missing step or nothing, and gives the holes manager's repair experience. Emits
// `NearNestEvent` when the site enters or leaves reach, `UpgradeNestEvent`, `MaxUpgradeNestEvent`
// and `RepairNestEvent`, and fires the quest and achievement events of building. On the desktop,
// `upgradeButtonCode` and `repairButtonCode` stand in for the building window's nest buttons:
// pressed inside the nest site they set the input hub's nest upgrade or repair flag. It lives with
// the world, not the player, because the nest and its sites are the world's.
class PlayerNestBuilder : public eng::Component, public IPlayerBuildingActor {
  public:
    eng::Signal<ConstructionSite*, RepairSite*> NearNestEvent;
    eng::Signal<ConstructionSite*> UpgradeNestEvent;
    eng::Signal<> MaxUpgradeNestEvent;
    eng::Signal<> RepairNestEvent;

    // Authored.
    eng::KeyCode upgradeButtonCode = eng::KeyCode::B;
    eng::KeyCode repairButtonCode = eng::KeyCode::F;

    void OnMessage(const std::string& name) override;
    void Init();
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void Update() override;
    bool RunBuildingAction(Action action) override;

    ConstructionSite* NearNestConstructionSite() const { return nearConstructionSite_; }
    RepairSite* NearNestRepairSite() const { return nearRepairSite_; }
    bool IsCanUpgrade();
    bool TryUpgrade();
    bool IsCanRepair();
    bool TryRepair();
    void OnMaxUpgrade(ConstructionSite*) { MaxUpgradeNestEvent.Emit(); }

  private:
    ConstructionSite* nearConstructionSite_ = nullptr;
    RepairSite* nearRepairSite_ = nullptr;
    int nestCSLayer_ = -1;
    eng::Ref<PlayerTeleporter> teleportBeh_;
    bool inited_ = false;
};
