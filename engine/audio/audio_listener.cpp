/*
 * Keeps the listeners in creation order together with one pause flag and one volume for the whole
 * process. Listeners add and remove themselves as they are built and destroyed, and the audio
 * system reads the rest each step.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {
struct ListenerState {
    bool pause = false;
    float volume = 1.0f;
    std::vector<AudioListener*> listeners;
};
ListenerState& S() {
    static ListenerState s;
    return s;
}
}  // namespace

AudioListener::AudioListener() {
    S().listeners.push_back(this);
}
AudioListener::~AudioListener() {
    std::erase(S().listeners, this);
}

bool AudioListener::pause() {
    return S().pause;
}
void AudioListener::SetPause(bool paused) {
    S().pause = paused;
}
float AudioListener::volume() {
    return S().volume;
}
void AudioListener::SetVolume(float v) {
    // std::clamp passes NaN through, so NaN is refused and the old volume stays.
    if (!std::isnan(v)) S().volume = std::clamp(v, 0.0f, 1.0f);
}

AudioListener* AudioListener::Active() {
    for (AudioListener* l : S().listeners)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioListener::ResetState() {
    S().pause = false;
    S().volume = 1.0f;
}

}  // namespace eng
