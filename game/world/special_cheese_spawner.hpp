#pragma once

#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reference_field.hpp"
#include "engine/scene/scene_loader.hpp"

class SpawnPoint;
class SpecialCheese;
class ItemsManager;

// Lays the golden cheese on the spawn points below it. The items manager's `goldCheeseState`
// holds one flag per point, by the points' hierarchy order (true while the piece is there); it is
// grown or cut to the number of points at start. A piece picked turns its flag false and raises
// the manager's `GoldCheeseChanged`; once the required number is collected the remaining pieces
// vanish and count as collected. Pieces are made anew on every scene load; nothing runs per frame.
class SpecialCheeseSpawner : public eng::Component {
  public:
    eng::PrefabRef cheese;
    eng::Ref<eng::Transform> objectPool;

    void Initialize();
    bool IsInitialized() const { return isInitialized; }
    int PointsCount() const { return static_cast<int>(cheeseObjs.size()); }
    eng::GameObject* CheeseObj(int index) const;

  private:
    void OnCheeseCollected(int index);
    void DisableRemainingCheese(ItemsManager& items);

    std::vector<eng::Ref<eng::GameObject>> cheeseObjs;
    bool isInitialized = false;
};
