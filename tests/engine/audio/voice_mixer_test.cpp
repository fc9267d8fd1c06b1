#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/audio/voice_mixer.hpp"
#include "engine/loop/frame_loop.hpp"
#include "tests/engine/audio/audio_fixture.hpp"

using namespace eng;

namespace {

constexpr int kRate = 8000;
constexpr int kCallbackFrames = 256;  // 32 ms per device callback
constexpr float kScale = 16384.0f;

// A device that mixes in its own callback, the callback driven by the test's clock.
class CallbackBackend : public AudioBackend {
  public:
    explicit CallbackBackend(VoiceMixer* mixer) : mixer_(mixer) {}
    const char* Name() const override { return "callback"; }
    int SampleRate() const override { return kRate; }
    void Submit(const float*, int) override {}
    bool MixesInCallback() const override { return true; }
    void Publish(std::vector<MixVoice> voices, const std::vector<uint64_t>& cut,
                 double lead) override {
        mixer_->Publish(std::move(voices), cut, lead);
    }

  private:
    VoiceMixer* mixer_;
};

// Game frames and device callbacks interleaved on one fake wall clock: the game steps by the
// real time each uneven frame took, the device asks for its samples on its own fixed period.
class VoiceMixerTest : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioSystem::Get().SetBackend(std::make_unique<CallbackBackend>(&mixer_));
    }
    // A mono clip whose sample i reads (i + 1) / kScale, so the output tells which sample it is.
    static AudioClipPtr Numbered(int samples) {
        std::vector<float> data(static_cast<size_t>(samples));
        for (int i = 0; i < samples; ++i)
            data[static_cast<size_t>(i)] = static_cast<float>(i + 1) / kScale;
        return std::make_shared<AudioClip>("numbered", 1, kRate, std::move(data));
    }
    // The runs after the silence before the first sound, which lasts at most the mixer's longest
    // lead and two callbacks.
    std::vector<std::pair<int, int>> RunsFromTheFirstSound() const {
        auto runs = Runs();
        if (!runs.empty() && runs.front().first < 0) {
            EXPECT_LE(runs.front().second, VoiceMixer::kMaxLead * kRate + 2 * kCallbackFrames);
            runs.erase(runs.begin());
        }
        return runs;
    }
    // Runs `seconds` of wall time with frames of the given lengths in turn; `between` runs after
    // each frame, as the next frame's game code would.
    void Run(double seconds, const std::vector<double>& frames,
             const std::function<void()>& between = {}) {
        const double end = wall_ + seconds;
        while (wall_ < end) {
            if (nextFrame_ <= nextCallback_) {
                const double delta = frames[frameIndex_++ % frames.size()];
                wall_ = nextFrame_;
                FrameLoop::Step(delta);
                if (between) between();
                nextFrame_ += delta;
            } else {
                wall_ = nextCallback_;
                std::vector<float> block(2 * kCallbackFrames);
                mixer_.Render(block.data(), kCallbackFrames);
                for (int i = 0; i < kCallbackFrames; ++i) {
                    EXPECT_EQ(block[2 * i], block[2 * i + 1]);
                    heard_.push_back(static_cast<int>(std::lround(block[2 * i] * kScale)) -
                                     1);  // -1: silence
                }
                nextCallback_ += static_cast<double>(kCallbackFrames) / kRate;
            }
        }
    }
    // The clip samples heard as runs of consecutive samples: {first sample, length}, with the
    // silent stretches between them as {-1, length}.
    std::vector<std::pair<int, int>> Runs() const {
        std::vector<std::pair<int, int>> runs;
        for (size_t i = 0; i < heard_.size(); ++i) {
            const int s = heard_[i];
            const bool silent = s < 0;
            if (!runs.empty()) {
                auto& [first, length] = runs.back();
                const bool extends = silent ? first < 0 : first >= 0 && s == first + length;
                if (extends) {
                    ++length;
                    continue;
                }
            }
            runs.push_back({silent ? -1 : s, 1});
        }
        return runs;
    }

    VoiceMixer mixer_{kRate};
    std::vector<int> heard_;
    double wall_ = 0, nextFrame_ = 0, nextCallback_ = 0;
    size_t frameIndex_ = 0;
};

// About 29 frames a second, uneven, with one frame of a fifth of a second.
const std::vector<double> kUnevenFrames = {0.030, 0.045, 0.020, 0.041, 0.200, 0.033, 0.036};
// Uneven frames, none longer than the mixer's longest lead.
const std::vector<double> kJitteryFrames = {0.030, 0.045, 0.020, 0.041, 0.080, 0.033, 0.036};

TEST_F(VoiceMixerTest, UnevenFramesNeitherGapNorRepeatTheSound) {
    const int samples = kRate;  // one second
    AudioSource* s = Source(Numbered(samples));
    s->Play();
    Run(1.6, kUnevenFrames);
    // The game's clock ends the clip before the device has played it all: it plays out anyway.
    EXPECT_FALSE(s->isPlaying());
    const auto runs = RunsFromTheFirstSound();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(0, samples)) << "every sample once, in order";
    EXPECT_EQ(runs[1].first, -1);
    EXPECT_EQ(mixer_.VoiceCount(), 0u);
}

// A source that plays its clip again as soon as it has ended, the way a continuous sound is kept
// going, sounds without a break at any frame rate (its frames no longer than the mixer's longest
// lead), although the game hears of each end a frame late.
TEST_F(VoiceMixerTest, AClipPlayedAsTheLastEndsFollowsItWithoutABreak) {
    const int samples = kRate / 4;
    for (const std::vector<double>& frames :
         {std::vector<double>{1.0 / 29}, {1.0 / 60}, kJitteryFrames}) {
        SCOPED_TRACE(testing::Message() << frames.size() << " frame lengths from " << frames[0]);
        heard_.clear();
        AudioSource* s = Source(Numbered(samples));
        s->Play();
        int plays = 1;
        Run(1.5, frames, [&] {
            if (!s->isPlaying() && plays < 4) {
                s->Play();
                ++plays;
            }
        });
        const auto runs = RunsFromTheFirstSound();
        ASSERT_EQ(runs.size(), 5u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(runs[i], std::make_pair(0, samples)) << "play " << i;
        EXPECT_EQ(runs[4].first, -1);
        Object::Destroy(s->gameObject());
        Run(0.1, frames);
    }
}

TEST_F(VoiceMixerTest, PauseHoldsTheSampleStopAndSetTimeCutAtOnce) {
    AudioSource* s = Source(Numbered(2 * kRate));
    s->loop = true;
    s->Play();
    Run(0.6, kUnevenFrames);
    s->Pause();
    Run(0.6, kUnevenFrames);
    s->UnPause();
    Run(0.6, kUnevenFrames);
    s->SetTime(0.5f);
    Run(0.6, kUnevenFrames);
    s->Stop();
    Run(0.6, kUnevenFrames);

    const auto runs = RunsFromTheFirstSound();
    ASSERT_EQ(runs.size(), 6u);
    const auto& [played, held, resumed, lead, jumped, after] =
        std::tie(runs[0], runs[1], runs[2], runs[3], runs[4], runs[5]);
    EXPECT_EQ(played.first, 0);
    EXPECT_EQ(held.first, -1);
    EXPECT_EQ(resumed.first, played.second) << "the pause holds the next sample";
    EXPECT_EQ(lead.first, -1) << "the new time starts as a new clip does";
    EXPECT_EQ(jumped.first, kRate / 2) << "the new time is heard from its first sample";
    EXPECT_EQ(after.first, -1);
    EXPECT_GT(after.second, kRate / 5) << "a stop silences the next callback";
}

}  // namespace
