#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.hpp"

namespace eng {

// One clip playing on a source: its position in seconds of clip time.
struct AudioVoice {
    AudioClipPtr clip;
    double position = 0.0;
    float volumeScale = 1.0f;
    uint64_t id = 0;       // this start of the clip, for a device that mixes on its own
    uint64_t follows = 0;  // the voice of the same source it starts after, without a gap
    double start = 0;      // where this start of the clip began

    // A fresh id (game thread).
    static uint64_t NextId();

    // Moves on by `seconds` of clip time; false once a voice that does not loop has ended.
    bool Advance(double seconds, bool loop);
    // Adds `frames` stereo frames at `rate` Hz from the current position, without moving it;
    // the frames it sounded before a clip that does not loop ended.
    int Mix(float* stereo, int frames, int rate, float pitch, float gain, bool loop) const;
};

}  // namespace eng
