/*
 * Runs a scene's music as timed phases over several MusicPlayer layers. Start waits for a player,
 * then BeginSetUp reads the combat state, draws a melody and calls the scene's SetUp; from then on
 * Update advances the phase timer, switches expired phases and hands the fade gain to the scene
 * class. Combat and location changes act through each layer's volume, phase fades through its
 * playback gain, so both fades can overlap without overwriting each other.
 */
#include "game/services/music_controllers.hpp"

#include <algorithm>

#include "engine/core/math.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_manager.hpp"

namespace {

// The music draws from its own generator, so choosing melodies never shifts the world's draws
// (creatures, items) and a run replays the same with or without music.
eng::Random& MusicRandom() {
    // The fixed seed repeats the same sequence of draws in each run; the static generator carries
    // on across scene loads instead of restarting.
    static eng::Random random(0x6d757369ull);
    return random;
}

PlayerManager* Players() {
    return PlayerManager::IsRegistered() ? Managers::player() : nullptr;
}

int ClipCount(const MusicPlayer* p) {
    return p ? static_cast<int>(p->AudioClips.size()) : 0;
}

}  // namespace

void ScenePhaseMusic::Start() {
    // The callback captures a raw `this`, so the section must be unregistered in OnDestroy.
    StateDump::Register(
        kDumpSection,
        [this] {
            eng::Json phases = eng::Json::array();
            for (const Phase& p : phases_)
                phases.push_back({{"at", p.startedAt}, {"melody", p.melody}, {"clip", p.clip}});
            return eng::Json{{"initialized", isInitialized_},
                             {"inCombat", isAggro_},
                             {"phaseTime", PhaseTimePassed()},
                             {"clip", curClipIndex_},
                             {"adsMuted", MusicController::IsAdsMuted()},
                             {"layers", DumpLayers()},
                             {"phases", phases}};
        },
        this);
    PlayerManager* players = Players();
    if (!players) return;
    if (players->playerGO) {
        BeginSetUp();
        return;
    }
    eng::Ref<ScenePhaseMusic> self(this);
    spawned_ = players->PlayerSpawned.Connect([self](eng::GameObject*) {
        if (ScenePhaseMusic* m = self.Get()) {
            // Only the first spawn sets the music up; running BeginSetUp again would draw another
            // melody and restart the layers.
            m->spawned_.Disconnect();
            m->BeginSetUp();
        }
    });
}

void ScenePhaseMusic::OnDestroy() {
    StateDump::Unregister(kDumpSection, this);
}

// Order matters: the combat state and melody index are set before SetUp, which takes its starting
// volumes and clip from them. The initialized flag comes last, so Update and combat changes do not
// touch layers that are still being prepared.
void ScenePhaseMusic::BeginSetUp() {
    auto* aggressor = PlayerComponentCache::Get<PlayerAgressor>();
    isAggro_ = aggressor && aggressor->IsInCombat();
    if (aggressor) {
        eng::Ref<ScenePhaseMusic> self(this);
        eng::Ref<PlayerAgressor> source(aggressor);
        aggression_ = aggressor->AggressionChangeEvent.Connect([self, source] {
            ScenePhaseMusic* m = self.Get();
            PlayerAgressor* a = source.Get();
            if (m && a) m->OnAggressionChange(a->IsInCombat());
        });
    }
    const int count = ClipCount(melodyPlayer.Get());
    curClipIndex_ = count > 0 ? MusicRandom().Range(0, count) : 0;
    if (MusicPlayer* c = combatPlayer.Get()) c->StopPlayback();
    // A fade of 0 puts the combat layer at full volume at once when the player is already
    // fighting.
    if (isAggro_) StartCombatMusic(0);
    SetUp();
    isInitialized_ = true;
}

void ScenePhaseMusic::OnAggressionChange(bool inCombat) {
    if (inCombat == isAggro_) return;
    isAggro_ = inCombat;
    // Before set-up the new state is only recorded, and SetUp reads it from there.
    if (isInitialized_) OnCombatChanged(inCombat);
}

void ScenePhaseMusic::Update() {
    if (!isInitialized_ || MusicController::IsAdsMuted()) return;
    // A held timer also freezes the phase gain: a forest fight that begins 1 second into a
    // 3-second fade-in keeps the gain at one third until it ends.
    if (!(PhaseHoldsInCombat() && isAggro_)) phaseTimer_.Tick(eng::Time::deltaTime());
    if (phaseTimer_.Expired()) SwitchPhase();
    ApplyPhaseGain(PhaseGain());
}

float ScenePhaseMusic::PhaseGain() const {
    if (fadeDuration <= 0) return 1;
    const float edge = std::min(phaseTimer_.TimePassed(), phaseTimer_.TimeLeft());
    return std::clamp(edge / fadeDuration, 0.0f, 1.0f);
}

void ScenePhaseMusic::StartCombatMusic(float fade) {
    MusicPlayer* c = combatPlayer.Get();
    if (!c) return;
    // The clip is drawn and started only for the first fight; later fights just raise the volume
    // of the same looping clip.
    if (!isCombatPlaying_) {
        isCombatPlaying_ = true;
        const int count = ClipCount(c);
        c->PlayClip(count > 0 ? MusicRandom().Range(0, count) : 0);
        // PlayClip leaves the gain at 0 and ApplyPhaseGain does not touch this layer, so without
        // this line combat music would stay silent.
        c->SetPlaybackGain(1);
    }
    c->SetVolume(1, fade);
}

// Draws among the other clips and steps over the current one: with 4 clips and current index 1,
// draws of 0, 1 and 2 become 0, 2 and 3. With one clip or none the index stays as it is.
void ScenePhaseMusic::DrawNextMelody() {
    const int count = ClipCount(melodyPlayer.Get());
    if (count <= 1) return;
    const int r = MusicRandom().Range(0, count - 1);
    curClipIndex_ = r >= curClipIndex_ ? r + 1 : r;
}

void ScenePhaseMusic::RestartPhase(bool melody, int clip) {
    phaseTimer_.Restart(phaseDuration);
    phases_.push_back({eng::Time::time(), melody, clip});
    // Drops the oldest entry, so the dump holds at most the last kPhaseHistory phases.
    if (phases_.size() > kPhaseHistory) phases_.pop_front();
}

eng::Json ScenePhaseMusic::LayerDump(const MusicPlayer* p) {
    if (!p) return nullptr;
    return {{"volume", p->CurVolume()},
            {"target", p->TargetVolume()},
            {"gain", p->PlaybackGain()},
            {"clip", p->CurrentClipIndex()},
            {"playing", p->IsPlaybackRequested()},
            {"sourceVolume", p->AppliedSourceVolume()}};
}

void ForestMusicController::SetUp() {
    if (PlayerManager* players = Players()) {
        eng::Ref<ForestMusicController> self(this);
        location_ =
            players->LocationChanged.Connect([self](PlayerManager&, const LocationChangedArgs&) {
                if (ForestMusicController* m = self.Get()) m->OnLocationChanged();
            });
    }
    melodyIsPlay_ = MusicRandom().Value() < 0.5f;
    if (MusicPlayer* m = melodyPlayer.Get()) m->StopPlayback();
    // The ambience gets volume only outside and in its own phase, reduced if a fight is already
    // on.
    if (MusicPlayer* f = forestPlayer.Get())
        f->SetVolume(IsOutside() && !melodyIsPlay_ ? (isAggro_ ? combatAmbientVolume : 1.0f) : 0.0f,
                     0);
    if (melodyIsPlay_) {
        if (MusicPlayer* m = melodyPlayer.Get()) {
            m->SetVolume(isAggro_ ? 0.0f : 1.0f, 0);
            m->PlayClip(curClipIndex_);
        }
    } else if (MusicPlayer* f = forestPlayer.Get()) {
        f->PlayClip(0);
    }
    RestartPhase(melodyIsPlay_, melodyIsPlay_ ? curClipIndex_ : 0);
}

// Until the flag flips near the end, melodyIsPlay_ names the phase that is ending, so each branch
// stops that layer and starts the other. The next melody is drawn as the current one ends, ready
// for the phase after the ambience. RestartPhase has to follow the flip to record the new phase.
void ForestMusicController::PlayNextComposition() {
    if (!isInitialized_) return;
    if (melodyIsPlay_) {
        if (MusicPlayer* m = melodyPlayer.Get()) m->StopPlayback();
        DrawNextMelody();
        if (MusicPlayer* f = forestPlayer.Get()) {
            f->SetVolume(!IsOutside() ? 0.0f : (isAggro_ ? combatAmbientVolume : 1.0f), 0);
            f->PlayClip(0);
        }
    } else {
        if (MusicPlayer* f = forestPlayer.Get()) f->StopPlayback();
        if (MusicPlayer* m = melodyPlayer.Get()) {
            m->SetVolume(isAggro_ ? 0.0f : 1.0f, 0);
            m->PlayClip(curClipIndex_);
        }
    }
    melodyIsPlay_ = !melodyIsPlay_;
    RestartPhase(melodyIsPlay_, melodyIsPlay_ ? curClipIndex_ : 0);
}

// The idle layer is held at gain 0, so a volume change on it is not heard.
void ForestMusicController::ApplyPhaseGain(float gain) {
    if (MusicPlayer* f = forestPlayer.Get()) f->SetPlaybackGain(melodyIsPlay_ ? 0.0f : gain);
    if (MusicPlayer* m = melodyPlayer.Get()) m->SetPlaybackGain(melodyIsPlay_ ? gain : 0.0f);
}

// Tests the location as bits: with the default mask 17 (16 + 1), locations 1 and 16 are outside,
// while 2 gives 0 and is not. Without a player manager location 1 is assumed.
bool ForestMusicController::IsOutside() const {
    const PlayerManager* players = Players();
    const int location = players ? static_cast<int>(players->CurLocation()) : 1;
    return (location & outsideMask) != 0;
}

void ForestMusicController::OnLocationChanged() {
    MusicPlayer* f = forestPlayer.Get();
    if (!f) return;
    const float target =
        IsOutside() ? (melodyIsPlay_ ? 0.0f : (isAggro_ ? combatAmbientVolume : 1.0f)) : 0.0f;
    f->SetVolume(target, fadeDuration);
}

void ForestMusicController::OnCombatChanged(bool inCombat) {
    MusicPlayer* m = melodyPlayer.Get();
    MusicPlayer* f = forestPlayer.Get();
    if (inCombat) {
        if (m) m->SetVolume(0, fadeDuration);
        // The ambience is changed only when it should be audible; otherwise this would raise it
        // indoors or during a melody phase.
        if (f && !melodyIsPlay_ && IsOutside()) f->SetVolume(combatAmbientVolume, fadeDuration);
        StartCombatMusic(fadeDuration);
        return;
    }
    if (melodyIsPlay_) {
        if (m) m->SetVolume(1, fadeDuration);
    } else if (f && IsOutside()) {
        // Indoors the ambience stays silent, and OnLocationChanged raises it when the player goes
        // out.
        f->SetVolume(1, fadeDuration);
    }
    // The combat clip is faded out but not stopped, which is why isCombatPlaying_ stays set.
    if (MusicPlayer* c = combatPlayer.Get()) c->SetVolume(0, fadeDuration);
}

eng::Json ForestMusicController::DumpLayers() const {
    return {{"scene", "forest"},
            {"melodyPhase", melodyIsPlay_},
            {"melody", LayerDump(melodyPlayer.Get())},
            {"ambience", LayerDump(forestPlayer.Get())},
            {"combat", LayerDump(combatPlayer.Get())}};
}

void HouseMusicController::SetUp() {
    if (MusicPlayer* m = melodyPlayer.Get()) {
        m->SetVolume(isAggro_ ? 0.0f : 1.0f, 0);
        m->PlayClip(curClipIndex_);
    }
    RestartPhase(true, curClipIndex_);
}

void HouseMusicController::SwitchPhase() {
    MusicPlayer* m = melodyPlayer.Get();
    if (m) m->StopPlayback();
    DrawNextMelody();
    if (m) {
        // Phases also change during fights here, so the new melody may start at volume 0;
        // OnCombatChanged fades it in when the fight ends.
        m->SetVolume(isAggro_ ? 0.0f : 1.0f, 0);
        m->PlayClip(curClipIndex_);
    }
    RestartPhase(true, curClipIndex_);
}

void HouseMusicController::ApplyPhaseGain(float gain) {
    if (MusicPlayer* m = melodyPlayer.Get()) m->SetPlaybackGain(gain);
}

void HouseMusicController::OnCombatChanged(bool inCombat) {
    MusicPlayer* m = melodyPlayer.Get();
    if (inCombat) {
        if (m) m->SetVolume(0, fadeDuration);
        StartCombatMusic(fadeDuration);
        return;
    }
    if (m) m->SetVolume(1, fadeDuration);
    if (MusicPlayer* c = combatPlayer.Get()) c->SetVolume(0, fadeDuration);
}

eng::Json HouseMusicController::DumpLayers() const {
    return {{"scene", "house"},
            {"melody", LayerDump(melodyPlayer.Get())},
            {"combat", LayerDump(combatPlayer.Get())}};
}
