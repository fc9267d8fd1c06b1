#pragma once

namespace eng {
class GameObject;
}

// A component on the player that carries out building actions (the world's hole and nest
// builders). The brain reads the actions from the input hub's flags and hands each to every such
// component of the player; each takes the actions that are its own.
class IPlayerBuildingActor {
  public:
    enum class Action { HoleUpgrade, NestUpgrade, NestRepair };

    virtual ~IPlayerBuildingActor() = default;
    // True when this component took the action and it succeeded.
    virtual bool RunBuildingAction(Action action) = 0;

    // When `pressed` is set: clears it and offers `action` to every building actor of `player`.
    // True when one of them carried it out.
    static bool RunPressed(eng::GameObject* player, bool& pressed, Action action);
};
