#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

namespace eng {
class GameObject;
}
class PotentialSpouse;

// Switches the candidate spouses below it on while the player may take a spouse (from the
// family's `levelForWife` on, and only until a spouse is taken) and off otherwise; emits
// `PotentialSpousesSpawnStateChanged` whenever it switches them. A second spawner in one scene
// logs "Multiple WifeSpawner instances." and the first stays in charge.
class WifeSpawner : public eng::Component {
  public:
    static constexpr const char* kMultipleInstances = "Multiple WifeSpawner instances.";

    static WifeSpawner* Instance() { return instance_; }
    static eng::Signal<WifeSpawner&>& PotentialSpousesSpawnStateChanged();

    void Awake() override;
    void OnDestroy() override;

    const std::vector<PotentialSpouse*>& PotentialSpouses();
    bool ArePotentialSpousesActive() const { return active_; }
    void PrepareForPlayerSpawn() { ChangeWifesState(false); }
    void Initialize(eng::GameObject* player);
    void CheckWifeNeed();

  private:
    void ChangeWifesState(bool on);

    static inline WifeSpawner* instance_ = nullptr;
    std::vector<PotentialSpouse*> spouses_;
    bool collected_ = false;
    bool isInitialized_ = false;
    bool active_ = false;
    eng::ConnectionList connections_;
};
