/*
 * Builds WAV bytes in memory and supplies the fixture that the audio tests derive from. Tone
 * passes MakeWav's bytes through AudioClip::FromWav, so a test gets a clip without a sound file on
 * disk, and Source puts a clip on a new game object for the test to play. CaptureBackend writes
 * into a vector owned by the test, which has to stay alive for as long as frames are submitted.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/register.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/support/engine_fixture.hpp"

// Bytes of a PCM WAV file; `value(frame, channel)` gives samples in -1..1.
inline std::string MakeWav(int channels, int bits, int rate, int frames,
                           const std::function<float(int, int)>& value, uint16_t format = 1) {
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            float v = value(f, c);
            if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so 1 becomes 255, 0 becomes
                // 128 and -1 becomes 1.
                data.push_back(static_cast<char>(static_cast<uint8_t>(128 + v * 127)));
            } else {
                // The cast truncates toward zero: 0.5 gives 16383 (0x3FFF), stored low byte first
                // as FF 3F.
                auto s = static_cast<int16_t>(v * 32767);
                data.push_back(static_cast<char>(s & 0xFF));
                data.push_back(static_cast<char>((s >> 8) & 0xFF));
            }
        }
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto u16 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    // Byte rate and frame size follow from the format: mono 16-bit at 8000 Hz gives 16000 bytes a
    // second and 2 bytes a frame.
    std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8) +
                      u16(channels * bits / 8) + u16(bits);
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" +
                       u32(static_cast<uint32_t>(data.size())) + data;
    // The RIFF size leaves out its own eight header bytes, so here it is 36 plus the sample bytes.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// A capturing backend: keeps every submitted stereo frame.
class CaptureBackend : public eng::AudioBackend {
  public:
    explicit CaptureBackend(std::vector<float>* out) : out_(out) {}
    const char* Name() const override { return "capture"; }
    int SampleRate() const override { return 8000; }
    void Submit(const float* stereo, int frames) override {
        // Replaces the previous block, so the vector holds the latest submission alone, two floats
        // to a frame.
        out_->assign(stereo, stereo + 2 * frames);
    }

  private:
    std::vector<float>* out_;
};

// Content in the test's data folder, with WAV files written by the tests.
class AudioTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::RegisterAudioComponents();
    }
    std::string ContentRoot() const override { return (dataDir_ / "content").string(); }

    void WriteContent(const std::string& relative, const std::string& bytes) {
        auto path = dataDir_ / "content" / relative;
        // An ofstream does not create missing folders, so they must exist before it opens the
        // file.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A mono 16-bit clip of `seconds` at 8 kHz holding `level` throughout.
    eng::AudioClipPtr Tone(float seconds, float level = 0.5f, const std::string& name = "tone") {
        std::string error;
        auto clip = eng::AudioClip::FromWav(name,
                                            MakeWav(1, 16, 8000, static_cast<int>(seconds * 8000),
                                                    [level](int, int) { return level; }),
                                            error);
        // ASSERT_TRUE needs a void function, so a failed decode is recorded here and the caller
        // still receives the result.
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    eng::AudioSource* Source(const eng::AudioClipPtr& clip, const std::string& name = "Speaker") {
        auto* s = eng::GameObject::Create(name)->AddComponent<eng::AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        return s;
    }
};
