/*
 * Checks the forest music over simulated minutes. The controller alternates melody and ambience
 * phases, while a fight, a change of location or an advertisement acts on the volumes of its three
 * layers. Make builds the layers and brings the controller up, Seconds moves time on in frames,
 * and the tests read the volumes, the phase time and the recorded phases. CurVolume is the fading
 * level and AppliedSourceVolume the one put on the source, so a mute can zero the second and keep
 * the first.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/services/music_controllers.hpp"
#include "game/services/music_player.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

constexpr int kFps = 60;

// The forest's three layers under a controller, a registered player manager and a player that
// has spawned; the melody layer holds `melodies` clips.
class ForestMusicTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        players = eng::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        ASSERT_TRUE(ManagerSingleton<PlayerManager>::TryRegisterInstance(players));
    }
    void TearDown() override {
        // The mute is static, so a test that stops halfway while muted would carry it into the
        // next one.
        MusicController::SetAdsMuted(false);
        ManagerSingleton<PlayerManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    MusicPlayer* Layer(eng::GameObject* parent, const char* name, int clips) {
        auto* p = eng::GameObject::Create(name, parent->transform())->AddComponent<MusicPlayer>();
        for (int i = 0; i < clips; ++i)
            p->AudioClips.push_back({eng::AudioClips::Load("sounds/music/combat.wav"), 1});
        return p;
    }
    // The layers are assigned before the first frame, and the spawn is emitted after it, once the
    // controller has had a frame to start.
    void Make(int melodies) {
        eng::GameObject* go = eng::GameObject::Create("ForestMusic");
        music = go->AddComponent<ForestMusicController>();
        music->melodyPlayer = melody = Layer(go, "Melody", melodies);
        music->forestPlayer = ambience = Layer(go, "Ambience", 1);
        music->combatPlayer = combat = Layer(go, "Combat", 1);
        Frames(1);
        players->PlayerSpawned.Emit(eng::GameObject::Create("Player"));
        Frames(1);
        ASSERT_TRUE(music->IsInitialized());
    }
    void Seconds(float s) { Frames(static_cast<int>(s * kFps)); }
    // Runs to the start of the next ambience phase.
    void ToAmbiencePhase() {
        // An ambience phase that is already running is left as it is.
        if (music->MelodyIsPlay()) music->PlayNextComposition();
        Frames(1);
    }

    PlayerManager* players = nullptr;
    ForestMusicController* music = nullptr;
    MusicPlayer *melody = nullptr, *ambience = nullptr, *combat = nullptr;
};

TEST_F(ForestMusicTest, PhasesAlternateEveryTwoMinutesAndNoMelodyRepeatsAtOnce) {
    Make(3);
    // 1200 seconds hold ten changes of 120 seconds, and the extra second lets the tenth happen;
    // with the opening phase that makes 11 entries.
    Seconds(20 * 60 + 1);
    const eng::Json dump = StateDump::Collect()["music"];
    const eng::Json& phases = dump["phases"];
    ASSERT_EQ(phases.size(), 11u);
    // Kept across ambience phases, so a melody is compared with the one played two entries
    // earlier.
    int lastMelody = -1;
    for (size_t i = 1; i < phases.size(); ++i) {
        EXPECT_NEAR(phases[i]["at"].get<double>() - phases[i - 1]["at"].get<double>(), 120, 0.05);
        EXPECT_NE(phases[i]["melody"], phases[i - 1]["melody"]) << "melody and ambience alternate";
        if (!phases[i]["melody"].get<bool>()) continue;
        EXPECT_NE(phases[i]["clip"].get<int>(), lastMelody) << "phase " << i;
        lastMelody = phases[i]["clip"].get<int>();
    }
}

TEST_F(ForestMusicTest, AFightHoldsThePhaseSilencesTheMelodyAndHalvesTheAmbience) {
    Make(2);
    ToAmbiencePhase();
    Seconds(10);
    const float before = music->PhaseTimePassed();
    music->OnAggressionChange(true);
    // Five minutes would cover two changes of phase if the phase clock ran on.
    Seconds(5 * 60);
    EXPECT_NEAR(music->PhaseTimePassed(), before, 1e-3) << "the phase holds still in a fight";
    EXPECT_FLOAT_EQ(ambience->CurVolume(), 0.5f);
    EXPECT_FLOAT_EQ(melody->TargetVolume(), 0);
    EXPECT_FLOAT_EQ(combat->CurVolume(), 1);
    EXPECT_TRUE(combat->IsPlaybackRequested());
    music->OnAggressionChange(false);
    Seconds(4);
    EXPECT_FLOAT_EQ(ambience->CurVolume(), 1);
    EXPECT_FLOAT_EQ(combat->CurVolume(), 0);
    EXPECT_TRUE(combat->IsPlaybackRequested()) << "the combat clip keeps looping silently";
    EXPECT_GT(music->PhaseTimePassed(), before + 3);
}

// The fade runs evenly from 1: half is gone after 1.5 of the 3 seconds, and 3.1 seconds are past
// its end.
TEST_F(ForestMusicTest, AHoleRoomFadesTheAmbienceOutOverThreeSeconds) {
    Make(2);
    ToAmbiencePhase();
    Seconds(10);
    players->SetCurLocation(LocationType::ForestHole_Lobby);
    Seconds(1.5f);
    EXPECT_NEAR(ambience->CurVolume(), 0.5f, 0.02f);
    Seconds(1.6f);
    EXPECT_FLOAT_EQ(ambience->CurVolume(), 0);
    EXPECT_FLOAT_EQ(ambience->AppliedSourceVolume(), 0);
}

TEST_F(ForestMusicTest, AnAdvertisementMutesEveryLayerAndResumesWhereItWas) {
    Make(2);
    ToAmbiencePhase();
    Seconds(10);
    // Starts the three-second fade; one second in, about a third of it is done, and that level has
    // to survive the 30 muted seconds.
    players->SetCurLocation(LocationType::ForestHole_Lobby);
    Seconds(1);
    const float fading = ambience->CurVolume();
    const float phase = music->PhaseTimePassed();
    // A known position away from the start, so that a restart would show.
    ambience->Audio()->SetTime(5);
    MusicController::SetAdsMuted(true);
    Seconds(30);
    EXPECT_FLOAT_EQ(ambience->AppliedSourceVolume(), 0);
    EXPECT_FALSE(ambience->Audio()->isPlaying());
    EXPECT_FLOAT_EQ(ambience->CurVolume(), fading) << "fades hold";
    EXPECT_FLOAT_EQ(music->PhaseTimePassed(), phase) << "phases hold";
    MusicController::SetAdsMuted(false);
    Frames(1);
    EXPECT_TRUE(ambience->Audio()->isPlaying());
    EXPECT_NEAR(ambience->Audio()->time(), 5, 0.1) << "resumed where it was, not restarted";
    // About two seconds of the fade were left, so three finish it.
    Seconds(3);
    EXPECT_FLOAT_EQ(ambience->CurVolume(), 0);
}

}  // namespace
