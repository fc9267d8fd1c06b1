#include "engine/audio/audio_backend.hpp"

#include <SDL.h>

#include <vector>

namespace eng {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(dev, 0);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(dev, have.freq));
}

SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

unsigned SdlAudioBackend::QueuedBytes() const {
    return SDL_GetQueuedAudioSize(device_);
}

void SdlAudioBackend::Submit(const float* stereo, int frames) {
    if (frames <= 0) return;
    const unsigned frameBytes = 2 * sizeof(float);
    if (!primed_) {
        // A little silence ahead absorbs the jitter between frames.
        std::vector<float> lead(static_cast<size_t>(rate_ / 20) * 2, 0.0f);
        SDL_QueueAudio(device_, lead.data(), static_cast<Uint32>(lead.size() * sizeof(float)));
        primed_ = true;
    }
    if (QueuedBytes() > static_cast<unsigned>(kMaxQueuedSeconds * rate_) * frameBytes) return;
    SDL_QueueAudio(device_, stereo, static_cast<Uint32>(frames) * frameBytes);
}

}  // namespace eng
