/*
 * Checks how the setting components turn stored values into effects on the audio mixer, the target
 * frame rate, the interface canvas and the terrain's grass, and what they write back to the
 * settings manager. The fixture registers a manager first; a test may then edit its fields, and
 * Settings() creates the components and runs one frame in which the stored values are applied.
 * Later changes go through the Instance() of a component. Log messages are collected during the
 * test, so a replaced value can also be checked as reported.
 */
#include "game/services/setting_singletons.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/services/settings_manager.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A registered settings manager and one object with every setting, under a root with the
// interface canvas; no save manager, so each setting applies as soon as it starts.
class SettingSingletonsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        settings = eng::GameObject::Create("SettingsManager")->AddComponent<SettingsManager>();
        // Registration comes before any setting component exists, so the values a test writes into
        // this manager are the ones applied.
        ASSERT_TRUE(ManagerSingleton<SettingsManager>::TryRegisterInstance(settings));
        root = eng::GameObject::Create("UIRoot");
        canvas = root->AddComponent<eng::ui::Canvas>();
        // The callback captures this fixture, so TearDown has to remove it by logId before the
        // fixture is destroyed.
        logId = eng::Log::AddCallback([this](const std::string& m, const std::string&,
                                             eng::LogType) { messages.push_back(m); });
    }
    void TearDown() override {
        eng::Log::RemoveCallback(logId);
        ManagerSingleton<SettingsManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    eng::GameObject* Settings() {
        eng::GameObject* go = eng::GameObject::Create("Settings", root->transform());
        go->AddComponent<FpsSetting>();
        go->AddComponent<GrassSetting>();
        go->AddComponent<UISizeSetting>();
        go->AddComponent<VolumeSetting>();
        go->AddComponent<MusicSetting>();
        go->AddComponent<JoystickSetting>();
        // The components apply the stored values in this frame, so a test that needs special
        // values must write them before calling Settings().
        Frames(1);
        return go;
    }
    static float Db(const char* parameter) {
        // Starts at 1, which no test here expects, so a read that leaves it untouched cannot pass
        // for 0 or -80 dB.
        float db = 1;
        EXPECT_TRUE(eng::AudioMixer::Main().GetFloat(parameter, db));
        return db;
    }
    bool Logged(const std::string& part) const {
        for (const std::string& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    SettingsManager* settings = nullptr;
    eng::GameObject* root = nullptr;
    eng::ui::Canvas* canvas = nullptr;
    std::vector<std::string> messages;
    int logId = 0;
};

TEST_F(SettingSingletonsTest, StoredValuesOutsideTheRangeAreAppliedClamped) {
    settings->curVolume = 1.7f;
    settings->curMusic = -1;
    // 0.999 lands just under the 60 that a value of 1 gives, and the fraction is dropped, hence 59
    // below.
    settings->curMaxFps = 0.999f;
    settings->curUISize = 1.5f;
    Settings();
    EXPECT_FLOAT_EQ(Db(eng::AudioMixer::kSfxVolume), 0);
    EXPECT_FLOAT_EQ(settings->curVolume, 1) << "volumes are stored clamped";
    EXPECT_FLOAT_EQ(Db(eng::AudioMixer::kMusicVolume), -80);
    EXPECT_FLOAT_EQ(settings->curMusic, 0);
    EXPECT_EQ(eng::Application::targetFrameRate(), 59);
    EXPECT_FLOAT_EQ(settings->curMaxFps, 0.999f) << "the frame rate is stored as given";
    EXPECT_FLOAT_EQ(settings->curUISize, 1.5f);
    EXPECT_FLOAT_EQ(canvas->referenceResolution.x, 1280);
    EXPECT_FLOAT_EQ(canvas->referenceResolution.y, 720);
}

TEST_F(SettingSingletonsTest, ANonFiniteValueTakesTheDefaultAndIsLogged) {
    Settings();
    // SettingsValues::TargetFps turns NaN into its lower bound, so a rate of 60 shows that the
    // default of 1 replaced the NaN before the conversion.
    FpsSetting::Instance()->ChangeFPS(kNaN);
    EXPECT_FLOAT_EQ(settings->curMaxFps, 1);
    EXPECT_EQ(eng::Application::targetFrameRate(), 60);
    EXPECT_TRUE(Logged(std::string(SettingsManager::kNotFinite) + "curMaxFps"));
    VolumeSetting::Instance()->ChangeVolume(kNaN);
    EXPECT_FLOAT_EQ(settings->curVolume, 1);
    EXPECT_FLOAT_EQ(Db(eng::AudioMixer::kSfxVolume), 0);
    // A NaN with the opposite sign bit must be caught in the same way.
    MusicSetting::Instance()->ChangeMusicVolume(-kNaN);
    EXPECT_FLOAT_EQ(settings->curMusic, 1);
    UISizeSetting::Instance()->ChangeUISize(kNaN);
    EXPECT_FLOAT_EQ(canvas->referenceResolution.x, 1280);
    GrassSetting::Instance()->ChangeGrass(kNaN);
    EXPECT_FLOAT_EQ(settings->curGrass, 0.2f);
}

TEST_F(SettingSingletonsTest, GrassScalesTheTerrainsAuthoredGrassAndOnlyStoresWithoutOne) {
    Settings();
    GrassSetting* grass = GrassSetting::Instance();
    grass->ChangeGrass(0.5f);
    EXPECT_FLOAT_EQ(settings->curGrass, 0.5f);
    EXPECT_FLOAT_EQ(grass->AppliedDensity(), -1) << "no terrain: only stored";

    auto* terrain = eng::GameObject::Create("Terrain")->AddComponent<eng::render::Terrain>();
    terrain->grassDensity = 0.8f;
    // The authored 0.8 belongs to density 0.18, the result for value 0.2, so the blades are 0.8 *
    // density / 0.18. The order matters: 0.1 follows a case that left the terrain at 0, and still
    // gives about 0.62, which works only if scaling starts from the authored amount and not from
    // the current one.
    struct Case {
        float value, density, blades;
    } cases[] = {{0.2f, 0.18f, 0.8f},
                 {0.09f, 0, 0},
                 {0.1f, 0.14f, 0.8f * 0.14f / 0.18f},
                 {1, 0.5f, 0.8f * 0.5f / 0.18f}};
    for (const Case& c : cases) {
        // Read anew for each case, because the version must rise even when the density stays the
        // same, as in the first case.
        const int version = terrain->version;
        grass->ChangeGrass(c.value);
        EXPECT_NEAR(grass->AppliedDensity(), c.density, 1e-6) << c.value;
        EXPECT_NEAR(terrain->grassDensity, c.blades, 1e-5) << c.value;
        EXPECT_GT(terrain->version, version) << "the terrain is rebuilt";
    }
}

TEST_F(SettingSingletonsTest, TheJoystickChangeIsStoredAndAnnounced) {
    Settings();
    int raised = 0;
    eng::Connection c =
        JoystickSetting::Instance()->JoystickTypeChangeEvent.Connect([&] { ++raised; });
    JoystickSetting::Instance()->ChangeJoystickType(JoystickType::Fixed);
    EXPECT_EQ(settings->curJoystickType, JoystickType::Fixed);
    EXPECT_EQ(raised, 1);
}

}  // namespace
