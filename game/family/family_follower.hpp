#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/nav/nav_types.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/items/item_holder.hpp"
#include "game/kinds/world_kinds.hpp"

#include <functional>
#include <vector>

struct AudioClipVolume;
namespace eng {
class Animator;
class AudioSource;
class GameObject;
class NavMeshAgent;
}  // namespace eng
class AIBrain;
class DamageTaker;
class Food;
class IStorage;
class Item;
class RuinItem;
class Water;
class PlayerAgressor;
class PlayerDamageDealer;
class PlayerEscortPosDistributor;
class PlayerMove;
class PlayerSoundController;

// A part of a follower set up once, right after the follower itself.
class IFamilyInitializable {
  public:
    virtual ~IFamilyInitializable() = default;
    virtual void Initialize() = 0;
};

// A member of the player's family in the scene: a navigation agent that keeps its escort cell
// around the player, wanders near it while the player stands still, jumps across off-mesh links
// (2 m high, over `jumpSpeed`) and is put `teleportBackOffset` behind the player, against the
// camera's horizontal forward, when it falls `teleportDistance` behind its cell. It is in exactly
// one state at a time and emits `FollowerChangeStateEvent` after each change of state made by
// entering a state; `PrepareForDestroy` hides it without the event. Every hit the player lands
// invites it into that fight (PURSUIT, then ATTACK within `attackRange`, for `attackingStateTime`
// seconds after the player's last hit); it emits `HitEvent` after each of its hits and
// `KillEvent` after a hit that killed. Sent to a food, it walks there, eats for `eatInterval`
// and emits `FoodEaten`; a meal it has not begun is cancelled when the food goes. Sent to a
// water it drinks at its spot for `drinkInterval` (the hook runs only after a whole drink); sent
// to a ruinable object it gnaws it for `ruinInterval`, undoing a ruin still in progress when it
// is called away; called, it comes to the player and runs the caller's action. It carries one
// item at a time, owned through the hold registry from the request until it lets it go:
// `CarriedItemPicked` when the item reaches its mouth, `CarriedItemReleased` with `Dropped`,
// `Deposited` or `Lost` when it stops owning it.
class FamilyFollower : public eng::Component, public IItemHolder {
  public:
    enum class FollowerState : int {
        DISABLED = 0,
        FOLLOWING = 1,
        IDLE = 2,
        PURSUIT = 4,
        ATTACK = 8,
        EATING = 16,
        RUINING = 32,
        DRINKING = 64,
        CALLING = 128,
        PICKING_ITEM = 256,
    };
    static constexpr const char* kIdlePointMissing = "NextIdlePos: can't hit navmesh";
    // A pick slot without size cannot hold an item at the player's size; the item keeps its
    // picked scale.
    static constexpr const char* kZeroSlotScale = "FamilyFollower: the pick slot has no size on ";

    // Authored.
    eng::Ref<eng::GameObject> graphicRoot;
    eng::Ref<eng::GameObject> slotToPick;
    int forestAgentTypeId = 0;
    int houseAgentTypeId = 0;
    int canActionMask = 15;
    int carryActionMask = 3;
    float followSampleRadius = 5;
    float followSpeed = 10;
    float followStoppingDist = 0;
    float teleportDistance = 12;
    float teleportBackOffset = 3;
    float navMeshSampleDistance = 3;
    float jumpSpeed = 0.5f;
    float idleMinRadius = 0.5f;
    float idleMaxRadius = 5;
    float minStayTime = 0;
    float maxStayTime = 5;
    float idleSpeed = 3;
    float idleWalkAnimMultiplier = 3;
    float attackingStateTime = 5;
    float attackRange = 1;
    float _attackDamage = 5;
    float _attackInterval = 1;
    float eatInterval = 2;
    float drinkInterval = 2;
    float ruinInterval = 2;
    float ruinStopDist = 2;
    float callingStopDist = 1.5f;
    std::vector<std::string> attackTriggersNames{"Attack"};

    eng::Signal<> FollowerChangeStateEvent;
    eng::Signal<DamageTaker&> HitEvent;
    eng::Signal<DamageTaker&> KillEvent;
    eng::Signal<Food*> FoodEaten;
    eng::Signal<FamilyFollower&, Item*> CarriedItemPicked;
    eng::Signal<FamilyFollower&, Item*, ItemReleaseResult> CarriedItemReleased;

    // Combat.
    void OnPlayerHitEnemy(DamageTaker& creature);
    bool IsFamilyAttackAllowed();
    bool CanContinueCombat(AIBrain* brain) const;
    void StopCombat();
    DamageTaker* CombatTarget() const { return targetDT.Get(); }

    // Eating.
    using FoodAction = std::function<void(Food*)>;
    bool CanEat() const { return IsInState(canActionMask); }
    bool IsFoodOccupied(const Food* food) const;
    bool TryEat(Food* food, FoodAction cancelAction);
    void CancelTargetFoodEating() { ReleaseTargetFood(true); }
    Food* TargetFood() const;

    // Drinking, ruining, coming to the player.
    using EndAction = std::function<void()>;
    bool CanDrink() { return IsDrinkEnabled() && IsInState(canActionMask); }
    bool TryDrink(Water* water, eng::Vec3 position);
    bool CanRuin() { return IsRuinEnabled() && IsInState(canActionMask); }
    bool TryRuin(RuinItem* item);
    bool CanCall() { return IsCallEnabled() && IsInState(canActionMask); }
    bool TryCall(EndAction endAction);
    Water* TargetWater() const { return targetWater.Get(); }
    RuinItem* TargetRuinItem() const { return targetRuinItem.Get(); }

    // Carrying.
    bool TryStartCarry(Item* item);
    bool HasCarriedItem() const { return CarriedItem() != nullptr; }
    Item* CarriedItem() const;
    Item* PickupTargetItem() const;
    bool HasItemInPickSlot() const { return hasItemInPickSlot_; }
    // Without `release` the follower keeps owning the item where it lies.
    bool TryDropCarriedItem(bool release);
    bool TryDepositCarriedItem(IStorage* storage);
    bool TrySoftDepositCarriedItem(IStorage* storage) { return TryDepositCarriedItem(storage); }
    void ReleaseCarryForPlayerDeath();

    void Update() override;
    void OnDestroy() override;

    // Idempotent set-up, right after creation.
    virtual void Initialize();
    bool TryRelocateToFollowPos();
    void PrepareForDestroy();
    void RefreshGraphicRoot();

    FollowerState State() const { return cur_state; }
    bool IsSpawned() const { return cur_state != FollowerState::DISABLED; }
    bool IsInState(int mask) const { return (static_cast<int>(cur_state) & mask) != 0; }
    eng::GameObject* GraphicRoot() const { return graphicRoot.Get(); }
    eng::NavMeshAgent* Agent() const { return agent_; }
    static const char* StateName(FollowerState state);

    virtual float GraphicScaleMultiplier() { return 1; }
    virtual float Speed() { return followSpeed; }
    virtual float AttackDamage();
    virtual float AttackInterval() { return _attackInterval; }
    virtual bool IsAttackEnabled() { return true; }
    virtual bool CanCarry();
    virtual bool IsDrinkEnabled() { return true; }
    virtual bool IsRuinEnabled() { return true; }
    virtual bool IsCallEnabled() { return true; }
    virtual void OnEnemyKill(DamageTaker&) {}
    virtual void OnAteFood(Food*) {}
    virtual void OnWatedDrinked(Water*) {}
    virtual void OnItemRuined(RuinItem*) {}
    // The kind's name in the state snapshot.
    virtual const char* KindName() const = 0;

  protected:
    virtual void InitializeSelf();
    // Initialises every other IFamilyInitializable of the follower's hierarchy.
    virtual void InitializeDependants();
    // The step after the shared per-frame step.
    virtual void AfterStep(float) {}
    void ChangeState(FollowerState state);
    void SetGraphicScale(float scale);
    float GraphicScale() const;
    bool IsPlayerMoving() const;
    eng::Vec3 PlayerPosition() const;
    // The movement bonuses of the player applied to `followSpeed`.
    float PlayerMoveSpeed() const;

    FollowerState cur_state = FollowerState::DISABLED;
    bool isInitialized = false;
    float attackCooldown = 0;
    eng::NavMeshAgent* agent_ = nullptr;
    eng::Animator* animator_ = nullptr;
    PlayerMove* playerMove_ = nullptr;
    PlayerEscortPosDistributor* distributor_ = nullptr;
    eng::Ref<eng::GameObject> player_;

  private:
    int CurAgentTypeId() const;
    void EnterFollowing();
    void EnterIdle();
    void StepFollowing();
    void StepIdle(float dt);
    bool StepJump(float dt);
    void BeginJump();
    bool IsReachDestination();
    eng::Vec3 NextIdlePos();
    void TryTeleportToPlayerBack();
    void SetAnim(const char* name, float value);
    void SetAnim(const char* name, bool value);
    // The task and combat states' steps, every 0.1 s.
    void StepTask();
    void StepPursuit();
    void StepAttack();
    void AttackTarget();
    void EnterPursuit();
    void ResetMove();
    float FlatDistanceTo(eng::Vec3 point) const;
    void LookAtFlat(eng::Vec3 point);
    void EnterEating();
    void StepEating();
    void CompleteTargetFoodEating(bool despawn, bool resume);
    void ReleaseTargetFood(bool resume);
    bool WalkTo(eng::Vec3 point, bool& failed);
    void LeaveTask(FollowerState previous);
    // Gives the agent a path to `point`; true once there (or when no complete path leads on).
    bool WalkStep(eng::Vec3 point);
    void SetWalking(float stoppingDistance);
    // One frame of a link jump for the walking states; true while it takes the frame.
    bool StepLinkJump(float dt);
    void EnterDrinking();
    void StepDrinking();
    void EnterRuining();
    void StepRuining();
    void UndoRuinInProgress();
    void EnterCalling();
    void StepCalling();
    // Carrying.
    bool TryStartCarryPickup(Item* item);
    void EnterPickingItem();
    void StepPickingItem();
    void PickItemToSlot(Item* item);
    void ReleaseCarriedItem(ItemReleaseResult reason, bool drop);
    void CancelCarryPickup();
    void ReleasePendingCarryItem();
    void OnCarryItemDestroy(Item* item);
    void SubscribeCarryItem(Item* item);
    void TryResumeCarriedItemPickup();
    void PrepareCarryForRelocate();
    void ReleaseCarryForTransition();
    void RefreshItemPickedState();
    bool IsHeldByMe(Item* item) const;
    // Sounds.
    void InitializeSoundSource();
    void PlayFamilySound(const AudioClipVolume& sound);
    // The player's item-pick (or item-put) sound.
    void PlayItemSound(bool picked);
    // One of the player's bite sounds, for the follower's own strike.
    void PlayAttackSound();
    void UpdateEatingSound();

    eng::Ref<DamageTaker> targetDT;
    AIBrain* targetAIBrain = nullptr;
    int combatVersion = 0;
    float attackingStateCooldown = 0;
    float attackingStopDist = 0;
    PlayerAgressor* playerAgressor_ = nullptr;
    eng::Ref<PlayerDamageDealer> playerDamageDealer_;
    eng::Connection playerHits_;
    float taskTick_ = 0;

    eng::Ref<Food> targetFood;
    FoodAction cancelTargetFoodAction;
    bool isTargetFoodEatingStarted = false;
    bool eatingWalkStarted_ = false;
    eng::Vec3 foodPoint_;
    float eatTimer_ = 0;
    eng::Connection foodDestroyed_;

    eng::Ref<Water> targetWater;
    eng::Vec3 drinkPos;
    eng::Vec3 drinkPoint_;
    int drinkPhase_ = 0;
    float drinkTimer_ = 0;
    eng::Ref<RuinItem> targetRuinItem;
    eng::Vec3 ruinPoint_;
    bool ruiningStarted_ = false;
    float ruinTimer_ = 0;
    EndAction callEndAction_;

    PlayerSoundController* sounds_ = nullptr;
    eng::AudioSource* oneShotSource_ = nullptr;
    eng::AudioSource* eatingSource_ = nullptr;

    eng::Ref<Item> pickupTargetItem;
    eng::Ref<Item> carriedItem;
    bool isCarryItemPicked = false;
    bool isFoodItemPicked = false;
    bool hasItemInPickSlot_ = false;
    eng::Vec3 pickupPoint_;
    eng::Connection carryDestroyed_;
    Item* carrySubscribed_ = nullptr;

    eng::NavMeshPath path_;
    eng::NavMeshPath teleportPath_;
    eng::Vec3 idleEntryPlayerPos_;
    float idleTick_ = 0;
    float stayTimer_ = 0;
    float stayLength_ = 0;
    bool firstStay_ = true;
    bool arrivedAtCell_ = false;
    eng::Vec3 followTarget_;
    bool hasFollowTarget_ = false;
    bool jumping_ = false;
    float jumpT_ = 0;
    eng::Vec3 jumpStart_, jumpEnd_, jumpStartFacing_, jumpEndFacing_;
};
