#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "game/world/teleport_enviroment_setting.hpp"
#include "tests/game/world/places_fixture.hpp"

namespace places_testing {
namespace {

using eng::render::DirectionalLight;
using eng::render::PrimitiveRenderer;
using eng::render::RenderSettings;

// A scene with outdoor scenery (a renderer, a switched-off renderer and the sun) under its one
// "Environment" root, a hole room with a renderer and its own light, and the scene's render
// settings beside the look.
class EnviromentTest : public PlacesTest {
  protected:
    void SetUp() override {
        PlacesTest::SetUp();
        Launch();
        eng::GameObject* env = eng::GameObject::Create("Environment");
        tree = eng::GameObject::Create("Tree", env->transform())->AddComponent<PrimitiveRenderer>();
        stump =
            eng::GameObject::Create("Stump", env->transform())->AddComponent<PrimitiveRenderer>();
        stump->SetEnabled(false);
        sun = eng::GameObject::Create("Sun", env->transform())->AddComponent<DirectionalLight>();
        eng::GameObject* room = eng::GameObject::Create("Rooms");
        floor =
            eng::GameObject::Create("Floor", room->transform())->AddComponent<PrimitiveRenderer>();
        lamp = eng::GameObject::Create("Lamp", room->transform())->AddComponent<DirectionalLight>();
        eng::GameObject* lookObject = eng::GameObject::Create("Look");
        settings = lookObject->AddComponent<RenderSettings>();
        look = lookObject->AddComponent<TeleportEnviromentSetting>();
        look->holeObjects = {eng::Ref<eng::GameObject>(room)};
        look->holeSkyColor = {0.2f, 0.1f, 0.1f, 1};
        look->holeEquatorColor = {0.3f, 0.1f, 0.1f, 1};
        look->holeGroundColor = {0.4f, 0.1f, 0.1f, 1};
        look->forestSkyColor = {0.5f, 0.6f, 0.9f, 1};
        look->forestEquatorColor = {0.6f, 0.6f, 0.6f, 1};
        look->forestGroundColor = {0.7f, 0.5f, 0.3f, 1};
        look->skyBoxMat.zenithColor = {0.1f, 0.3f, 0.9f, 1};
    }
    // The three ambient colours' red parts (sky, equator, ground).
    std::vector<float> AmbientReds() const {
        return {settings->ambientSkyColor.r, settings->ambientEquatorColor.r,
                settings->ambientGroundColor.r};
    }
    RenderSettings* settings = nullptr;
    PrimitiveRenderer *tree = nullptr, *stump = nullptr, *floor = nullptr;
    DirectionalLight *sun = nullptr, *lamp = nullptr;
    TeleportEnviromentSetting* look = nullptr;
};

TEST_F(EnviromentTest, GoingUndergroundShowsTheHoleAndHidesTheForest) {
    MakePlayer();  // the look was made before the player: it waits for the announcement
    EXPECT_FALSE(look->IsUnderground());
    ASSERT_TRUE(settings->skybox.has_value());
    EXPECT_FLOAT_EQ(settings->skybox->zenithColor.b, 0.9f);
    EXPECT_TRUE(settings->fog);
    EXPECT_EQ(AmbientReds(), (std::vector<float>{0.5f, 0.6f, 0.7f}));
    EXPECT_TRUE(tree->enabled());
    EXPECT_FALSE(floor->enabled());
    EXPECT_FALSE(lamp->enabled());

    player->SetCurLocation(LocationType::ForestHole_Lobby);
    EXPECT_TRUE(look->IsUnderground());
    EXPECT_FALSE(tree->enabled());
    EXPECT_FALSE(sun->enabled());
    EXPECT_TRUE(floor->enabled());
    EXPECT_TRUE(lamp->enabled());
    EXPECT_FALSE(settings->skybox.has_value());
    EXPECT_FALSE(settings->fog);
    EXPECT_EQ(AmbientReds(), (std::vector<float>{0.2f, 0.3f, 0.4f}));

    // Between rooms nothing changes; a component switched off by hand stays as it is.
    floor->SetEnabled(false);
    player->SetCurLocation(LocationType::ForestHole_Storage);
    EXPECT_FALSE(floor->enabled());

    player->SetCurLocation(LocationType::Forest);
    EXPECT_TRUE(tree->enabled());
    EXPECT_TRUE(sun->enabled());
    EXPECT_FALSE(stump->enabled());  // it was off when the player appeared
    EXPECT_FALSE(lamp->enabled());
    EXPECT_TRUE(settings->skybox.has_value());
    EXPECT_TRUE(settings->fog);
    EXPECT_EQ(AmbientReds(), (std::vector<float>{0.5f, 0.6f, 0.7f}));
}

TEST_F(EnviromentTest, ALookMadeAfterThePlayerAppliesTheSavedLocationAtOnce) {
    player->SetCurLocation(LocationType::House_Bedroom);
    MakePlayer();
    settings->fog = true;
    auto* late = eng::GameObject::Create("Late")->AddComponent<TeleportEnviromentSetting>();
    EXPECT_TRUE(late->IsUnderground());
    EXPECT_FALSE(tree->enabled());
    // With no settings of its own it switches the scene's.
    EXPECT_FALSE(settings->fog);
    EXPECT_FALSE(settings->skybox.has_value());
}

TEST_F(EnviromentTest, ASecondEnvironmentRootIsReportedAndTheForestNeverHides) {
    eng::GameObject::Create("Environment");
    eng::LogCapture log;
    MakePlayer();
    EXPECT_TRUE(log.Contains("должен быть ровно один корневой объект Environment. Найдено: 2.",
                             eng::LogType::Error));
    EXPECT_EQ(look->CachedOutsideComponents(), 0);
    player->SetCurLocation(LocationType::ForestHole_Lobby);
    EXPECT_TRUE(tree->enabled());
    EXPECT_TRUE(floor->enabled());
}

}  // namespace
}  // namespace places_testing
