#pragma once

#include "game/kinds/domain_kinds.hpp"

class PlayerManager;
namespace eng {
class GameObject;
}

// What the player's own components read of the player manager, with the values of a new game
// when no manager is registered (a lone player in a test scene stands in the forest).
class PlayerContext {
  public:
    using LocationType = ::LocationType;

    PlayerContext() = delete;

    static PlayerManager* Manager();
    static LocationType CurLocation();
    static int ForestMask();
    static int HouseMask();
    static bool IsInForest();
    static bool IsInHouse();

    // Characteristics and factors of the movement.
    static float ForestMoveSpeedMultiplier();
    static float MoveSpeedMultiplier();
    static float FlashSpeedMultiplier();
    static float HouseJumpHeightMultiplier();
    static float GravityMultiplier();
    static int ExtraAirJumps();

    // Needs and places.
    static bool IsDead();
    static bool IsForestHoleVisited();
    static bool IsHouseHoleVisited();
    // Consumes the hand-over of a player scene change: true once after one was marked.
    static bool TakeSceneTransition();
    static void SetSceneTransition(bool value);
    static void SetLocation(LocationType location);
    // The player object that has announced itself (the manager's), or null.
    static eng::GameObject* PlayerObject();
    // Without a registered manager the brain keeps its own announcement here.
    static void SetUnmanagedPlayerObject(eng::GameObject* player);
};
