#pragma once

#include "engine/audio/audio_source.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

// The player's two audio sources: one for one-shot sounds and one for the continuous (looping)
// sound of eating or drinking. The family's followers borrow them for their own eating sound.
class PlayerSoundSources : public eng::Component {
  public:
    // Authored.
    eng::Ref<eng::AudioSource> oneShotSource;
    eng::Ref<eng::AudioSource> continuousAudioSource;

    eng::AudioSource* OneShotSource() const { return oneShotSource.Get(); }
    eng::AudioSource* ContinuousAudioSource() const { return continuousAudioSource.Get(); }
};
