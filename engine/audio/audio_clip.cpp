/*
 * Decodes WAV bytes into float clips and hands them out by content path. AudioClips::Load asks the
 * cache first, then reads the file and passes its bytes to AudioClip::FromWav, which walks the
 * chunks, checks the format through ReadFormat and converts the samples only once both the format
 * and the data are known. Failures travel up as a null clip with text in an error string, and Load
 * logs that text. The FieldTraits reader goes through Load too, so fields naming the same path
 * share one clip while it is cached.
 */
#include "engine/audio/audio_clip.hpp"

#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"

namespace eng {
namespace {
constexpr const char* kClipPrefix = "Audio clip '";
constexpr const char* kNotLoaded = "' could not be loaded: ";
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Little-endian read. Going through uint8_t stops bytes above 0x7F from sign-extending, and the
// caller must make sure four bytes exist at `at`.
uint32_t U32(const std::string& b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Expects the whole chunk to lie inside `b`, which FromWav checks first. On false, `f` may be
// partly filled and `error` holds the reason.
bool ReadFormat(const std::string& b, size_t at, uint32_t size, WavFormat& f, std::string& error) {
    if (size < 16) return error = "the format chunk is too short", false;
    f.format = U16(b, at);
    f.channels = U16(b, at + 2);
    f.rate = U32(b, at + 4);
    f.blockAlign = U16(b, at + 12);
    f.bits = U16(b, at + 14);
    if (f.format == kFormatExtensible) {
        // The sub-format read below sits at bytes 24 and 25, past the 16 bytes checked so far.
        if (size < 40) return error = "the extensible format chunk is too short", false;
        f.format = U16(b, at + 24);  // first two bytes of the sub-format GUID
    }
    if (f.format != kFormatPcm)
        return error = "not PCM (format " + std::to_string(f.format) + ")", false;
    if (f.channels != 1 && f.channels != 2)
        return error = std::to_string(f.channels) + " channels (mono or stereo only)", false;
    if (f.bits != 8 && f.bits != 16)
        return error = std::to_string(f.bits) + "-bit samples (8 or 16 only)", false;
    if (f.rate < 1000 || f.rate > 384000)
        return error = "sample rate " + std::to_string(f.rate) + " is out of range", false;
    // 16-bit stereo must give 2 * 16 / 8 = 4. As channels and bits are already checked, passing
    // this also means blockAlign is not zero, and FromWav divides by it.
    if (f.blockAlign != f.channels * f.bits / 8)
        return error = "inconsistent block alignment", false;
    return true;
}
}  // namespace

// Members initialize in declaration order, so samples_ can use the corrected channels_ and the
// size of `data` before it is moved into data_. Ten floats in stereo make 5 frames. The minimum of
// 1 keeps both this division and the one in length() off zero.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency),
      samples_(static_cast<int>(data.size() / static_cast<size_t>(channels_))),
      data_(std::move(data)) {}

// At frame 2.25, values 0.4 and 0.8 in frames 2 and 3 give 0.4 + 0.4 * 0.25 = 0.5. A channel past
// the last one reads the last, so a mono clip answers for the right side as well.
float AudioClip::Sample(double frame, int channel) const {
    if (frame < 0 || samples_ == 0) return 0.0f;
    const size_t i = static_cast<size_t>(frame);
    if (i >= static_cast<size_t>(samples_)) return 0.0f;
    const int c = channel < channels_ ? channel : channels_ - 1;
    const float a = data_[i * channels_ + c];
    // The last frame has no successor, so it holds its own value instead of reading past the end.
    const float b = i + 1 < static_cast<size_t>(samples_) ? data_[(i + 1) * channels_ + c] : a;
    const float t = static_cast<float>(frame - static_cast<double>(i));
    return a + (b - a) * t;
}

AudioClipPtr AudioClip::FromWav(const std::string& name, const std::string& b, std::string& error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    WavFormat fmt;
    bool haveFormat = false;
    size_t dataAt = 0;
    uint32_t dataSize = 0;
    bool haveData = false;
    // Chunks may come in any order, and ones with other ids are skipped. The first data chunk
    // counts, while a later format chunk replaces an earlier one.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps `body` within the file, so the subtraction cannot wrap; adding
        // `size` to `body` instead could overflow where size_t is 32 bits.
        if (size > b.size() - body) {
            error = "the '" + id + "' chunk is truncated";
            return nullptr;
        }
        if (id == "fmt ") {
            if (!ReadFormat(b, body, size, fmt, error)) return nullptr;
            haveFormat = true;
        } else if (id == "data" && !haveData) {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to even length and the pad byte is not in `size`: a 5-byte body at 20
        // puts the next chunk at 26.
        at = body + size + (size & 1u);
    }
    if (!haveFormat) error = "no format chunk";
    if (haveFormat && !haveData) error = "no data chunk";
    if (!haveFormat || !haveData) return nullptr;
    // An incomplete last frame is dropped: 10 bytes at 4 per frame give 2 frames.
    const size_t frames = dataSize / fmt.blockAlign;
    if (frames == 0) {
        error = "no samples";
        return nullptr;
    }
    std::vector<float> data(frames * fmt.channels);
    for (size_t i = 0; i < data.size(); ++i) {
        if (fmt.bits == 8) {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1, 128 becomes 0 and
            // 255 about 0.992.
            data[i] = (static_cast<float>(static_cast<uint8_t>(b[dataAt + i])) - 128.0f) / 128.0f;
        } else {
            // 16-bit samples are signed; -32768 becomes -1 and 32767 just under 1.
            const auto v = static_cast<int16_t>(U16(b, dataAt + 2 * i));
            data[i] = static_cast<float>(v) / 32768.0f;
        }
    }
    return std::make_shared<AudioClip>(name, fmt.channels, static_cast<int>(fmt.rate),
                                       std::move(data));
}

namespace {
std::map<std::string, AudioClipPtr>& Cache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}
}  // namespace

// Only successes are cached, so a path that failed is read, and its error logged, again on the
// next call.
AudioClipPtr AudioClips::Load(const std::string& contentPath) {
    auto it = Cache().find(contentPath);
    if (it != Cache().end()) return it->second;
    std::string bytes, error;
    AudioClipPtr clip;
    if (Content::ReadText(contentPath, bytes, error))
        clip = AudioClip::FromWav(contentPath, bytes, error);
    if (!clip) {
        Log::Error(kClipPrefix + contentPath + kNotLoaded + error);
        return nullptr;
    }
    Cache()[contentPath] = clip;
    return clip;
}

// Clips still held elsewhere live on, but loading their path again makes a new object that does
// not compare equal to the old pointer.
void AudioClips::ClearCache() {
    Cache().clear();
}

// An empty path is a valid null clip. For a failed load the detailed reason is in the log, and
// `err` only names the path.
bool FieldTraits<AudioClipPtr>::Read(const Json& j, AudioClipPtr& out, std::string& err) {
    if (!j.is_string()) return err = "expected the content path of a WAV file", false;
    const std::string path = j.get<std::string>();
    if (path.empty()) {
        out = nullptr;
        return true;
    }
    out = AudioClips::Load(path);
    if (!out) return err = "audio clip '" + path + "' could not be loaded", false;
    return true;
}

}  // namespace eng
