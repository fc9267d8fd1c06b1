#pragma once

#include <deque>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/timer.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/services/music_player.hpp"

// What both scenes' music shares: set-up once a player exists (at once, else at its spawn), a
// phase timer of `phaseDuration` seconds whose gain fades in over the first `fadeDuration`
// seconds and out over the last, a melody drawn so that none repeats at once, and a combat layer
// that starts on the first fight and fades in and out with each. While the music is muted for an
// advertisement nothing advances. Offers the state-dump section "music" with the layers and the
// last phases.
class ScenePhaseMusic : public eng::Component {
  public:
    static constexpr const char* kDumpSection = "music";
    static constexpr size_t kPhaseHistory = 32;

    eng::Ref<MusicPlayer> melodyPlayer;
    eng::Ref<MusicPlayer> combatPlayer;
    float phaseDuration = 120;
    float fadeDuration = 3;

    bool IsInitialized() const { return isInitialized_; }
    bool IsAggro() const { return isAggro_; }
    int CurClipIndex() const { return curClipIndex_; }
    float PhaseTimePassed() const { return phaseTimer_.TimePassed(); }

    // The player's combat state as the aggressor reports it; only a change acts.
    void OnAggressionChange(bool inCombat);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  protected:
    struct Phase {
        double startedAt;
        bool melody;
        int clip;
    };
    virtual void SetUp() = 0;
    virtual bool PhaseHoldsInCombat() const = 0;
    virtual void SwitchPhase() = 0;
    virtual void ApplyPhaseGain(float gain) = 0;
    virtual void OnCombatChanged(bool inCombat) = 0;
    virtual eng::Json DumpLayers() const = 0;

    void BeginSetUp();
    void StartCombatMusic(float fade);
    void DrawNextMelody();
    void RestartPhase(bool melody, int clip);
    float PhaseGain() const;
    static eng::Json LayerDump(const MusicPlayer* player);

    Tolmek::Timer phaseTimer_{120, 120};
    int curClipIndex_ = 0;
    bool isAggro_ = false, isCombatPlaying_ = false, isInitialized_ = false;
    std::deque<Phase> phases_;

  private:
    eng::Connection spawned_, aggression_;
};

// The forest: phases of a melody and of forest ambience alternate, the first a melody with
// probability ½. The ambience is heard only at locations of `outsideMask`; a fight silences the
// melody, sets the ambience to `combatAmbientVolume` and holds the phase still.
class ForestMusicController : public ScenePhaseMusic {
  public:
    eng::Ref<MusicPlayer> forestPlayer;
    float combatAmbientVolume = 0.5f;
    int outsideMask = 17;

    bool MelodyIsPlay() const { return melodyIsPlay_; }
    // Switches to the other phase now (only once set up).
    void PlayNextComposition();

  protected:
    void SetUp() override;
    bool PhaseHoldsInCombat() const override { return true; }
    void SwitchPhase() override { PlayNextComposition(); }
    void ApplyPhaseGain(float gain) override;
    void OnCombatChanged(bool inCombat) override;
    eng::Json DumpLayers() const override;

  private:
    bool IsOutside() const;
    void OnLocationChanged();
    bool melodyIsPlay_ = false;
    eng::Connection location_;
};

// The cottage: a melody that changes every phase, the phase running in fights too.
class HouseMusicController : public ScenePhaseMusic {
  protected:
    void SetUp() override;
    bool PhaseHoldsInCombat() const override { return false; }
    void SwitchPhase() override;
    void ApplyPhaseGain(float gain) override;
    void OnCombatChanged(bool inCombat) override;
    eng::Json DumpLayers() const override;
};
