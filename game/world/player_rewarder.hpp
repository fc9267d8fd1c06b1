#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/world_kinds.hpp"

class PlayerTeleporter;
namespace eng {
class GameObject;
}

// Stocks the storages once per game, at the player's first change between the forest and the
// house: `foodForHouseVisit` / 3 (whole units) each of bread, cheese and cat food, then
// `resForHouseVisit` each of paper and thread, every addition clamped to its storage's maximum.
// The given reward is the service manager's saved `isHouseRewarded`; once it is set the rewarder
// listens to nothing. Binds to each player the player manager announces and lets go of it when
// the player goes. It lives with the world, not the player, because it fills the world's storages.
class PlayerRewarder : public eng::Component {
  public:
    static constexpr int kHouseHoleMask = 224;

    // Authored.
    int foodForHouseVisit = 20;
    int resForHouseVisit = 3;

    static bool IsHouseRewarded();
    LocationType CurLocation() const;
    bool IsHouseHoleVisited() const;

    void Start() override;
    void OnDestroy() override;

  private:
    void Bind(eng::GameObject* player);
    void Unbind();
    void OnChangeScene();

    eng::Ref<PlayerTeleporter> playerTeleporter;
    eng::Connection changeScene_;
    eng::ConnectionList managerConnections_;
};
