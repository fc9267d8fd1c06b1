#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.hpp"

namespace eng {

// A backend that keeps what it is given, for tests and tools: the mixed stereo frames at its
// rate (the first `maxSeconds` of them; later frames are counted but not kept) and every event
// of the sources (each Play, each one-shot and each Stop of a source that was sounding), in order.
class RecordingAudioBackend : public AudioBackend {
  public:
    explicit RecordingAudioBackend(int rate = 8000, float maxSeconds = 120.0f);

    const char* Name() const override { return "recording"; }
    int SampleRate() const override { return rate_; }
    void Submit(const float* stereo, int frames) override;
    bool WantsSourceEvents() const override { return true; }
    void OnSourceEvent(const AudioSourceEvent& e) override { events_.push_back(e); }

    const std::vector<AudioSourceEvent>& events() const { return events_; }
    // The Play and one-shot events of clips whose name contains `clipPart`, on the source named
    // `source` ("" for any source).
    std::vector<AudioSourceEvent> Starts(std::string_view clipPart = "",
                                         std::string_view source = "") const;
    int CountStarts(std::string_view clipPart = "", std::string_view source = "") const;
    int CountStops(std::string_view source = "") const;

    // Interleaved stereo samples, as mixed.
    const std::vector<float>& samples() const { return samples_; }
    // Every frame submitted, kept or not.
    long long submittedFrames() const { return submittedFrames_; }
    // The largest absolute sample of the kept frames from `fromFrame` on.
    float Peak(long long fromFrame = 0) const;

    // Forgets the events and the samples.
    void Clear();

  private:
    int rate_;
    size_t maxSamples_;
    long long submittedFrames_ = 0;
    std::vector<float> samples_;
    std::vector<AudioSourceEvent> events_;
};

}  // namespace eng
