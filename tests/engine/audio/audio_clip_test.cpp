/*
 * Checks sound from bytes to loudness: reading WAV data into clips, loading clips from content,
 * setting a source's fields from JSON, and the mixer's volumes. WAV bytes are built in memory from
 * a function of frame and channel, so any decoded sample can be predicted. Refused input gives a
 * null clip or false together with a reason, and those texts are matched in part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/component_registry.hpp"
#include "tests/engine/audio/audio_fixture.hpp"

using namespace eng;

namespace {

class AudioClipTest : public AudioTest {};

TEST_F(AudioClipTest, DecodesPcmFormats) {
    struct Case {
        int channels, bits, rate;
        uint16_t format;
    };
    // A tenth of a second at each rate. 11025 / 10 rounds down to 1102 frames, about 0.09995 s,
    // which is still within the length tolerance.
    for (Case c : {Case{1, 8, 8000, 1}, Case{1, 16, 22050, 1}, Case{2, 16, 44100, 1},
                   Case{2, 8, 11025, 1}}) {
        std::string error;
        auto clip = AudioClip::FromWav(
            "x",
            MakeWav(c.channels, c.bits, c.rate, c.rate / 10,
                    [](int f, int ch) { return ch == 0 ? 0.5f : (f % 2 ? -0.5f : 0.25f); }),
            error);
        ASSERT_TRUE(clip) << c.channels << "ch " << c.bits << "-bit: " << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->samples(), c.rate / 10);
        EXPECT_NEAR(clip->length(), 0.1f, 1e-4f);
        // An 8-bit sample has steps of 1/128, about 0.008, so it cannot come closer than that; 16
        // bits are far finer.
        const float tolerance = c.bits == 8 ? 0.01f : 1e-3f;
        EXPECT_NEAR(clip->Sample(3, 0), 0.5f, tolerance);
        if (c.channels == 2) {
            // The second channel gives -0.5 on odd frames and 0.25 on even ones, so a mix-up of
            // channels or of neighbouring frames would show.
            EXPECT_NEAR(clip->Sample(3, 1), -0.5f, tolerance);
            EXPECT_NEAR(clip->Sample(4, 1), 0.25f, tolerance);
        }
    }
}

TEST_F(AudioClipTest, DamagedOrUnsupportedFilesAreRefusedWithAReason) {
    const std::string good = MakeWav(1, 16, 8000, 100, [](int, int) { return 0.1f; });
    // The header still promises 200 bytes of samples, but only 190 are left.
    std::string truncated = good.substr(0, good.size() - 10);
    // Keeps the 12-byte RIFF header and the 24-byte format chunk, and cuts just before the data
    // chunk.
    std::string noData = good.substr(0, 36);
    std::string hugeChunk = good;
    // Bytes 40 to 43 hold the data chunk's size. All ones claims about 4 GB, which has to be
    // refused without reading past the end.
    hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = static_cast<char>(0xFF);
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // The AVI bytes contain zeros, so their length of 16 is given explicitly; otherwise the string
    // would end at the first zero. The extra 3 passed to MakeWav sets a format tag other than
    // PCM's 1.
    const Case cases[] = {
        {"", "not a RIFF/WAVE"},
        {std::string("RIFF\x10\0\0\0AVI LIST", 16), "not a RIFF/WAVE"},
        {truncated, "truncated"},
        {hugeChunk, "truncated"},
        {noData, "no data chunk"},
        {MakeWav(1, 24, 8000, 10, [](int, int) { return 0.0f; }), "24-bit"},
        {MakeWav(3, 16, 8000, 10, [](int, int) { return 0.0f; }), "3 channels"},
        {MakeWav(
             1, 16, 8000, 10, [](int, int) { return 0.0f; }, 3),
         "not PCM"},
        {MakeWav(1, 16, 8000, 0, [](int, int) { return 0.0f; }), "no samples"},
        {MakeWav(1, 16, 10, 4, [](int, int) { return 0.0f; }), "sample rate"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav("bad", c.bytes, error), nullptr) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
    }
}

TEST_F(AudioClipTest, ContentFilesLoadOnceAndBadOnesAreLoggedByName) {
    WriteContent("sounds/squeak.wav", MakeWav(1, 16, 8000, 800, [](int, int) { return 0.2f; }));
    // Starts like a WAV file but has no usable chunks after that, so it fails in parsing and not
    // for lack of a file.
    WriteContent("sounds/broken.wav", "RIFF....WAVEjunk");
    auto a = AudioClips::Load("sounds/squeak.wav");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "sounds/squeak.wav");
    // The same pointer, so repeated loads share one decoded clip.
    EXPECT_EQ(AudioClips::Load("sounds/squeak.wav"), a);

    LogCapture log;
    EXPECT_EQ(AudioClips::Load("sounds/broken.wav"), nullptr);
    EXPECT_TRUE(log.Contains("sounds/broken.wav", LogType::Error));
    EXPECT_EQ(AudioClips::Load("sounds/missing.wav"), nullptr);
    EXPECT_TRUE(log.Contains("sounds/missing.wav", LogType::Error));
    EXPECT_EQ(AudioClips::Load("../escape.wav"), nullptr);
}

TEST_F(AudioClipTest, AuthoredSourceFields) {
    WriteContent("sounds/squeak.wav", MakeWav(1, 8, 8000, 80, [](int, int) { return 0.0f; }));
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find("AudioSource");
    ASSERT_NE(info, nullptr);
    auto* s = static_cast<AudioSource*>(info->add(*GameObject::Create("Authored")));
    std::string error;
    // The JSON holds a content path or a group name, and assign resolves it to the shared object,
    // as the two comparisons below confirm. A name that finds nothing makes it return false.
    EXPECT_TRUE(info->FindField("clip")->assign(*s, Json("sounds/squeak.wav"), error)) << error;
    EXPECT_TRUE(info->FindField("outputAudioMixerGroup")->assign(*s, Json("Music"), error))
        << error;
    EXPECT_EQ(s->clip, AudioClips::Load("sounds/squeak.wav"));
    EXPECT_EQ(s->outputAudioMixerGroup, AudioMixer::Main().FindGroup("Music"));
    EXPECT_FALSE(info->FindField("outputAudioMixerGroup")->assign(*s, Json("Voices"), error));
    EXPECT_NE(error.find("Voices"), std::string::npos);
    EXPECT_FALSE(info->FindField("clip")->assign(*s, Json("sounds/none.wav"), error));
    EXPECT_NE(ComponentRegistry::Get().Find("AudioListener"), nullptr);
}

TEST_F(AudioClipTest, MixerParametersInDecibels) {
    AudioMixer& m = AudioMixer::Main();
    AudioMixerGroup* music = m.FindGroup("Music");
    AudioMixerGroup* sfx = m.FindGroup("SFX");
    ASSERT_TRUE(music && sfx);
    EXPECT_EQ(music->parent(), m.master());
    struct Case {
        float set, stored, gain;
    };
    // Gain is 10^(dB/20), so -20 dB gives 0.1. Values are held to -80..20 before they are stored:
    // 40 becomes 20, a gain of 10. The bottom of the range is treated as silence, so -80 gives 0
    // and not 0.0001.
    for (Case c : {Case{0, 0, 1}, Case{-6.0206f, -6.0206f, 0.5f}, Case{-20, -20, 0.1f},
                   Case{-80, -80, 0}, Case{-200, -80, 0}, Case{40, 20, 10}}) {
        EXPECT_TRUE(m.SetFloat("musicVolume", c.set));
        float db = 1;
        EXPECT_TRUE(m.GetFloat("musicVolume", db));
        EXPECT_FLOAT_EQ(db, c.stored);
        EXPECT_NEAR(music->Gain(), c.gain, 1e-4f) << c.set << " dB";
        EXPECT_FLOAT_EQ(sfx->Gain(), 1.0f) << "the other group is untouched";
    }
    // The settings' 0..1 volume maps through 20·log10.
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(1.0f), 0.0f);
    // The logarithm of 0 has no finite value, so it is set to the floor of -80, the same result as
    // for 0.0001.
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(0.0f), -80.0f);
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(0.0001f), -80.0f);

    LogCapture log;
    // A marker value: a failed GetFloat must leave the caller's variable alone.
    float db = 7;
    EXPECT_FALSE(m.SetFloat("voiceVolume", -3));
    EXPECT_FALSE(m.GetFloat("voiceVolume", db));
    EXPECT_FLOAT_EQ(db, 7);
    EXPECT_TRUE(log.Contains("voiceVolume", LogType::Warning));
    EXPECT_FALSE(m.SetFloat("sfxVolume", std::nanf("")));
    // Drops the 20 dB left by the last row of the table, and the parameter reads 0 dB again.
    EXPECT_TRUE(m.ClearFloat("musicVolume"));
    EXPECT_TRUE(m.GetFloat("musicVolume", db));
    EXPECT_FLOAT_EQ(db, 0.0f);
}

}  // namespace
