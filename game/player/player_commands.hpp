#pragma once

#include <functional>

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/player/player_command.hpp"

class Food;
class Item;
class PlayerEater;
class PlayerMove;
class PlayerPicker;

// Moves and turns by the input hub's axes; always succeeds. Its undo stops the mover and
// reports failure (the command is not undoable).
class PlayerMoveCommand : public PlayerCommand {
  public:
    explicit PlayerMoveCommand(PlayerMove* move) : PlayerCommand(Kind::Move), move_(move) {}
    bool TryExecute() override;
    bool TryUndo() override;

  private:
    PlayerMove* move_;
};

// A jump under the mover's own rules.
class PlayerJumpCommand : public PlayerCommand {
  public:
    explicit PlayerJumpCommand(PlayerMove* move) : PlayerCommand(Kind::Jump), move_(move) {}
    bool TryExecute() override;

  private:
    PlayerMove* move_;
};

// A command that runs one action of another player component behind a guard on the mover's
// ground state. Without an action (the component is not on the player) it refuses.
class PlayerActionCommand : public PlayerCommand {
  public:
    enum class Guard { None, JumpHeight, Grounded };

    PlayerActionCommand(Kind kind, PlayerMove* move, Guard guard, float interval, bool undoable)
        : PlayerCommand(kind, interval, undoable), move_(move), guard_(guard) {}

    std::function<bool()> action;
    std::function<bool()> undo;
    // The component's own progress, when it reports one (eating, drinking).
    std::function<float()> ownProgress;

    bool TryExecute() override;
    bool TryUndo() override;
    float Progress01() const override;
    bool GuardHolds() const;

  private:
    PlayerMove* move_;
    Guard guard_;
};

struct PlayerAttackCommand : PlayerActionCommand {
    PlayerAttackCommand(PlayerMove* m, float attackInterval)
        : PlayerActionCommand(Kind::Attack, m, Guard::JumpHeight, attackInterval, false) {}
};
// Picks the nearest item in reach; with an item carried, delivers it into the storage in reach
// or, with none in reach, drops it.
struct PlayerPickDropCommand : PlayerActionCommand {
    explicit PlayerPickDropCommand(PlayerMove* m)
        : PlayerActionCommand(Kind::PickDrop, m, Guard::JumpHeight, 0.0f, false), mover_(m) {}
    bool TryExecute() override;

  private:
    PlayerMove* mover_;
};
// Starts eating from the first of the eater's five sources; when none can start it may put a
// carried non-food down to free the mouth, and picks that item up again when the eating
// completes (not when it is cancelled).
struct PlayerEatCommand : PlayerActionCommand {
    PlayerEatCommand(PlayerMove* m, float eatInterval);
    bool TryExecute() override;
    bool TryUndo() override;
    float Progress01() const override;

    eng::Ref<Item> droppedItemForEating;
    eng::Ref<Food> foodAfterAutoDrop;

  private:
    bool TrySources();
    bool CanAutoDrop() const;
    void OnEatingCompleted();
    PlayerEater* eater_ = nullptr;
    PlayerPicker* picker_ = nullptr;
    eng::Connection eatingCompleted_;
};
struct PlayerSleepCommand : PlayerActionCommand {
    explicit PlayerSleepCommand(PlayerMove* m)
        : PlayerActionCommand(Kind::Sleep, m, Guard::JumpHeight, 0.0f, false) {}
};
struct PlayerGetWifeCommand : PlayerActionCommand {
    explicit PlayerGetWifeCommand(PlayerMove* m)
        : PlayerActionCommand(Kind::GetWife, m, Guard::Grounded, 0.0f, false) {}
};
// Its interval is the drink duration, set by the drinking at every start.
struct PlayerDrinkCommand : PlayerActionCommand {
    explicit PlayerDrinkCommand(PlayerMove* m);
    bool TryExecute() override;
    bool TryUndo() override;
    float Progress01() const override;

  private:
    PlayerEater* eater_ = nullptr;
};
// Runs the player's ruiner (on the mover's object); its interval is the ruiner's duration.
struct PlayerRuinCommand : PlayerActionCommand {
    PlayerRuinCommand(PlayerMove* m, float ruinDuration);
    // Refused when not running.
    bool TryUndo() override { return IsExecuting() && PlayerActionCommand::TryUndo(); }
};
struct PlayerTeleportCommand : PlayerActionCommand {
    explicit PlayerTeleportCommand(PlayerMove* m)
        : PlayerActionCommand(Kind::Teleport, m, Guard::None, 0.0f, false) {}
};
