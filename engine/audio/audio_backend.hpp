#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
// rate, once per frame, covering the real time that frame took.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Frames per second wanted; 0 when the backend takes no samples at all (nothing is mixed).
    virtual int SampleRate() const = 0;
    virtual void Submit(const float* stereo, int frames) = 0;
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

// An SDL2 audio device fed through SDL's queue (no audio thread of ours). The queue is kept
// short: a frame that finds more than kMaxQueuedSeconds queued drops its samples.
class SdlAudioBackend : public AudioBackend {
  public:
    static constexpr int kRate = 48000;
    static constexpr float kMaxQueuedSeconds = 0.2f;

    // The opened device, or null with SDL's reason in `error`.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;

    const char* Name() const override { return "sdl"; }
    int SampleRate() const override { return rate_; }
    void Submit(const float* stereo, int frames) override;
    // Bytes waiting in SDL's queue.
    unsigned QueuedBytes() const;

  private:
    SdlAudioBackend(unsigned device, int rate) : device_(device), rate_(rate) {}
    unsigned device_;
    int rate_;
    bool primed_ = false;
};

}  // namespace eng
