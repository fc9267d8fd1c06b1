#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/items/item_holder.hpp"
#include "game/player/player_commands.hpp"

class DamageTaker;
class PlayerDamageDealer;
class PlayerMove;
class PlayerTeleporter;
class PlayerTargetDetector;

// Turns input into the player's commands. Each frame it reads the keys and the input hub's flags
// in a fixed order (attack, move, jump, pick/drop, eat, the building actions, sleep, drink,
// feeding the family, scene change, ruin, teleport, undo) and tries the matching command; while a
// command runs for its interval the others are refused, except that a jump or an attack first
// cancels a running eat or drink. Nothing happens while the player is dead. It sends the player's
// single "Init" message, cancels the running command on death, an attack's damage, a teleport
// and a scene change, and announces the player with "PLAYER_SPAWNED" and "PLAYER_DESTROY". It
// holds the items the player carries and releases them all when it goes.
// Emits commandExecuteEvent for every command that starts (the move command in every frame in
// which nothing runs) and commandInterruptEvent when the current command stops running.
class PlayerBrain : public eng::Component, public IItemHolder {
  public:
    // Authored.
    eng::KeyCode jumpButtonCode = eng::KeyCode::Space;
    eng::KeyCode attackButtonCode = eng::KeyCode::V;
    eng::KeyCode pickDropButtonCode = eng::KeyCode::E;
    eng::KeyCode eatButtonCode = eng::KeyCode::R;
    eng::KeyCode undoButtonCode = eng::KeyCode::Escape;
    float attackAssistTurnSpeed = 540.0f;
    float attackAssistDuration = 0.4f;
    float attackAssistMaxAngle = 10.0f;
    float attackAssistTimeLeft = 0.0f;

    eng::Signal<PlayerCommand*> commandExecuteEvent;
    eng::Signal<PlayerCommand*> commandInterruptEvent;

    void InitializeComponents();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool ExecuteCommand(PlayerCommand* command);
    bool TryCancelCommand();
    // The carried-item buttons' drop: for the player's own item the running command is
    // cancelled first (false when it cannot be); then the family drops it (into the hole's
    // storage in a hole room), or, without a family, the picker does.
    bool TryDropPickedItem(Item* item, IItemHolder* holder);
    void UndoCurCommand();
    bool IsCommandExecuting() const { return curCommand_ && curCommand_->IsExecuting(); }
    PlayerCommand* CurCommand() const { return curCommand_; }
    bool IsComponentsInitialized() const { return isComponentsInitialized_; }
    bool IsDead() const;

    PlayerMove* Move() const { return move_; }
    PlayerAttackCommand* AttackCommand() const { return attackCommand_.get(); }
    PlayerMoveCommand* MoveCommand() const { return moveCommand_.get(); }
    PlayerJumpCommand* JumpCommand() const { return jumpCommand_.get(); }
    PlayerPickDropCommand* PickDropCommand() const { return pickDropCommand_.get(); }
    PlayerEatCommand* EatCommand() const { return eatCommand_.get(); }
    PlayerSleepCommand* SleepCommand() const { return sleepCommand_.get(); }
    PlayerGetWifeCommand* GetWifeCommand() const { return getWifeCommand_.get(); }
    PlayerDrinkCommand* DrinkCommand() const { return drinkCommand_.get(); }
    PlayerRuinCommand* RuinCommand() const { return ruinCommand_.get(); }
    PlayerTeleportCommand* TeleportCommand() const { return teleportCommand_.get(); }

    static constexpr float kAttackInterval = 0.5f;
    static constexpr float kEatInterval = 1.0f;
    static constexpr float kRuinDuration = 2.0f;

    // The "player" section of the state snapshot: the body's pose and ground state, the height
    // of the terrain under it and the current command.
    eng::Json StateSection() const;

  private:
    void MakeCommands();
    void Subscribe();
    bool TryInterruptFor(PlayerCommand* next);
    void UpdateAttack(float dt);
    void UpdateAttackAssist(float dt);
    void UpdateActions();
    void UpdateCurrentCommand(float dt);

    bool isComponentsInitialized_ = false;
    bool started_ = false;
    PlayerCommand* curCommand_ = nullptr;
    PlayerMove* move_ = nullptr;
    DamageTaker* damageTaker_ = nullptr;
    PlayerTeleporter* teleporter_ = nullptr;
    PlayerDamageDealer* damageDealer_ = nullptr;
    PlayerTargetDetector* targetDetector_ = nullptr;
    std::unique_ptr<PlayerAttackCommand> attackCommand_;
    std::unique_ptr<PlayerMoveCommand> moveCommand_;
    std::unique_ptr<PlayerJumpCommand> jumpCommand_;
    std::unique_ptr<PlayerPickDropCommand> pickDropCommand_;
    std::unique_ptr<PlayerEatCommand> eatCommand_;
    std::unique_ptr<PlayerSleepCommand> sleepCommand_;
    std::unique_ptr<PlayerGetWifeCommand> getWifeCommand_;
    std::unique_ptr<PlayerDrinkCommand> drinkCommand_;
    std::unique_ptr<PlayerRuinCommand> ruinCommand_;
    std::unique_ptr<PlayerTeleportCommand> teleportCommand_;
};
