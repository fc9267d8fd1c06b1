/*
 * Checks the backend that records both source events and mixed samples. Each test installs a
 * backend through AudioSystem, drives sources over some frames and then reads the results back;
 * the last one uses CaptureBackend to show that playing also works when a backend wants no events.
 * Positions and limits are counted in stereo frames, while the sample vector holds two floats for
 * each.
 */
#include "engine/audio/recording_audio_backend.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.hpp"
#include "tests/engine/audio/audio_fixture.hpp"

using namespace eng;
using Kind = AudioSourceEvent::Kind;

namespace {

class RecordingAudioBackendTest : public AudioTest {
  protected:
    // Ownership passes to the audio system, so the raw pointer is taken before the move and is
    // good only while this backend stays installed.
    RecordingAudioBackend* Install(float maxSeconds = 120.0f) {
        auto backend = std::make_unique<RecordingAudioBackend>(8000, maxSeconds);
        RecordingAudioBackend* raw = backend.get();
        AudioSystem::Get().SetBackend(std::move(backend));
        return raw;
    }
};

TEST_F(RecordingAudioBackendTest, KeepsEverySourceEventInOrder) {
    RecordingAudioBackend* rec = Install();
    AudioSource* s = Source(Tone(0.5f, 0.5f, "loop"), "Mouth");
    s->outputAudioMixerGroup = AudioMixer::Main().FindGroup("SFX");
    s->volume = 0.4f;
    s->Stop();  // nothing sounds yet: not an event
    s->Play();
    Frames(2);
    s->PlayOneShot(Tone(0.1f, 0.5f, "step"), 0.7f);
    s->Stop();
    s->Stop();  // already silent
    Source(nullptr, "Other")->PlayOneShot(Tone(0.1f, 0.5f, "step"));

    const auto& e = rec->events();
    // Play, one-shot, stop and the one-shot on Other; the two stops on a silent source add
    // nothing. The assert guards the indexing below.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, Kind::Play);
    EXPECT_EQ(e[0].clip, "loop");
    EXPECT_FLOAT_EQ(e[0].volume, 0.4f);
    EXPECT_EQ(e[0].group, "SFX");
    EXPECT_EQ(e[1].kind, Kind::OneShot);
    // The event carries the volume given to PlayOneShot, not its product with the source's 0.4,
    // which would be 0.28.
    EXPECT_FLOAT_EQ(e[1].volume, 0.7f);
    EXPECT_EQ(e[1].frame, e[0].frame + 2);
    EXPECT_EQ(e[2].kind, Kind::Stop);
    // A source with no mixer group assigned is reported under Master.
    EXPECT_EQ(e[3].group, "Master");
    EXPECT_EQ(rec->CountStarts("step"), 2);
    EXPECT_EQ(rec->CountStarts("step", "Mouth"), 1);
    EXPECT_EQ(rec->CountStarts(), 3);
    EXPECT_EQ(rec->CountStops("Mouth"), 1);
    EXPECT_EQ(rec->CountStops("Other"), 0);
}

TEST_F(RecordingAudioBackendTest, KeepsTheMixThroughTheEffectsGroup) {
    RecordingAudioBackend* rec = Install();
    AudioSource* s = Source(Tone(1.0f, 0.5f));
    s->outputAudioMixerGroup = AudioMixer::Main().FindGroup("SFX");
    s->loop = true;
    s->Play();
    Frames(6);
    EXPECT_NEAR(rec->Peak(), 0.5f, 1e-3f);
    // Marks where the silenced part begins, so that the later Peak ignores the 0.5 already
    // recorded.
    const long long before = rec->submittedFrames();
    AudioMixer::Main().SetFloat(AudioMixer::kSfxVolume, AudioMixer::kMinDecibels);
    Frames(6);
    EXPECT_FLOAT_EQ(rec->Peak(before), 0.0f) << "the effects group is silenced";
    EXPECT_EQ(static_cast<long long>(rec->samples().size()), 2 * rec->submittedFrames());
    rec->Clear();
    EXPECT_TRUE(rec->events().empty());
    EXPECT_TRUE(rec->samples().empty());
}

TEST_F(RecordingAudioBackendTest, StopsKeepingSamplesPastItsLimitButCountsThem) {
    RecordingAudioBackend* rec = Install(0.1f);
    Frames(30);  // half a second
    // The limit of 0.1 s at 8000 Hz is 800 frames, or 1600 floats.
    EXPECT_EQ(rec->samples().size(), 2u * 800u);
    // Thirty frames at 1/60 s produce about 4000 audio frames; the bound leaves room for rounding.
    EXPECT_GT(rec->submittedFrames(), 3900);
}

TEST_F(RecordingAudioBackendTest, DevicesHearNoEvents) {
    std::vector<float> out;
    AudioSystem::Get().SetBackend(std::make_unique<CaptureBackend>(&out));
    EXPECT_FALSE(AudioSystem::Get().Backend().WantsSourceEvents());
    Source(Tone(0.1f))->Play();  // nothing to tell; must not fail
    Frames(1);
    EXPECT_FALSE(out.empty());
}

}  // namespace
