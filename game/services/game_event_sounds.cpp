/*
 * Turns gameplay signals and messenger broadcasts into one-shot sounds on a single audio source.
 * Start prepares the source and subscribes, while BindPlayer connects to the current player's
 * components and runs again at each spawn. Handlers either call Play directly or set a pending
 * flag: storage deposits wait for LateUpdate, cheat levels for the cheat's XpGained signal. Each
 * handler holds a Ref to the controller and does nothing once that Ref is empty.
 */
#include "game/services/game_event_sounds.hpp"

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/messenger.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/player_hole_builder.hpp"
#include "game/world/player_nest_builder.hpp"

namespace {

using Broadcast = Messenger<>;

// Checks the levels gained, leaving out the previous one and including the new one: going from 2
// to 4 tests 3 and returns true, going from 3 to 5 tests 4 and 5 and returns false.
bool CrossesMultipleOfThree(const LevelChangedArgs& a) {
    for (int level = a.PrevLevel + 1; level <= a.CurLevel; ++level)
        if (level % 3 == 0) return true;
    return false;
}

}  // namespace

// The count rises only after the clip is handed to the source, so rows without a clip or with no
// volume never appear in the dump.
void GameEventSoundController::Play(const EventSoundSettings& row, const char* name) {
    eng::AudioSource* s = audio_.Get();
    if (!s || !row.clip || row.volume <= 0) return;
    s->PlayOneShot(row.clip, row.volume);
    ++played_[name];
}

void GameEventSoundController::Start() {
    audio_ = GetComponent<eng::AudioSource>();
    if (!audio_) audio_ = gameObject()->AddComponent<eng::AudioSource>();
    audio_->playOnAwake = false;
    if (!audio_->outputAudioMixerGroup)
        audio_->outputAudioMixerGroup =
            eng::AudioMixer::Main().FindGroup(eng::AudioMixer::kSfxGroup);
    // The lambda needs no instance because the counts are static; `this` is the owner that
    // OnDestroy passes to Unregister.
    StateDump::Register(
        kDumpSection, [] { return eng::Json(played_); }, this);
    eng::Ref<GameEventSoundController> self(this);
    // Managers are looked up only here, so one that is not registered yet leaves its sounds
    // unconnected for this controller.
    if (HolesManager::IsRegistered())
        deposit_ = Managers::holes()->ResourceAdded.Connect([self](const ResourceAddedArgs& a) {
            GameEventSoundController* c = self.Get();
            // Only marks the deposit, so several in one frame collapse into the single sound
            // LateUpdate plays.
            if (c && a.reason == ResourceAddedReason::StorageDeposit && a.resourceAmount > 0)
                c->isStorageDepositSoundPending_ = true;
        });
    if (PlayerManager* players = PlayerManager::IsRegistered() ? Managers::player() : nullptr) {
        leveled_ = players->LeveledUp.Connect([self](PlayerManager&, const LevelChangedArgs& a) {
            GameEventSoundController* c = self.Get();
            if (!c) return;
            if (a.Source != ExperienceSource::Cheat) {
                c->Play(c->levelUpSound, "levelUpSound");
            } else if (CrossesMultipleOfThree(a)) {
                // One cheat gain may raise several level signals, so the sound is held until
                // XpGained, which must follow them for the flag to be used by the same gain.
                c->isCheatLevelSoundPending_ = true;
            }
        });
        gained_ = players->XpGained.Connect([self](PlayerManager&, const XpGainedEventArgs& a) {
            GameEventSoundController* c = self.Get();
            if (!c || a.Source != ExperienceSource::Cheat || !c->isCheatLevelSoundPending_) return;
            c->isCheatLevelSoundPending_ = false;
            c->Play(c->levelUpSound, "levelUpSound");
        });
        spawned_ = players->PlayerSpawned.Connect([self](eng::GameObject*) {
            if (GameEventSoundController* c = self.Get()) c->BindPlayer();
        });
        destroyed_ = players->PlayerDestroyEvent.Connect([self](eng::GameObject*) {
            // Drops the connections to the old player's components; the next spawn makes new ones.
            if (GameEventSoundController* c = self.Get()) c->player_.Clear();
        });
        // A player that spawned before this Start will not raise PlayerSpawned for it, so it is
        // bound here.
        if (players->playerGO) BindPlayer();
    }
    ListenForBroadcasts(true);
}

void GameEventSoundController::BindPlayer() {
    // Clearing first keeps a repeated bind from connecting twice and doubling each sound.
    player_.Clear();
    eng::Ref<GameEventSoundController> self(this);
    // Builds a handler that ignores whatever arguments its signal passes. The row is a pointer to
    // member, so its clip and volume are read when the event happens, not when the handler is
    // connected.
    auto sound = [self](EventSoundSettings GameEventSoundController::*row, const char* name) {
        return [self, row, name](auto&&...) {
            if (GameEventSoundController* c = self.Get()) c->Play(c->*row, name);
        };
    };
    if (auto* aggressor = PlayerComponentCache::Get<PlayerAgressor>())
        player_ += aggressor->CombatEnded.Connect(
            [self](PlayerAgressor&, const PlayerAgressor::CombatEndedArgs& a) {
                GameEventSoundController* c = self.Get();
                if (!c) return;
                if (a.Outcome == PlayerAgressor::CombatOutcome::Victory)
                    c->Play(c->fightVictorySound, "fightVictorySound");
                else if (a.Outcome == PlayerAgressor::CombatOutcome::Escape)
                    c->Play(c->fightEscapeSound, "fightEscapeSound");
            });
    const auto building =
        sound(&GameEventSoundController::buildingRepairSound, "buildingRepairSound");
    if (auto* holes = PlayerComponentCache::Get<PlayerHoleBuilder>())
        player_ += holes->UpgradeEvent.Connect(building);
    if (auto* nests = PlayerComponentCache::Get<PlayerNestBuilder>()) {
        player_ += nests->UpgradeNestEvent.Connect(building);
        player_ += nests->RepairNestEvent.Connect(building);
    }
}

void GameEventSoundController::ListenForBroadcasts(bool listen) {
    struct Entry {
        const char* event;
        EventSoundSettings GameEventSoundController::*row;
        const char* name;
    };
    // Static storage gives each entry the same address in both calls, which the listener key below
    // depends on.
    static const Entry kEntries[] = {
        {kQuestCompleteEvent, &GameEventSoundController::questCompleteSound, "questCompleteSound"},
        {kQuestCancelByPlayerEvent, &GameEventSoundController::questCancelSound,
         "questCancelSound"},
        {kAchievementReported, &GameEventSoundController::achievementSound, "achievementSound"},
        {kChildNeedSatisfied, &GameEventSoundController::childDemandCompleteSound,
         "childDemandCompleteSound"},
        {kChildBorn, &GameEventSoundController::childBirthSound, "childBirthSound"},
        {kChildReleased, &GameEventSoundController::childLeaveSound, "childLeaveSound"},
    };
    for (const Entry& e : kEntries) {
        // One identity per entry, so the handler added is the one removed.
        const void* key = &e;
        eng::Ref<GameEventSoundController> self(this);
        Broadcast::Handler handler(key, [self, row = e.row, name = e.name] {
            if (GameEventSoundController* c = self.Get()) c->Play(c->*row, name);
        });
        if (listen) {
            Broadcast::AddListener(e.event, handler);
        } else {
            Broadcast::RemoveListener(e.event, handler);
        }
    }
}

// The flag is cleared before playing, so a deposit row without a clip does not stay pending.
void GameEventSoundController::LateUpdate() {
    if (!isStorageDepositSoundPending_) return;
    isStorageDepositSoundPending_ = false;
    Play(storageDepositSound, "storageDepositSound");
}

// Removal rebuilds the handlers with the same keys, so it does not need the ones added in Start.
void GameEventSoundController::OnDestroy() {
    ListenForBroadcasts(false);
    StateDump::Unregister(kDumpSection, this);
}
