/*
 * Describes the audio components to the component registry by name and hands the audio system to
 * RegisterSystem.
 */
#include "engine/audio/register.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/scene/component_registry.hpp"

namespace eng {

void RegisterAudioComponents() {
    // The chain hangs on the Register call that opens it, so a new AudioSource field belongs
    // before the closing semicolon. Each Field pairs a text name with a member pointer; renaming
    // the member leaves the text name as it was.
    ComponentRegistry::Get()
        .Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    ComponentRegistry::Get().Register<AudioListener>("AudioListener");
    RegisterSystem(&AudioSystem::Get());
}

}  // namespace eng
