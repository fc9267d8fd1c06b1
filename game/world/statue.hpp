#pragma once

#include "engine/scene/object.hpp"
#include "game/world/stored_level_building.hpp"

// A decorative building raised at its construction site: the model `myMeshObj` is shown exactly
// while the level is 0 or more (switched only when its state differs). Its gameplay value is the
// building bonus the holes manager grants for its type and level; a kind may add its own reaction
// to each upgrade.
class Statue : public StoredLevelBuilding {
  public:
    // Authored.
    eng::Ref<eng::GameObject> myMeshObj;

    void UpdateState() override;
};

class WaterStorageStatue : public Statue {};
class SquirrelStatue : public Statue {};
class TreeStatue : public Statue {};
class HeartStatue : public Statue {};
class SpoungeDuckToyStatue : public Statue {};
class MousetrapStatue : public Statue {};

// Pays the holes manager's `MoneybagFoodReward` extra food points on every upgrade, as a building
// reward.
class MoneybagStatue : public Statue {
  public:
    void OnUpgrade() override;
};
