/*
 * Loops one clip at a time on its own source, whose volume is the product of a fading layer
 * volume, the public Volume, the clip's own volume and a playback gain. PlayClip, StopPlayback and
 * SetVolume record what is wanted, and Update moves the fade along. MusicController keeps the
 * enabled players and passes the advertisement mute to them; requests made while muted are kept
 * and take effect on unmuting.
 */
#include "game/services/music_player.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"

void MusicPlayer::Awake() {
    audio_ = GetComponent<eng::AudioSource>();
    if (!audio_) audio_ = gameObject()->AddComponent<eng::AudioSource>();
    eng::AudioSource* s = audio_.Get();
    s->playOnAwake = false;
    s->ignoreListenerPause = true;
    s->loop = true;
    if (!s->outputAudioMixerGroup)
        s->outputAudioMixerGroup = eng::AudioMixer::Main().FindGroup(eng::AudioMixer::kMusicGroup);
    s->volume = 0;
    s->Stop();
}

void MusicPlayer::OnEnable() {
    MusicController::Register(this);
}

void MusicPlayer::OnDisable() {
    MusicController::Unregister(this);
}

void MusicPlayer::OnDestroy() {
    MusicController::Unregister(this);
}

float MusicPlayer::AppliedSourceVolume() const {
    const eng::AudioSource* s = audio_.Get();
    return s ? s->volume : 0.0f;
}

// For example, 0.5 × 0.8 × 1 × 0.5 gives a source volume of 0.2. Volume is remembered even while
// muted, so Update can notice later changes to it.
void MusicPlayer::ApplyVolume() {
    eng::AudioSource* s = audio_.Get();
    appliedVolume_ = Volume;
    if (!s) return;
    s->volume = isAdsMuted_ ? 0.0f
                            : std::clamp(curVolume_ * Volume * currentClipVolume_ * playbackGain_,
                                         0.0f, 1.0f);
}

// The index is clamped, so 7 in a list of 3 plays clip 2. Playback starts at gain 0 and stays
// silent until SetPlaybackGain is called; while muted the clip is only prepared, and SetAdsMuted
// starts it.
void MusicPlayer::PlayClip(int index) {
    eng::AudioSource* s = audio_.Get();
    if (!s || AudioClips.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(AudioClips.size()) - 1);
    s->Stop();
    s->clip = AudioClips[static_cast<size_t>(index)].clip;
    currentClipIndex_ = index;
    currentClipVolume_ = AudioClips[static_cast<size_t>(index)].volume;
    s->loop = true;
    isPlaybackRequested_ = true;
    playbackGain_ = 0;
    ApplyVolume();
    if (!isAdsMuted_ && s->clip) s->Play();
}

void MusicPlayer::StopPlayback() {
    isPlaybackRequested_ = false;
    volumeFadeSpeed_ = 0;
    playbackGain_ = 0;
    ApplyVolume();
    if (eng::AudioSource* s = audio_.Get()) s->Stop();
}

void MusicPlayer::SetVolume(float target, float fade) {
    volumeFadeSpeed_ = 0;
    targetVolume_ = target;
    if (!audio_) return;
    if (fade <= 0) {
        curVolume_ = target;
        ApplyVolume();
        return;
    }
    // Speed is measured from the current volume, so an interrupted fade still takes the full time:
    // from 0.4 to 1 over 3 seconds is 0.2 per second.
    volumeFadeSpeed_ = std::abs(target - curVolume_) / fade;
}

void MusicPlayer::SetPlaybackGain(float gain) {
    playbackGain_ = std::clamp(gain, 0.0f, 1.0f);
    ApplyVolume();
}

void MusicPlayer::SetAdsMuted(bool muted) {
    isAdsMuted_ = muted;
    eng::AudioSource* s = audio_.Get();
    if (!s) return;
    if (muted) {
        s->volume = 0;
        if (s->isPlaying()) s->Pause();
        return;
    }
    // An unfinished fade continues from where the mute stopped it; otherwise the volume goes
    // straight to its target.
    if (volumeFadeSpeed_ <= 0) curVolume_ = targetVolume_;
    ApplyVolume();
    if (isPlaybackRequested_ && s->clip && !s->isPlaying()) {
        // A position above 0 means the clip was paused midway and resumes there; a clip set during
        // the mute is still at 0 and needs Play.
        if (s->time() > 0) {
            s->UnPause();
        } else {
            s->Play();
        }
    }
}

void MusicPlayer::Update() {
    if (isAdsMuted_) return;
    const float rowVolume =
        currentClipIndex_ >= 0 && currentClipIndex_ < static_cast<int>(AudioClips.size())
            ? AudioClips[static_cast<size_t>(currentClipIndex_)].volume
            : currentClipVolume_;
    // Picks up changes to Volume or to the clip's row while the clip is playing.
    if (std::abs(Volume - appliedVolume_) > 1e-6f ||
        std::abs(rowVolume - currentClipVolume_) > 1e-6f) {
        currentClipVolume_ = rowVolume;
        ApplyVolume();
    }
    if (volumeFadeSpeed_ <= 0) return;
    const float step = volumeFadeSpeed_ * eng::Time::deltaTime();
    // Landing exactly on the target when it is within one step prevents overshoot and ends the
    // fade.
    if (std::abs(targetVolume_ - curVolume_) <= step) {
        curVolume_ = targetVolume_;
        volumeFadeSpeed_ = 0;
    } else {
        curVolume_ += targetVolume_ > curVolume_ ? step : -step;
    }
    ApplyVolume();
}

void MusicController::Register(MusicPlayer* player) {
    if (!player) return;
    for (const eng::Ref<MusicPlayer>& p : players_)
        if (p.Get() == player) return;
    players_.emplace_back(player);
    // A player enabled during an advertisement takes on the mute at once.
    player->SetAdsMuted(isAdsMuted_);
}

// Also drops references whose player is gone; a player not in the list is no error, so OnDisable
// and OnDestroy may both call this.
void MusicController::Unregister(MusicPlayer* player) {
    players_.erase(std::remove_if(players_.begin(), players_.end(),
                                  [player](const eng::Ref<MusicPlayer>& p) {
                                      return !p.Get() || p.Get() == player;
                                  }),
                   players_.end());
}

void MusicController::SetAdsMuted(bool muted) {
    if (muted == isAdsMuted_) return;
    isAdsMuted_ = muted;
    // Walking backwards keeps the remaining indices valid when an empty reference is erased.
    for (size_t i = players_.size(); i-- > 0;) {
        if (MusicPlayer* p = players_[i].Get()) {
            p->SetAdsMuted(muted);
        } else {
            players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
