#include "engine/audio/audio_backend.hpp"

#include <SDL.h>

#include <utility>

namespace eng {
namespace {

void MixCallback(void* userdata, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    static_cast<VoiceMixer*>(userdata)->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL converts to whatever the hardware takes, so the mixer always works at kRate; the
    // device starts paused, so the callback runs only once the backend holds the mixer.
    auto mixer = std::make_unique<VoiceMixer>(kRate);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kCallbackFrames;
    want.callback = MixCallback;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(dev, std::move(mixer)));
    SDL_PauseAudioDevice(dev, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(device_);  // the callback has returned for good
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Publish(std::vector<MixVoice> voices, const std::vector<uint64_t>& cut,
                              double lead) {
    mixer_->Publish(std::move(voices), cut, lead);
}

}  // namespace eng
