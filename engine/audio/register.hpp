#pragma once

namespace eng {

// Registers the audio component types ("AudioSource", "AudioListener") with the component
// registry and the audio system with the frame loop. Safe to call more than once.
void RegisterAudioComponents();

}  // namespace eng
