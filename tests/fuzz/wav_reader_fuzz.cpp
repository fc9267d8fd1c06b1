// Fuzzes the WAV reader: the input is decoded as a sound file, and a clip it accepts is sampled
// across its whole length, on every channel, as a voice would play it.
#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto clip = eng::AudioClip::FromWav("sounds/fuzz.wav", bytes, error);
    if (!clip) return 0;
    (void)clip->length();
    const double frames = clip->samples();
    for (int step = -1; step <= 9; ++step)
        for (int channel = 0; channel < clip->channels(); ++channel)
            (void)clip->Sample(frames * step / 8.0, channel);
    return 0;
}
