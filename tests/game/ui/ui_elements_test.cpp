/*
 * Drives the click sound of UI buttons and the camera-facing billboard inside a running engine
 * fixture. A click travels from the button's onClick through UIButtonSound to the audio source
 * held by BackgroundSound, whose output goes to the mixer's sound effects group. The tests emit
 * clicks by hand and run a frame after building a scene, because the components set themselves up
 * then. The mixer is shared between tests and is reset after each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/services/background_sound.hpp"
#include "game/ui/ui_billboard.hpp"
#include "game/ui/ui_button_sound.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

AudioClipPtr Click() {
    return std::make_shared<const AudioClip>("click", 1, 8000, std::vector<float>(800, 0.5f));
}

class UiElementsTest : public EngineTest {
  protected:
    // The mixer outlives a test. Without the reset, the sound effects volume lowered to its
    // minimum in the first test would carry over into later ones.
    void TearDown() override {
        AudioMixer::Main().Reset();
        EngineTest::TearDown();
    }
};

TEST_F(UiElementsTest, AButtonWithTheClickSoundPlaysItThroughTheSoundEffectsGroup) {
    auto* sound = GameObject::Create("BackgroundSound")->AddComponent<BackgroundSound>();
    sound->clickUISound = Click();
    sound->clickUIVolume = 0.5f;
    GameObject* buttonObj = GameObject::Create("Button");
    auto* button = buttonObj->AddComponent<ui::Button>();
    auto* clickSound = buttonObj->AddComponent<UIButtonSound>();
    Frames(1);
    ASSERT_NE(sound->audioSource, nullptr);
    EXPECT_EQ(sound->audioSource->outputAudioMixerGroup,
              AudioMixer::Main().FindGroup(AudioMixer::kSfxGroup));
    EXPECT_FALSE(sound->audioSource->isPlaying()) << "nothing plays before a click";

    button->onClick.Emit();
    EXPECT_TRUE(sound->audioSource->isPlaying());
    // The gain before the change serves as the reference, so clickUIVolume and other constant
    // factors cancel out. A factor of 1e-3 means a drop of at least 60 dB.
    const float loud = sound->audioSource->SourceGain(nullptr);
    AudioMixer::Main().SetFloat(AudioMixer::kSfxVolume, AudioMixer::kMinDecibels);
    EXPECT_LT(sound->audioSource->SourceGain(nullptr), loud * 1e-3f) << "follows sfxVolume";

    // The first click may still be playing, so it is stopped before the disabled component is
    // tried.
    sound->audioSource->Stop();
    clickSound->SetEnabled(false);
    Frames(1);
    button->onClick.Emit();
    EXPECT_FALSE(sound->audioSource->isPlaying()) << "a disabled click sound stays silent";
}

TEST_F(UiElementsTest, AButtonThatClosesItsOwnWindowStillClicks) {
    auto* sound = GameObject::Create("BackgroundSound")->AddComponent<BackgroundSound>();
    sound->clickUISound = Click();
    GameObject* window = GameObject::Create("Window");
    GameObject* buttonObj = GameObject::Create("Close", window->transform());
    auto* button = buttonObj->AddComponent<ui::Button>();
    // This handler is connected before UIButtonSound is added, so the sound has to work even when
    // the window holding the button has already been switched off during the same click.
    Connection closes = button->onClick.Connect([&] { window->SetActive(false); });
    buttonObj->AddComponent<UIButtonSound>();
    Frames(1);
    button->onClick.Emit();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_TRUE(sound->audioSource->isPlaying());
}

TEST_F(UiElementsTest, ClicksWithoutAClipOrABackgroundSoundAreSilent) {
    GameObject* buttonObj = GameObject::Create("Button");
    auto* button = buttonObj->AddComponent<ui::Button>();
    buttonObj->AddComponent<UIButtonSound>();
    Frames(1);
    button->onClick.Emit();  // no background sound at all
    auto* sound = GameObject::Create("BackgroundSound")->AddComponent<BackgroundSound>();
    Frames(1);
    button->onClick.Emit();
    EXPECT_FALSE(sound->audioSource->isPlaying());
    GameObject::Create("Lonely")->AddComponent<UIButtonSound>();  // no button: nothing to hear
}

TEST_F(UiElementsTest, ABillboardShowsItsFrontToTheCamera) {
    GameObject* camObj = GameObject::Create("Camera");
    camObj->AddComponent<render::Camera>();
    GameObject* panel = GameObject::Create("Panel");
    panel->AddComponent<UI_Billboard>();
    panel->transform()->SetPosition({1, 1, 1});
    struct Case {
        Vec3 camera, forward;
    } cases[] = {
        {{1, 1, -9}, {0, 0, 1}},        // straight ahead: faces away along the view
        {{4, 5, 1}, {-0.6f, 0.8f, 0}},  // above and to the side: mirrored horizontally only
    };
    // The panel stands at (1, 1, 1). For the second camera the offset is (3, 4, 0) with length 5,
    // so the direction to it is (0.6, 0.8, 0), and negating only the horizontal part gives (-0.6,
    // 0.8, 0).
    for (const Case& c : cases) {
        camObj->transform()->SetPosition(c.camera);
        Frames(1);
        const Vec3 f = panel->transform()->forward();
        EXPECT_NEAR(f.x, c.forward.x, 1e-4f);
        EXPECT_NEAR(f.y, c.forward.y, 1e-4f);
        EXPECT_NEAR(f.z, c.forward.z, 1e-4f);
    }
    // Destroy takes effect with the frame, so the reference direction is read after one frame
    // without a camera and compared after another.
    Object::Destroy(camObj);
    Frames(1);
    const Vec3 kept = panel->transform()->forward();
    Frames(1);
    EXPECT_NEAR(panel->transform()->forward().x, kept.x, 1e-6f) << "no camera: left as it is";
}

}  // namespace
