#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/voice_mixer.hpp"

namespace eng {

// Something that happened on an audio source, told to the backend as it happens.
struct AudioSourceEvent {
    enum class Kind { Play, OneShot, Stop };
    Kind kind = Kind::Play;
    std::string source;  // the source's object name
    std::string clip;    // the clip's name ("" for Stop)
    // Play: the source's volume; OneShot: the one-shot's volume scale; Stop: 0.
    float volume = 0.0f;
    std::string group;  // the source's mixer group ("Master" when it has none)
    int64_t frame = 0;  // the frame counter when it happened
};

// Where mixed sound goes. The audio system hands it interleaved stereo float frames at its
// rate, once per frame, covering the real time that frame took; or, for a device that mixes in
// its own callback, the voices sounding at the end of each frame.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Frames per second wanted; 0 when the backend takes no samples at all (nothing is mixed).
    virtual int SampleRate() const = 0;
    virtual void Submit(const float* stereo, int frames) = 0;
    // Whether the backend mixes for itself from Publish instead of taking Submit's samples.
    virtual bool MixesInCallback() const { return false; }
    virtual void Publish(std::vector<MixVoice> /*voices*/, const std::vector<uint64_t>& /*cut*/,
                         double /*lead*/) {}
    // Whether OnSourceEvent wants to hear what the sources do (devices do not).
    virtual bool WantsSourceEvents() const { return false; }
    virtual void OnSourceEvent(const AudioSourceEvent&) {}
};

// Takes nothing: headless runs and machines without a sound device.
class SilentAudioBackend : public AudioBackend {
  public:
    const char* Name() const override { return "silent"; }
    int SampleRate() const override { return 0; }
    void Submit(const float*, int) override {}
};

// An SDL2 audio device that mixes in SDL's callback, on SDL's audio thread, at the device's own
// pace: the game thread only publishes its voices once per frame, so a slow or uneven frame rate
// never starves the device.
class SdlAudioBackend : public AudioBackend {
  public:
    static constexpr int kRate = 48000;
    // Stereo frames per callback: about 21 ms at 48 kHz.
    static constexpr int kCallbackFrames = 1024;

    // The opened device, or null with SDL's reason in `error`.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;

    const char* Name() const override { return "sdl"; }
    int SampleRate() const override { return mixer_->rate(); }
    void Submit(const float*, int) override {}
    bool MixesInCallback() const override { return true; }
    void Publish(std::vector<MixVoice> voices, const std::vector<uint64_t>& cut,
                 double lead) override;

  private:
    SdlAudioBackend(unsigned device, std::unique_ptr<VoiceMixer> mixer)
        : device_(device), mixer_(std::move(mixer)) {}
    unsigned device_;
    std::unique_ptr<VoiceMixer> mixer_;
};

}  // namespace eng
