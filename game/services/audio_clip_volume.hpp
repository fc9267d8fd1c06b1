#pragma once

#include "engine/audio/audio_clip.hpp"

// An authored clip and the volume it plays at ({"clip": path, "volume": number}).
struct AudioClipVolume {
    eng::AudioClipPtr clip;
    float volume = 1;
};

void from_json(const eng::Json& j, AudioClipVolume& row);
void to_json(eng::Json& j, const AudioClipVolume& row);
