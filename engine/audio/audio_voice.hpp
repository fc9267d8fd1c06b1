#pragma once

#include "engine/audio/audio_clip.hpp"

namespace eng {

// One clip playing on a source: its position in seconds of clip time.
struct AudioVoice {
    AudioClipPtr clip;
    double position = 0.0;
    float volumeScale = 1.0f;

    // Moves on by `seconds` of clip time; false once a voice that does not loop has ended.
    bool Advance(double seconds, bool loop);
    // Adds `frames` stereo frames at `rate` Hz from the current position, without moving it.
    void Mix(float* stereo, int frames, int rate, float pitch, float gain, bool loop) const;
};

}  // namespace eng
