/*
 * Checks the player template's sounds by spawning the mouse through the real spawner and counting
 * clip starts on a recording backend. The fixture's constructor prepares a content copy, SetUp
 * loads the prefab and builds the world, and the tests then write static input values and step
 * frames. Footstep counts are compared with the ground distance covered, so the limits follow the
 * mouse's actual speed and not a fixed number of steps.
 */
#include <filesystem>
#include <fstream>

#include "engine/anim/register.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/recording_audio_backend.hpp"
#include "engine/audio/register.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_sound_controller.hpp"
#include "game/player/player_sound_sources.hpp"
#include "game/player/player_spawner.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "tests/game/player/exit_teleport.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

namespace fs = std::filesystem;
using Hub = Tolmek::Input;

// The repository's content, copied so that the player template can be given a damage taker
// when it has none (dying quickly), and a spawner that makes the mouse from it on open ground,
// its home exit far away. Sounds go to a recording backend through the game's mixer.
class PlayerTemplateSoundTest : public PlayerWorldTest {
  protected:
    // gtest constructs the fixture before it calls SetUp, so the copy and the patched template are
    // complete by the time SetUp loads the prefab. ContentRoot returns content_, which therefore
    // has to be set here.
    PlayerTemplateSoundTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        content_ = fs::temp_directory_path() /
                   ("bram-sound-content-" + std::to_string(::getpid()) + "-" + info->name());
        // A folder left under the same name would make the copy throw, because copying recursively
        // without an overwrite option reports files that already exist.
        fs::remove_all(content_);
        fs::copy(std::string(BRAMBLETON_SOURCE_DIR) + "/content", content_,
                 fs::copy_options::recursive);
        const fs::path templatePath = content_ / "prefabs" / "player.json";
        eng::Json j = eng::Json::parse(std::ifstream(templatePath));
        // The search is for a part of the type name, so a qualified name ending in DamageTaker
        // counts too and no second taker is added.
        bool hasTaker = false;
        for (const auto& c : j["components"])
            hasTaker =
                hasTaker || c["type"].get<std::string>().find("DamageTaker") != std::string::npos;
        if (!hasTaker)
            j["components"].push_back(
                {{"type", "DamageTaker"}, {"fields", {{"dieInterval", 0.5}}}});
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // file is on disk before the prefab is loaded.
        std::ofstream(templatePath) << j.dump(1);
    }
    // With an error_code the removal reports failure instead of throwing, which matters because an
    // exception leaving a destructor ends the program.
    ~PlayerTemplateSoundTest() override {
        std::error_code ec;
        fs::remove_all(content_, ec);
    }
    std::string ContentRoot() const override { return content_.string(); }

    void SetUp() override {
        PlayerWorldTest::SetUp();
        eng::RegisterAudioComponents();
        eng::RegisterAnimComponents();
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        // The raw pointer is taken before the move hands ownership to the audio system. It is
        // valid only while that backend stays installed.
        rec = backend.get();
        eng::AudioSystem::Get().SetBackend(std::move(backend));
        pm = RegisterPlayerManager();
        // The box is 1 high around y = -0.5, so the ground's top is at y = 0. It reaches from -200
        // to 200 in x and z, which covers the home exit at (60, -80) and the teleport's exit at
        // (-70, 90).
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400}, "Terrain");
        auto* spawner = eng::GameObject::Create("PlayerSpawner")->AddComponent<PlayerSpawner>();
        std::string error;
        spawner->playerTemplate = eng::Prefab::Load("prefabs/player.json", error);
        ASSERT_TRUE(spawner->playerTemplate) << error;
        spawner->outsideHouseSpawn = Point("Outside", {0, 1, 0});
        spawner->mainHomeExit =
            ExitTeleport(Point("MainExit", {60, 1, -80}), Teleport::LocationType::Forest);
        spawner->Initialize(eng::GameObject::Create("Player")->transform());
        player = spawner->PlayerGO();
        ASSERT_NE(player, nullptr);
        sound = player->GetComponent<PlayerSoundController>();
        ASSERT_NE(sound, nullptr);
        // The first frames run here, before a test takes its starting position or step count.
        Step(5);
    }
    // The input values are static and outlive the fixture. Tests can end with the axis or the jump
    // still held, which would move the next test's mouse.
    void TearDown() override {
        Hub::vertAxis = 0.0f;
        Hub::isJumpPressed = false;
        PlayerWorldTest::TearDown();
    }
    static eng::Transform* Point(const char* name, eng::Vec3 p) {
        eng::Transform* t = eng::GameObject::Create(name)->transform();
        t->SetPosition(p);
        return t;
    }
    int Steps() const { return rec->CountStarts("sounds/footstep_", "OneShot"); }
    // Holds forward for `frames` frames; the distance walked along the ground.
    float Walk(int frames) {
        // Height is left out, and the result is the straight line between start and end, not the
        // length of the path.
        const eng::Vec3 from = player->transform()->position();
        Hub::vertAxis = 1.0f;
        Step(frames);
        Hub::vertAxis = 0.0f;
        const eng::Vec3 d = player->transform()->position() - from;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    fs::path content_;
    eng::RecordingAudioBackend* rec = nullptr;
    PlayerManager* pm = nullptr;
    eng::GameObject* player = nullptr;
    PlayerSoundController* sound = nullptr;
};

TEST_F(PlayerTemplateSoundTest, TheMouseIsHeardThroughTheEffectsGroup) {
    auto* sources = player->GetComponent<PlayerSoundSources>();
    ASSERT_NE(sources, nullptr);
    for (eng::AudioSource* s : {sources->OneShotSource(), sources->ContinuousAudioSource()}) {
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->outputAudioMixerGroup, nullptr);
        EXPECT_EQ(s->outputAudioMixerGroup->name(), eng::AudioMixer::kSfxGroup);
    }
    for (const PlayerSoundGroup* g :
         {&sound->footstepSounds, &sound->jumpSounds, &sound->eatingSounds, &sound->drinkingSounds})
        EXPECT_FALSE(g->clips.empty());

    const float walked = Walk(120);
    EXPECT_GT(walked, 5.0f);
    // The limits allow a stride of 1 to 1.2 m, with one step of slack on each side. For 6.5 m
    // walked, that is at least 5 - 1 = 4 and at most 6 + 1 = 7 steps.
    EXPECT_GE(Steps(), static_cast<int>(walked / 1.2f) - 1);
    EXPECT_LE(Steps(), static_cast<int>(walked) + 1);
    EXPECT_GT(rec->Peak(), 0.01f) << "the steps are mixed";
    Step(30);
    Hub::isJumpPressed = true;
    Step(2);
    // The jump is held for two frames, yet its clip may start only once.
    EXPECT_EQ(rec->CountStarts("sounds/jump.wav", "OneShot"), 1);

    eng::AudioMixer::Main().SetFloat(eng::AudioMixer::kSfxVolume, eng::AudioMixer::kMinDecibels);
    Step(60);
    // The wait lets sound from before the volume change run out. The peak is then measured from
    // this frame on, so the louder steps of the first walk don't count.
    const long long from = rec->submittedFrames();
    const int before = Steps();
    Walk(60);
    EXPECT_GT(Steps(), before) << "the steps still play";
    EXPECT_FLOAT_EQ(rec->Peak(from), 0.0f) << "silenced by the effects volume";
}

TEST_F(PlayerTemplateSoundTest, AfterDyingAndRespawningTheStepsAreHeardAgain) {
    Walk(60);
    ASSERT_GT(Steps(), 3);
    DamageTaker* taker = player->GetComponent<DamageTaker>();
    ASSERT_NE(taker, nullptr);
    // The damage is far above what the mouse can have, so this one hit kills it and the game over
    // clip is expected at once.
    taker->TakeDamage(nullptr, 1e6f, true);
    EXPECT_EQ(rec->CountStarts("sounds/game_over.wav", "OneShot"), 1);
    EXPECT_TRUE(sound->IsDead());
    // Dying, then respawned at the home exit far away.
    for (int i = 0; i < 600 && taker->IsDead(); ++i)
        Step();
    ASSERT_FALSE(taker->IsDead());
    Step(2);
    EXPECT_GT(eng::Distance(player->transform()->position(), {60, 0.3f, -80}), 0.0f);
    EXPECT_LT(eng::Distance(player->transform()->position(), {60, 0.3f, -80}), 1.0f);
    EXPECT_FALSE(sound->IsDead());
    // Counting restarts after the respawn, so the limits below apply to the new walk alone.
    const int before = Steps();
    const float walked = Walk(120);
    EXPECT_GE(Steps() - before, static_cast<int>(walked / 1.2f) - 1) << "heard again";
    EXPECT_LE(Steps() - before, static_cast<int>(walked) + 1) << "the way home is not walked";
}

TEST_F(PlayerTemplateSoundTest, ATeleportIsNotWalked) {
    auto* teleporter = player->GetComponent<PlayerTeleporter>();
    ASSERT_NE(teleporter, nullptr);
    auto* teleport = eng::GameObject::Create("Teleport")->AddComponent<Teleport>();
    teleport->teleportOut = Point("Out", {-70, 1, 90});
    // The axis stays held across the teleport, so the jump in position comes in the middle of a
    // walk. The one step allowed below is the stride already begun.
    Hub::vertAxis = 1.0f;
    Step(20);
    const int before = Steps();
    teleporter->Teleporting(teleport);
    Step();
    EXPECT_LE(Steps() - before, 1) << "no steps for the 110 m of the teleport";
    const float walked = Walk(60);
    // The count still starts before the teleport, so distance from the jump that turned into steps
    // later in the walk would also break this limit.
    EXPECT_LE(Steps() - before, static_cast<int>(walked) + 1);
}

}  // namespace
}  // namespace player_test
