/*
 * Turns key presses and input hub flags into player commands and keeps track of the current one.
 * Start finds the sibling components, builds the commands from them and announces the player;
 * OnDestroy takes this back. Each Update offers new commands to ExecuteCommand, which refuses them
 * while another runs unless that one may be interrupted, and then advances the current command.
 * Death, attacks and teleports cancel it through signals. A state section for the dump reports the
 * result.
 */
#include "game/player/player_brain.hpp"

#include <cmath>

#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/time/time.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/family_contracts.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_building_actor.hpp"
#include "game/player/player_combat_creatures.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_target_detector.hpp"
#include "game/player/player_teleporter.hpp"

using Hub = Tolmek::Input;

namespace {
constexpr const char* kStateSection = "player";
}
using eng::Input;
using eng::KeyCode;

void PlayerBrain::InitializeComponents() {
    if (isComponentsInitialized_) return;
    isComponentsInitialized_ = true;
    gameObject()->SendMessage("Init");
}

void PlayerBrain::Start() {
    // Siblings such as PlayerAgressor set themselves up on this "Init", so it comes first. The
    // lookups must precede MakeCommands and Subscribe, which use the pointers, and the broadcast
    // comes last so that its listeners find the player registered in PlayerContext.
    InitializeComponents();
    move_ = GetComponent<PlayerMove>();
    damageTaker_ = GetComponent<DamageTaker>();
    teleporter_ = GetComponent<PlayerTeleporter>();
    damageDealer_ = GetComponent<PlayerDamageDealer>();
    targetDetector_ = GetComponent<PlayerTargetDetector>();
    MakeCommands();
    Subscribe();
    started_ = true;
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
    PlayerContext::SetUnmanagedPlayerObject(gameObject());
    Messenger<eng::GameObject*>::Broadcast(Tolmek::GameEvent::PLAYER_SPAWNED, gameObject());
}

void PlayerBrain::MakeCommands() {
    attackCommand_ = std::make_unique<PlayerAttackCommand>(
        move_, damageDealer_ ? damageDealer_->AttackInterval() : kAttackInterval);
    if (PlayerDamageDealer* dealer = damageDealer_)
        attackCommand_->action = [dealer] { return dealer->TryAttack(); };
    moveCommand_ = std::make_unique<PlayerMoveCommand>(move_);
    jumpCommand_ = std::make_unique<PlayerJumpCommand>(move_);
    pickDropCommand_ = std::make_unique<PlayerPickDropCommand>(move_);
    eatCommand_ = std::make_unique<PlayerEatCommand>(move_, kEatInterval);
    sleepCommand_ = std::make_unique<PlayerSleepCommand>(move_);
    getWifeCommand_ = std::make_unique<PlayerGetWifeCommand>(move_);
    // The family is looked up at each execution, not when the command is made, so one that appears
    // later is still found.
    getWifeCommand_->action = [] {
        IPlayerFamily* family = Contract<IPlayerFamily>::Get();
        return family && family->TryGetWife();
    };
    drinkCommand_ = std::make_unique<PlayerDrinkCommand>(move_);
    ruinCommand_ = std::make_unique<PlayerRuinCommand>(move_, kRuinDuration);
    teleportCommand_ = std::make_unique<PlayerTeleportCommand>(move_);
    if (teleporter_) teleportCommand_->action = [this] { return teleporter_->TryTeleport(); };
}

void PlayerBrain::Subscribe() {
    if (damageTaker_) {
        connections +=
            damageTaker_->DeathStarted.Connect([this](DamageTaker&) { TryCancelCommand(); });
        connections += damageTaker_->DamageTaken.Connect(
            [this](DamageTaker&, const DamageTaker::DamageTakenArgs& args) {
                if (args.IsAttack) TryCancelCommand();
            });
    }
    if (teleporter_) {
        connections += teleporter_->TeleportEvent.Connect([this] { TryCancelCommand(); });
        connections += teleporter_->ChangeSceneEvent.Connect(
            [this](PlayerTeleporter::LocationType, PlayerTeleporter::LocationType) {
                TryCancelCommand();
            });
    }
    // This press comes as a signal, outside Update and its death check, so the handler tests for
    // death itself.
    connections += Hub::GetWifePressed().Connect([this](void*) {
        if (!IsDead()) ExecuteCommand(getWifeCommand_.get());
    });
}

void PlayerBrain::OnDestroy() {
    connections.Clear();
    ItemHoldRegistry::ReleaseAll(this);
    if (!started_) return;
    StateDump::Unregister(kStateSection, this);
    // Cleared only while it still names this object, so a player registered in the meantime keeps
    // its place.
    if (PlayerContext::PlayerObject() == gameObject())
        PlayerContext::SetUnmanagedPlayerObject(nullptr);
    Messenger<eng::GameObject*>::Broadcast(Tolmek::GameEvent::PLAYER_DESTROY, gameObject());
}

bool PlayerBrain::IsDead() const {
    return damageTaker_ && damageTaker_->IsDead();
}

// Returns whether the command started. The running one is undone before the new one is tried, so
// if the new one then refuses, the meal it interrupted stays ended. curCommand_ changes only on
// success.
bool PlayerBrain::ExecuteCommand(PlayerCommand* command) {
    if (!command) return false;
    if (IsCommandExecuting() && !TryInterruptFor(command)) return false;
    if (!command->TryExecute()) return false;
    curCommand_ = command;
    commandExecuteEvent.Emit(command);
    return true;
}

// Needs a current command, as the check in ExecuteCommand provides. Jump or attack may break off
// eating or drinking: a jump during a meal cancels it and goes ahead, while sleep during a meal or
// a jump during sleep is refused.
bool PlayerBrain::TryInterruptFor(PlayerCommand* next) {
    using K = PlayerCommand::Kind;
    const bool nextMayCancel = next->GetKind() == K::Jump || next->GetKind() == K::Attack;
    const bool curCancellable =
        curCommand_->GetKind() == K::Eat || curCommand_->GetKind() == K::Drink;
    return nextMayCancel && curCancellable && TryCancelCommand();
}

bool PlayerBrain::TryCancelCommand() {
    // With nothing running there is nothing in the way, which counts as success but raises no
    // event.
    if (!curCommand_ || !curCommand_->IsExecuting()) return true;
    if (!curCommand_->IsUndoable() || !curCommand_->TryUndo()) return false;
    commandInterruptEvent.Emit(curCommand_);
    return true;
}

bool PlayerBrain::TryDropPickedItem(Item* item, IItemHolder* holder) {
    if (!item || !holder) return false;
    auto* picker = GetComponent<PlayerPicker>();
    // Only the player's own item needs the running command cancelled first, and a command that
    // cannot be undone blocks that drop. With a family controller the request goes to the family
    // for any holder; without one only the player's own item can be dropped.
    const bool own = picker && holder == picker->Holder() && picker->PickedItem() == item;
    if (own && !TryCancelCommand()) return false;
    IPlayerFamily* family = Contract<IPlayerFamily>::Get();
    if (family && family->HasFamilyController()) return family->TryDropPickedItem(item, holder);
    return own && picker->TryDrop();
}

void PlayerBrain::UndoCurCommand() {
    TryCancelCommand();
    Hub::isUndoPressed = false;
}

void PlayerBrain::Update() {
    if (!started_ || IsDead()) return;
    const float dt = eng::Time::deltaTime();
    // Attack goes first, so a command it leaves executing already holds back movement in the same
    // frame.
    UpdateAttack(dt);
    if (IsCommandExecuting())
        moveCommand_->TryUndo();
    else
        ExecuteCommand(moveCommand_.get());
    if (Input::GetKeyDown(jumpButtonCode) || Hub::isJumpPressed) ExecuteCommand(jumpCommand_.get());
    // Cleared whether or not the command was accepted, so a refused press is not tried again on
    // the next frame.
    Hub::isJumpPressed = false;
    if (Input::GetKeyDown(pickDropButtonCode) || Hub::isPickDropPressed)
        ExecuteCommand(pickDropCommand_.get());
    Hub::isPickDropPressed = false;
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if ((Input::GetKeyDown(eatButtonCode) && !shift) || Hub::isEatPressed)
        ExecuteCommand(eatCommand_.get());
    Hub::isEatPressed = false;
    UpdateActions();
    if (Input::GetKeyDown(undoButtonCode) || Hub::isUndoPressed) UndoCurCommand();
    // Comes last, so that a command started in this frame is advanced by it and one just undone is
    // not.
    UpdateCurrentCommand(dt);
}

void PlayerBrain::UpdateAttack(float dt) {
    if (Input::GetKeyDown(attackButtonCode) || Hub::isAttackPressed) {
        AIBrain* assist = nullptr;
        // Assist begins only when there is no attack target but a creature to turn to is found; a
        // further press then sets the full time again. The attack is tried either way.
        if (targetDetector_ && !targetDetector_->HasAttackTarget() &&
            targetDetector_->TryGetAssistTarget(assist))
            attackAssistTimeLeft = attackAssistDuration;
        ExecuteCommand(attackCommand_.get());
    }
    if (attackAssistTimeLeft > 0.0f) UpdateAttackAssist(dt);
}

// Turns the player towards the nearest creature until it is within the assist angle or the
// assist runs out; without a target detector or a mover the assist ends at once.
void PlayerBrain::UpdateAttackAssist(float dt) {
    attackAssistTimeLeft -= dt;
    AIBrain* target = nullptr;
    if (!targetDetector_ || !move_ || !targetDetector_->TryGetAssistTarget(target)) {
        attackAssistTimeLeft = 0.0f;
        return;
    }
    const eng::Vec3 direction = CombatCreatures::Position(target) - transform()->position();
    if (move_->GetAngleTo(direction) > attackAssistMaxAngle)
        move_->TurnTowards(direction, attackAssistTurnSpeed);
    else
        attackAssistTimeLeft = 0.0f;
}

// The building actions, feeding the family and the scene change do not go through commands:
// they run even while a command executes.
void PlayerBrain::UpdateActions() {
    using Action = IPlayerBuildingActor::Action;
    IPlayerBuildingActor::RunPressed(gameObject(), Hub::isUpgradePressed, Action::HoleUpgrade);
    IPlayerBuildingActor::RunPressed(gameObject(), Hub::isNestUpgradePressed, Action::NestUpgrade);
    IPlayerBuildingActor::RunPressed(gameObject(), Hub::isNestRepairPressed, Action::NestRepair);
    // isSleepPressed lasts one pass, while isSleepAction stays set until the sleep command is
    // accepted, so sleep is asked for again on later frames.
    if (Hub::isSleepPressed || Hub::isSleepAction) {
        if (ExecuteCommand(sleepCommand_.get())) Hub::isSleepAction = false;
    }
    Hub::isSleepPressed = false;
    if (Hub::isDrinkPressed) {
        // Here and below, the flag is lowered before the action, so one raised again while the
        // action runs is kept for the next frame.
        Hub::isDrinkPressed = false;
        ExecuteCommand(drinkCommand_.get());
    }
    if (Hub::isMakeEatPressed) {
        Hub::isMakeEatPressed = false;
        if (IPlayerFamily* family = Contract<IPlayerFamily>::Get()) family->TryMakeEat();
    }
    if (Hub::isSceneChangePressed) {
        Hub::isSceneChangePressed = false;
        if (teleporter_) teleporter_->TryChangeScene();
    }
    if (Hub::isRuinPressed) {
        Hub::isRuinPressed = false;
        ExecuteCommand(ruinCommand_.get());
    }
    if (Hub::isTeleportPressed) {
        Hub::isTeleportPressed = false;
        ExecuteCommand(teleportCommand_.get());
    }
}

void PlayerBrain::UpdateCurrentCommand(float dt) {
    if (!curCommand_ || !curCommand_->IsExecuting()) return;
    if (curCommand_->Update(dt)) commandInterruptEvent.Emit(curCommand_);
}

eng::Json PlayerBrain::StateSection() const {
    const eng::Vec3 p = transform()->position();
    // curCommand_ is not reset when a command ends, so "currentCommand" may name one that is over;
    // "commandExecuting" tells the difference. It is null until a first command has started.
    eng::Json j{{"position", {p.x, p.y, p.z}},
                {"currentCommand", curCommand_ ? eng::Json(curCommand_->Name()) : eng::Json()},
                {"commandExecuting", IsCommandExecuting()},
                {"dead", IsDead()},
                {"alive", !IsDead()}};
    if (damageTaker_) {
        j["health"] = damageTaker_->CurHealth();
        j["maxHealth"] = damageTaker_->MaxHealth();
    }
    if (const auto* agressor = GetComponent<PlayerAgressor>())
        j["inCombat"] = agressor->IsInCombat();
    if (!move_) return j;
    const eng::Vec3 f = move_->YawForward();
    // Measured from +z towards +x: forward (0, 0, 1) gives 0, (1, 0, 0) gives 90 and (-1, 0, 0)
    // gives -90.
    j["heading"] = std::atan2(f.x, f.z) * eng::mathf::kRad2Deg;
    j["grounded"] = move_->IsGrounded();
    j["nearGround"] = move_->IsJumpHeight();
    j["jumping"] = move_->IsJumping();
    j["vertSpeed"] = move_->VertSpeed();
    if (eng::CharacterController* cc = move_->Controller()) {
        // Half the height below the centre: a centre at 10.9 with a height of 1.8 puts the feet at
        // 10.
        const float feet = cc->WorldCenter().y - cc->height * 0.5f;
        j["feetHeight"] = feet;
        j["skinWidth"] = cc->skinWidth;
        eng::RaycastHit hit;
        const int terrain = eng::Layers::GetMask({"Terrain"});
        // The ray starts 500 above the player so that it also finds terrain over the position; at
        // height 20 it covers 520 down to -480. Without a hit the key is left out.
        if (eng::Physics::Raycast({p.x, p.y + 500.0f, p.z}, eng::Vec3::Down(), hit, 1000.0f,
                                  terrain, eng::QueryTriggerInteraction::Ignore))
            j["terrainHeight"] = hit.point.y;
    }
    return j;
}
