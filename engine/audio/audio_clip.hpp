#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/field_traits.hpp"

namespace eng {

// Decoded sound: interleaved samples in -1..1, mono or stereo. Immutable and shared.
class AudioClip {
  public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int samples() const { return samples_; }
    // Seconds.
    float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
    const std::vector<float>& data() const { return data_; }
    // The value of `channel` at a fractional frame (linear interpolation; 0 outside the clip).
    float Sample(double frame, int channel) const;

    // A clip from the bytes of a RIFF/WAVE file holding 8- or 16-bit PCM, mono or stereo.
    // Null with the reason in `error` for anything else or a damaged file.
    static std::shared_ptr<const AudioClip> FromWav(const std::string& name,
                                                    const std::string& bytes, std::string& error);

  private:
    std::string name_;
    int channels_;
    int frequency_;
    int samples_;
    std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Clips loaded from content WAV files (for example "sounds/jump.wav"), each decoded once. A
// missing or bad file is a logged error naming the file, and gives null.
class AudioClips {
  public:
    static AudioClipPtr Load(const std::string& contentPath);
    static void ClearCache();
};

// Authored clip fields hold the content path of the WAV file ("" for none).
template <>
struct FieldTraits<AudioClipPtr> {
    static const char* TypeName() { return "audio clip"; }
    static bool Read(const Json& j, AudioClipPtr& out, std::string& err);
    static Json Write(const AudioClipPtr& v) { return v ? Json(v->name()) : Json(""); }
};

}  // namespace eng
