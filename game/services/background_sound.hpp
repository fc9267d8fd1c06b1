#pragma once

#include "engine/audio/audio_clip.hpp"
#include "game/foundation/singleton.hpp"

namespace eng {
class AudioSource;
}

// The scene's player of interface clicks and other one-shot sounds. It plays on the audio source of
// its own object (one is added when the object has none), and that source's output goes through
// the sound-effects group, so every sound follows the "sfxVolume" mixer parameter.
class BackgroundSound : public Singleton<BackgroundSound> {
  public:
    eng::AudioClipPtr clickUISound;
    float clickUIVolume = 1.0f;
    eng::AudioSource* audioSource = nullptr;

    // Plays the clip once at the volume when both the clip and the source exist.
    void PlayOneShot(const eng::AudioClipPtr& clip, float volume);
    void PlayUIClick() { PlayOneShot(clickUISound, clickUIVolume); }

    void Awake() override;

  protected:
    void OnSingletonInitialize() override {}
    void OnSingletonDestroy() override {}
};
