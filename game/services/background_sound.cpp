/*
 * Finds or adds the object's audio source in Awake, gives it the sound-effects group unless one is
 * already assigned, and plays one-shots on it; a missing clip or source makes a call do nothing.
 */
#include "game/services/background_sound.hpp"

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"

void BackgroundSound::Awake() {
    if (!audioSource) audioSource = GetComponent<eng::AudioSource>();
    if (!audioSource) {
        audioSource = gameObject()->AddComponent<eng::AudioSource>();
        audioSource->playOnAwake = false;
    }
    if (!audioSource->outputAudioMixerGroup)
        audioSource->outputAudioMixerGroup =
            eng::AudioMixer::Main().FindGroup(eng::AudioMixer::kSfxGroup);
}

void BackgroundSound::PlayOneShot(const eng::AudioClipPtr& clip, float volume) {
    if (clip && audioSource) audioSource->PlayOneShot(clip, volume);
}
