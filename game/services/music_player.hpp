#pragma once

#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/services/audio_clip_volume.hpp"

namespace eng {
class AudioSource;
}

// One layer of background music: a looping source (on its own object, routed to the mixer's
// music group, deaf to the listener's pause) playing one of its clips. Its loudness is
// curVolume × Volume × the clip row's volume × playbackGain, and 0 while muted for an
// advertisement. Fades run on game time and hold still while the clock or the mute stops them.
// Enabled layers are listed in MusicController.
class MusicPlayer : public eng::Component {
  public:
    using ClipSettings = AudioClipVolume;

    std::vector<ClipSettings> AudioClips;
    float Volume = 1;

    void PlayClip(int index);
    void StopPlayback();
    void SetVolume(float target, float fade);
    void SetPlaybackGain(float gain);
    void SetAdsMuted(bool muted);

    float CurVolume() const { return curVolume_; }
    float TargetVolume() const { return targetVolume_; }
    float PlaybackGain() const { return playbackGain_; }
    int CurrentClipIndex() const { return currentClipIndex_; }
    bool IsPlaybackRequested() const { return isPlaybackRequested_; }
    // The volume the source was last given.
    float AppliedSourceVolume() const;
    eng::AudioSource* Audio() const { return audio_.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void ApplyVolume();
    eng::Ref<eng::AudioSource> audio_;
    float targetVolume_ = 0, curVolume_ = 0, volumeFadeSpeed_ = 0, playbackGain_ = 0;
    int currentClipIndex_ = -1;
    float currentClipVolume_ = 1, appliedVolume_ = 1;
    bool isPlaybackRequested_ = false, isAdsMuted_ = false;
};

// The process-wide list of enabled music layers and their advertisement mute.
class MusicController {
  public:
    MusicController() = delete;
    static void Register(MusicPlayer* player);
    static void Unregister(MusicPlayer* player);
    // Passes a changed state to every layer, the last registered first.
    static void SetAdsMuted(bool muted);
    static bool IsAdsMuted() { return isAdsMuted_; }
    static const std::vector<eng::Ref<MusicPlayer>>& Players() { return players_; }

  private:
    static inline std::vector<eng::Ref<MusicPlayer>> players_;
    static inline bool isAdsMuted_ = false;
};
