/*
 * Checks which theme BackgroundMusic plays and when. The main camera supplies the audio source,
 * the player manager supplies the spawn event and the current location, and the game window's
 * active state turns the sound on and off. Each test makes the camera, runs a frame so that the
 * component can initialise, and then emits PlayerSpawned before it looks at the source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "game/player/player_manager.hpp"
#include "game/services/background_music.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// A theme player with a game window object, a registered player manager and, when asked, a
// main camera with an audio source.
class BackgroundMusicTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        players = eng::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        ASSERT_TRUE(ManagerSingleton<PlayerManager>::TryRegisterInstance(players));
        window = eng::GameObject::Create("GameWindow");
        music = eng::GameObject::Create("Music")->AddComponent<BackgroundMusic>();
        music->windowGame = window;
        // The two themes have different volumes, 0.6 and 0.4, so a level carried over from the
        // other theme would show.
        music->forestSummerClip = {eng::AudioClips::Load("sounds/music/forest_melody_1.wav"), 0.6f};
        music->houseClip = {eng::AudioClips::Load("sounds/music/cottage_melody_1.wav"), 0.4f};
    }
    void TearDown() override {
        ManagerSingleton<PlayerManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    eng::AudioSource* Camera(bool withSource) {
        eng::GameObject* cam = eng::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::render::Camera>();
        return withSource ? cam->AddComponent<eng::AudioSource>() : nullptr;
    }
    PlayerManager* players = nullptr;
    eng::GameObject* window = nullptr;
    BackgroundMusic* music = nullptr;
};

TEST_F(BackgroundMusicTest, TheSideThemePlaysWhileTheGameWindowIsOpen) {
    eng::AudioSource* source = Camera(true);
    Frames(1);
    ASSERT_TRUE(music->isInited);
    EXPECT_TRUE(music->isSoundEnabled);
    players->PlayerSpawned.Emit(eng::GameObject::Create("Player"));
    EXPECT_EQ(music->audioSource.Get(), source);
    EXPECT_EQ(source->clip, music->forestSummerClip.clip);  // the player starts in the forest
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
    EXPECT_TRUE(source->isPlaying());

    window->SetActive(false);
    Frames(1);
    EXPECT_FALSE(music->isSoundEnabled);
    EXPECT_FALSE(source->isPlaying());

    // The location changes while the window is closed, so reopening has to pick the house theme
    // rather than resume the forest one.
    players->SetCurLocation(LocationType::House_Lobby);
    window->SetActive(true);
    Frames(1);
    EXPECT_EQ(source->clip, music->houseClip.clip);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(BackgroundMusicTest, ACameraWithoutASourceIsReportedAndNothingPlays) {
    std::vector<std::string> errors;
    // Listens from before the camera exists until after the spawn; the comparison with a
    // one-element list also fails on a repeated report.
    const int id = eng::Log::AddCallback(
        [&](const std::string& message, const std::string&, eng::LogType type) {
            if (type == eng::LogType::Error) errors.push_back(message);
        });
    Camera(false);
    Frames(1);
    players->PlayerSpawned.Emit(eng::GameObject::Create("Player"));
    // The callback holds a reference to the local errors, so it has to go before the test returns.
    eng::Log::RemoveCallback(id);
    EXPECT_EQ(music->audioSource.Get(), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{BackgroundMusic::kNoSource});
}

}  // namespace
