/*
 * Checks when sources start, advance and end, and what level reaches the output. The timing tests
 * start sources, step whole frames and compare isPlaying and time with frame counts multiplied by
 * kFrame. The mixing test instead reads samples through CaptureBackend, changing one volume, pause
 * or mute setting at a time, so each expected level builds on the settings left by the lines
 * before it. The last test plays through an SDL device when one can be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "tests/engine/audio/audio_fixture.hpp"

using namespace eng;

namespace {

class AudioPlaybackTest : public AudioTest {};

// The time one step of Frames adds to a source at pitch 1; expected positions are multiples of it.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(AudioPlaybackTest, OneShotsEndOnTheirOwnAndOverlap) {
    AudioSource* s = Source(nullptr);
    auto shortClip = Tone(0.1f);
    auto longClip = Tone(0.3f);
    s->PlayOneShot(shortClip);
    EXPECT_TRUE(s->isPlaying());
    Frames(5);  // 0.083 s
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(longClip, 0.5f);
    Frames(2);  // the short one has ended, the long one plays on
    EXPECT_TRUE(s->isPlaying());
    // The long clip started after frame 5 and has now had 2 + 17 = 19 frames, 0.317 s against its
    // length of 0.3 s.
    Frames(17);
    EXPECT_FALSE(s->isPlaying());

    LogCapture log;
    // A null clip starts nothing and logs a warning that carries the game object's name.
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("Speaker", LogType::Warning));
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlaybackTest, MainClipEndsOrLoops) {
    AudioSource* once = Source(Tone(0.1f), "Once");
    AudioSource* looped = Source(Tone(0.1f), "Looped");
    looped->loop = true;
    once->Play();
    looped->Play();
    Frames(3);
    EXPECT_NEAR(once->time(), 3 * kFrame, 1e-4f);
    // Seven frames in all make 0.117 s, just past the 0.1 s clip, so one source ends while the
    // other wraps.
    Frames(4);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FLOAT_EQ(once->time(), 0.0f) << "an ended clip rewinds";
    EXPECT_TRUE(looped->isPlaying());
    // The wrap keeps the overshoot instead of restarting at zero: 0.1167 - 0.1 leaves about 0.0167
    // s.
    EXPECT_NEAR(looped->time(), 7 * kFrame - 0.1f, 1e-4f);
    Frames(60);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 0.1f);

    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_FLOAT_EQ(looped->time(), 0.0f);
    looped->SetTime(0.05f);  // set while stopped: Play starts there
    looped->Play();
    EXPECT_FLOAT_EQ(looped->time(), 0.05f);
}

TEST_F(AudioPlaybackTest, PauseHoldsThePositionUntilUnPause) {
    AudioSource* s = Source(Tone(1.0f));
    s->Play();
    Frames(6);
    s->Pause();
    const float at = s->time();
    EXPECT_FALSE(s->isPlaying());
    Frames(30);
    // Thirty frames pass while paused and none of them may count, or the source would jump ahead
    // on UnPause.
    EXPECT_FLOAT_EQ(s->time(), at);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(6);
    EXPECT_NEAR(s->time(), at + 6 * kFrame, 1e-4f);
    s->Pause();
    s->Play();  // Play restarts rather than resumes
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioPlaybackTest, ListenerPauseSparesSourcesThatIgnoreIt) {
    AudioSource* sfx = Source(Tone(1.0f), "Sfx");
    AudioSource* music = Source(Tone(1.0f), "Music");
    music->ignoreListenerPause = true;
    sfx->Play();
    music->Play();
    Frames(3);
    AudioListener::SetPause(true);
    const float held = sfx->time();
    Frames(12);
    EXPECT_FLOAT_EQ(sfx->time(), held);
    EXPECT_TRUE(sfx->isPlaying()) << "held by the listener, not stopped";
    // The source that ignores the pause has run through all 3 + 12 frames, 0.25 s.
    EXPECT_NEAR(music->time(), 15 * kFrame, 1e-4f);
    sfx->PlayOneShot(Tone(0.05f));
    Frames(12);
    EXPECT_TRUE(sfx->isPlaying()) << "a one-shot started during the pause waits too";
    AudioListener::SetPause(false);
    Frames(6);
    // The 24 frames spent under the listener's pause add nothing; the position grows by the last 6
    // alone.
    EXPECT_NEAR(sfx->time(), held + 6 * kFrame, 1e-4f);
}

TEST_F(AudioPlaybackTest, PlaybackRunsOnRealTimeAndPitch) {
    AudioSource* s = Source(Tone(2.0f));
    // Pitch scales how fast the position moves: 6 frames of real time at pitch 2 cover 0.2 s of
    // the clip, even with the time scale at zero.
    s->pitch = 2.0f;
    s->Play();
    Time::SetTimeScale(0.0f);
    Frames(6);
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(s->time(), 2 * 6 * kFrame, 1e-4f) << "a stopped game clock does not stop sound";
}

TEST_F(AudioPlaybackTest, EnablingPlaysOnAwakeAndDisablingStops) {
    auto* go = GameObject::Create("Radio");
    // Deactivated before the component is added, so playOnAwake, left at its default here, has no
    // effect until SetActive(true) below.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Tone(1.0f);
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("Radio", LogType::Warning));
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake";
    Frames(3);
    // Disabling stops rather than pauses: the position returns to zero instead of staying at three
    // frames.
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

// Every clip started is counted by source and clip, with no backend that listens; a stop, a
// play without a clip and a play refused by an inactive source count nothing.
TEST_F(AudioPlaybackTest, CountsEveryClipStartedBySource) {
    AudioSource* mouth = Source(Tone(0.5f, 0.5f, "loop"), "Mouth");
    AudioClipPtr step = Tone(0.1f, 0.5f, "step");
    mouth->Play();
    mouth->PlayOneShot(step);
    mouth->PlayOneShot(step, 0.2f);
    mouth->Stop();
    Source(nullptr, "Other")->PlayOneShot(step);
    Source(nullptr, "Empty")->Play();
    AudioSource* off = Source(step, "Off");
    off->gameObject()->SetActive(false);
    off->Play();
    off->PlayOneShot(step);
    using Counts = AudioSystem::StartCounts;
    // The one-shot volume does not affect the count, so "step" counts twice for Mouth. The same
    // clip on Other has its own entry, while Empty and Off, which started nothing, have no entry
    // at all.
    EXPECT_EQ(AudioSystem::Get().Starts(),
              (Counts{{"Mouth", {{"loop", 1}, {"step", 2}}}, {"Other", {{"step", 1}}}}));
    // Shutdown also clears the counts, so totals have to be read before it.
    AudioSystem::Get().Shutdown();
    EXPECT_TRUE(AudioSystem::Get().Starts().empty());
}

TEST_F(AudioPlaybackTest, MixedOutputFollowsVolumesMixerAndListener) {
    std::vector<float> out;
    AudioSystem::Get().SetBackend(std::make_unique<CaptureBackend>(&out));
    AudioSource* s = Source(Tone(1.0f, 0.5f));
    s->outputAudioMixerGroup = AudioMixer::Main().FindGroup("SFX");
    s->volume = 0.5f;
    s->loop = true;
    s->Play();
    // Steps one frame and reads a sample from the middle of the block. The clip holds one constant
    // level, so the exact position does not matter; the -1 for an empty block avoids indexing it
    // and matches no expected level.
    auto level = [&] {
        Frames(1);
        EXPECT_FALSE(out.empty());
        return out.empty() ? -1.0f : out[out.size() / 2];
    };
    // Clip level 0.5 times source volume 0.5.
    EXPECT_NEAR(level(), 0.25f, 1e-3f);
    // Decibels become a factor of 10^(dB/20), so -6.0206 dB halves the level from 0.25 to 0.125.
    AudioMixer::Main().SetFloat("sfxVolume", -6.0206f);
    EXPECT_NEAR(level(), 0.125f, 1e-3f);
    AudioMixer::Main().SetFloat("musicVolume", -80.0f);
    EXPECT_NEAR(level(), 0.125f, 1e-3f) << "another group's parameter";
    AudioListener::SetVolume(0.0f);
    EXPECT_FLOAT_EQ(level(), 0.0f);
    AudioListener::SetVolume(1.0f);
    AudioListener::SetPause(true);
    EXPECT_FLOAT_EQ(level(), 0.0f);
    AudioListener::SetPause(false);
    s->mute = true;
    EXPECT_FLOAT_EQ(level(), 0.0f);
    s->mute = false;

    // Fully spatial at four times the minimum distance, logarithmic roll-off: a quarter.
    auto* ears = GameObject::Create("Ears")->AddComponent<AudioListener>();
    ears->transform()->SetPosition({4, 0, 0});
    s->spatialBlend = 1.0f;
    // Mute and pause are lifted again by now, but the halved group volume still applies: 0.125 / 4
    // is about 0.031.
    EXPECT_NEAR(level(), 0.125f / 4, 1e-3f);
    EXPECT_TRUE(out.size() == 2 * 133 || out.size() == 2 * 134)
        << "a 1/60 s frame at 8 kHz is 133 or 134 stereo frames, got " << out.size() / 2;
}

// The final 0 passed to setenv keeps a driver already chosen in the environment. Where no device
// opens, the test is skipped instead of failing.
TEST_F(AudioPlaybackTest, SdlDeviceOpensOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    auto device = SdlAudioBackend::Open(error);
    if (!device) GTEST_SKIP() << "no SDL audio driver here: " << error;
    EXPECT_GT(device->SampleRate(), 0);
    EXPECT_TRUE(device->MixesInCallback());
    AudioSystem::Get().SetBackend(std::move(device));
    AudioSource* s = Source(Tone(0.05f));
    s->Play();
    // Four frames are 0.067 s, longer than the 0.05 s clip.
    Frames(4);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
