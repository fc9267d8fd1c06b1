#pragma once

#include <vector>

#include "engine/scene/object.hpp"
#include "game/world/stored_level_building.hpp"

// An extra entrance into a hole, raised at its construction site. Its own condition lists only
// bound how many levels it has; the site prices each level by the holes manager's entrance
// stages. The objects of `myBuildObjs` (the passage and its parts) are active exactly while the
// level is 0 or more.
class HoleEntrance : public StoredLevelBuilding {
  public:
    // Authored.
    std::vector<eng::Ref<eng::GameObject>> myBuildObjs;

    void UpdateState() override;
};
