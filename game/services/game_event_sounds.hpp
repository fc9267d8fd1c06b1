#pragma once

#include <map>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/input.hpp"
#include "game/services/audio_clip_volume.hpp"

namespace eng {
class AudioSource;
}

// A sound row: nothing plays without a clip or at a volume of 0 or less.
using EventSoundSettings = AudioClipVolume;

// Plays a one-shot sound for each game event on its own source (routed to the sound-effects
// group): a child's need met, born or leaving, an achievement, a quest completed or cancelled by
// the player, a level-up, a building upgraded or a nest upgraded or repaired, a frame with
// deposits into storage (once however many), a fight won or escaped (a fight ending in death is
// silent). A cheat gain sounds once, and only when a crossed level is a multiple of 3. The quest,
// achievement and family events arrive as messenger broadcasts of the names below, without
// arguments. Offers the state-dump section "eventSounds" with a count per sound since the process
// started, kept across scene loads.
class GameEventSoundController : public eng::Component {
  public:
    static constexpr const char* kDumpSection = "eventSounds";
    static constexpr const char* kQuestCompleteEvent = Tolmek::GameEvent::QUEST_COMPLETE;
    static constexpr const char* kQuestCancelByPlayerEvent =
        Tolmek::GameEvent::QUEST_CANCEL_BY_PLAYER;
    static constexpr const char* kAchievementReported = Tolmek::GameEvent::ACHIEVEMENT_REPORTED;
    static constexpr const char* kChildNeedSatisfied = Tolmek::GameEvent::CHILD_NEED_SATISFIED;
    static constexpr const char* kChildBorn = Tolmek::GameEvent::CHILD_BORN;
    static constexpr const char* kChildReleased = Tolmek::GameEvent::CHILD_RELEASED;

    EventSoundSettings childDemandCompleteSound, childBirthSound, childLeaveSound, achievementSound,
        questCancelSound, questCompleteSound, levelUpSound, buildingRepairSound,
        storageDepositSound, fightVictorySound, fightEscapeSound;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // How often each sound has played in this process, by field name.
    static const std::map<std::string, int>& Played() { return played_; }

  private:
    void Play(const EventSoundSettings& row, const char* name);
    void BindPlayer();
    void ListenForBroadcasts(bool listen);
    eng::Ref<eng::AudioSource> audio_;
    bool isCheatLevelSoundPending_ = false, isStorageDepositSoundPending_ = false;
    static inline std::map<std::string, int> played_;
    eng::Connection deposit_, leveled_, gained_, spawned_, destroyed_;
    eng::ConnectionList player_;
};
