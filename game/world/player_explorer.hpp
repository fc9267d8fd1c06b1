#pragma once

#include <string>

#include "engine/scene/component.hpp"
#include "game/foundation/game_events.hpp"
#include "game/kinds/domain_kinds.hpp"

// The quest event argument of a newly explored area.
class ExploreQEA : public QuestEventArgs {
  public:
    explicit ExploreQEA(ExploreAreaId areaId) : id(areaId) {}
    ExploreAreaId id;
};

// On the player: entering an explore area's trigger (layer "ExploreArea") explores it and fires
// the quest event ExploreArea with the area's id. An explored area's trigger is off, so each area
// reports once. It lives with the world, not the player, because the explore areas it marks are
// the world's.
class PlayerExplorer : public eng::Component {
  public:
    void OnMessage(const std::string& name) override;
    void Init();
    void OnTriggerEnter(eng::Collider* other) override;

  private:
    int exploreLayer = -1;
};
