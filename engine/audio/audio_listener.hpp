#pragma once

#include "engine/scene/component.hpp"

namespace eng {

// The ears of the scene (spatial sounds are attenuated by their distance to the first active
// listener) and the global audio switches: `pause` holds every source that does not ignore the
// listener pause where it is; `volume` (0..1) scales all output.
class AudioListener : public Component {
  public:
    AudioListener();
    ~AudioListener() override;

    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float volume);

    // The first active and enabled listener, or null.
    static AudioListener* Active();
    // Pause off, volume 1 (engine reset).
    static void ResetState();
};

}  // namespace eng
