#pragma once

#include "engine/core/signal.hpp"
#include "game/foundation/game_events.hpp"

namespace Tolmek {

// The names under which the player object announces itself through the messenger, and the
// argument-less broadcasts of moments the game's sounds follow (sent whether or not anyone
// listens).
struct GameEvent {
    static constexpr const char* PLAYER_SPAWNED = "PLAYER_SPAWNED";
    static constexpr const char* PLAYER_DESTROY = "PLAYER_DESTROY";
    static constexpr const char* QUEST_COMPLETE = "QuestCompleteEvent";
    static constexpr const char* QUEST_CANCEL_BY_PLAYER = "QuestCancelByPlayerEvent";
    static constexpr const char* ACHIEVEMENT_REPORTED = "AchievementReported";
    static constexpr const char* CHILD_NEED_SATISFIED = "ChildNeedSatisfied";
    static constexpr const char* CHILD_BORN = "ChildBorn";
    static constexpr const char* CHILD_RELEASED = "ChildReleased";
    static constexpr const char* STARTUP_COMPLETED = "StartupCompleted";
};

// Connects parts of the game that hold no reference to each other: the on-screen joystick and
// buttons (plain flags read and cleared by their consumers), the get-spouse event, and the quest
// and achievement notification channels. Static for the process; nothing resets it.
class Input {
  public:
    Input() = delete;

    static inline float horAxis = 0.0f;
    static inline float vertAxis = 0.0f;
    static inline bool isJumpPressed = false;
    static inline bool isAttackPressed = false;
    static inline bool isPickDropPressed = false;
    static inline bool isEatPressed = false;
    static inline bool isUpgradePressed = false;
    static inline bool isNestUpgradePressed = false;
    static inline bool isNestRepairPressed = false;
    static inline bool isSleepPressed = false;
    static inline bool isSleepAction = false;
    static inline bool isDrinkPressed = false;
    static inline bool isMakeEatPressed = false;
    static inline bool isSceneChangePressed = false;
    static inline bool isRuinPressed = false;
    static inline bool isTeleportPressed = false;
    static inline bool IsQuestCancelPressed = false;
    static inline bool isUndoPressed = false;

    // The keyboard or gamepad axis when it reads non-zero, otherwise the joystick's value.
    static float HorAxis();
    static void SetHorAxis(float v) { horAxis = v; }
    static float VertAxis();
    static void SetVertAxis(float v) { vertAxis = v; }

    // Sender (always null) only; the get-spouse button raises it.
    static eng::Signal<void*>& GetWifePressed();
    static void RaiseGetWifePressed();

    static eng::Signal<QuestEventType, const QuestEventArgs*>& QuestEvent();
    static eng::Signal<AchievementType, const AchievementEventArgs*>& AchievementEvent();
    // Synchronous, in subscription order; nothing happens without subscribers.
    static void FireQuestEvent(QuestEventType type, const QuestEventArgs* args = nullptr);
    static void FireAchievementEvent(AchievementType type,
                                     const AchievementEventArgs* args = nullptr);
};

}  // namespace Tolmek
