/*
 * Keeps submitted audio and source events in memory for later queries. Submit fills the sample
 * buffer up to a limit fixed at construction while its frame counter runs on, and the queries scan
 * the kept lists from the start on each call.
 */
#include "engine/audio/recording_audio_backend.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// The limit counts floats, two per frame: 8000 Hz for 120 s gives 1,920,000. A negative duration
// becomes 0, which keeps no samples.
RecordingAudioBackend::RecordingAudioBackend(int rate, float maxSeconds)
    : rate_(std::max(rate, 1)),
      maxSamples_(static_cast<size_t>(std::max(maxSeconds, 0.0f) * static_cast<float>(rate_)) * 2) {
}

void RecordingAudioBackend::Submit(const float* stereo, int frames) {
    if (frames <= 0) return;
    submittedFrames_ += frames;
    const size_t room = maxSamples_ > samples_.size() ? maxSamples_ - samples_.size() : 0;
    // Both operands are even, so a cut falls between frames and never separates left from right.
    const size_t take = std::min(room, static_cast<size_t>(frames) * 2);
    samples_.insert(samples_.end(), stereo, stereo + take);
}

std::vector<AudioSourceEvent> RecordingAudioBackend::Starts(std::string_view clipPart,
                                                            std::string_view source) const {
    std::vector<AudioSourceEvent> out;
    for (const AudioSourceEvent& e : events_) {
        if (e.kind == AudioSourceEvent::Kind::Stop) continue;
        if (!source.empty() && e.source != source) continue;
        // An empty clipPart is found in any name, so the default filters nothing.
        if (e.clip.find(clipPart) == std::string::npos) continue;
        out.push_back(e);
    }
    return out;
}

int RecordingAudioBackend::CountStarts(std::string_view clipPart, std::string_view source) const {
    return static_cast<int>(Starts(clipPart, source).size());
}

int RecordingAudioBackend::CountStops(std::string_view source) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const auto& e) {
        return e.kind == AudioSourceEvent::Kind::Stop && (source.empty() || e.source == source);
    }));
}

float RecordingAudioBackend::Peak(long long fromFrame) const {
    float peak = 0.0f;
    // A start past the kept frames skips the loop and gives 0.
    for (size_t i = static_cast<size_t>(std::max(fromFrame, 0LL)) * 2; i < samples_.size(); ++i)
        peak = std::max(peak, std::fabs(samples_[i]));
    return peak;
}

void RecordingAudioBackend::Clear() {
    events_.clear();
    samples_.clear();
    submittedFrames_ = 0;
}

}  // namespace eng
