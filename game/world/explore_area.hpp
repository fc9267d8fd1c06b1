#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"

namespace eng {
class Collider;
}

// A zone on the layer "ExploreArea" that the player discovers once. Its explored state is the
// player manager's saved entry under its id; its trigger collider (the first collider on its
// object) is enabled exactly while the area is unexplored, so an explored area never reports
// again. Without a player manager every area reads as unexplored and exploring keeps nothing.
class ExploreArea : public eng::Component {
  public:
    using ExploreAreaId = ::ExploreAreaId;

    // Authored.
    ExploreAreaId myId = ExploreAreaId::ForestArea1;

    ExploreAreaId Id() const { return myId; }
    bool MyExploreState() const;
    void SetMyExploreState(bool explored);
    void Explore();
    void UpdateState();

    void Start() override;

  private:
    eng::Ref<eng::Collider> myCol;
};
