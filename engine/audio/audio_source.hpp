#pragma once

#include <functional>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_voice.hpp"
#include "engine/audio/voice_mixer.hpp"
#include "engine/scene/component.hpp"

namespace eng {

class AudioListener;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

// Plays clips: one main clip (Play, with `loop`) and any number of overlapping one-shots. The
// audio system advances playback by real (unscaled) time every frame, whether or not a device
// is open, so `isPlaying`, `time` and the end of a clip behave the same headless. While the
// listener is paused, sources that do not ignore the pause hold their position and still count
// as playing; Pause holds one source and makes it report not playing until UnPause. Disabling
// the source stops it; enabling it plays its clip when `playOnAwake` is set. On a device that
// mixes on its own, a clip played in the frame after the main clip ended on its own follows that
// clip without a gap, whatever the frame rate.
class AudioSource : public Component {
  public:
    static constexpr int kMaxOneShots = 32;

    AudioSource();
    ~AudioSource() override;

    // Authored settings.
    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate, 0..3
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    bool ignoreListenerPause = false;
    float spatialBlend = 0.0f;  // 0: 2D, 1: fully attenuated by distance
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioMixerGroup* outputAudioMixerGroup = nullptr;  // null: the master group

    // Plays `clip` from the start, or from `time` when it was set while stopped.
    void Play();
    // Plays `oneShotClip` once over whatever else plays, at volume × volumeScale.
    void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // Position of the main clip in seconds.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // Audio system: moves playback on by `seconds` of real time.
    void Advance(float seconds, bool listenerPaused);
    // Audio system: adds this source's output; `gain` is everything outside the source.
    void Mix(float* stereo, int frames, int rate, float gain, bool listenerPaused) const;
    // Audio system: this source's voices for a device that mixes on its own, paused ones held.
    void CollectVoices(std::vector<MixVoice>& out, float gain, bool listenerPaused) const;
    // The gain of the source itself: volume, mute, mixer group, distance to the listener.
    float SourceGain(const AudioListener* listener) const;

    static void ForEach(const std::function<void(AudioSource&)>& fn);

  private:
    bool CanPlay(const char* what) const;
    float Pitch() const;
    // The voice's place jumps: the device forgets where it had it.
    static void Restart(AudioVoice& voice);

    bool playing_ = false;  // the main clip
    bool paused_ = false;
    AudioVoice main_;
    uint64_t endedVoice_ = 0;    // the main voice whose clip ended in the last audio step
    double endedOvershoot_ = 0;  // how far past its end that step went
    std::vector<AudioVoice> oneShots_;
};

}  // namespace eng
