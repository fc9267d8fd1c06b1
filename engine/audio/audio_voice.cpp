/*
 * Moves a voice through its clip in seconds of clip time and adds its samples to a stereo buffer.
 * Mix leaves the position alone, so a caller follows it with Advance.
 */
#include "engine/audio/audio_voice.hpp"

#include <cmath>

namespace eng {

uint64_t AudioVoice::NextId() {
    static uint64_t next = 0;
    return ++next;
}

bool AudioVoice::Advance(double seconds, bool loop) {
    if (!clip) return false;
    const double length = clip->length();
    position += seconds;
    if (position < length) return true;
    if (!loop || length <= 0.0) {
        position = 0.0;
        return false;
    }
    // Keeps the overshoot: in a 2 s loop, 1.9 plus 0.3 goes on at 0.2, not at 0.
    position = std::fmod(position, length);
    return true;
}

int AudioVoice::Mix(float* stereo, int frames, int rate, float pitch, float gain, bool loop) const {
    if (!clip || rate <= 0) return 0;
    const double total = clip->samples();
    const double step = static_cast<double>(pitch) * clip->frequency() / rate;
    const bool audible = gain > 0.0f;
    double frame = position * clip->frequency();
    for (int i = 0; i < frames; ++i, frame += step) {
        if (frame >= total) {
            if (!loop) return i;
            frame = std::fmod(frame, total);
        }
        // A silent voice still steps through the clip, so its end is found at the same frame.
        if (!audible) continue;
        stereo[2 * i] += gain * clip->Sample(frame, 0);
        stereo[2 * i + 1] += gain * clip->Sample(frame, 1);
    }
    return frames;
}

}  // namespace eng
