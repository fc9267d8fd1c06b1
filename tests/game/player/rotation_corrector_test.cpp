/*
 * Drops small character controllers onto boxes and checks the ground normal each corrector
 * computes and the tilt it applies. Body puts a controller and a corrector on one object and
 * remembers the controller; PressDown pushes the remembered controllers down, and Step advances
 * the world. The tests alternate the two ten times, because the bodies start above the surface and
 * have to sink onto it.
 */
#include "game/player/rotation_corrector.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using eng::Vec3;

class RotationCorrectorTest : public PlayerWorldTest {
  protected:
    // A controller body resting on the ground below `at`, with a corrector.
    RotationCorrector* Body(Vec3 at) {
        eng::GameObject* go = eng::GameObject::Create("Creature");
        go->SetLayer(Layer("AI"));
        go->transform()->SetPosition(at);
        auto* cc = go->AddComponent<eng::CharacterController>();
        cc->radius = 0.4f;
        cc->height = 0.8f;
        cc->Refresh();
        auto* rc = go->AddComponent<RotationCorrector>();
        bodies.push_back(cc);
        return rc;
    }
    void PressDown() {
        // Ten rounds of 0.2 allow 2 units of travel, more than the 1.5 between the highest start
        // and the centre of its slope.
        for (auto* cc : bodies)
            cc->Move({0, -0.2f, 0});
    }
    std::vector<eng::CharacterController*> bodies;
};

// Each corrector keeps its own normal: two bodies on different slopes tilt differently.
TEST_F(RotationCorrectorTest, EachInstanceTiltsTowardsItsOwnSurface) {
    const eng::Quat left = eng::Quat::AngleAxis(20, Vec3::Forward());
    Box("LeftSlope", {-10, 0, 0}, {8, 1, 8}, "Terrain", left);
    Box("Flat", {10, -0.5f, 0}, {8, 1, 8}, "Terrain");
    RotationCorrector* tilted = Body({-10, 1.5f, 0});
    RotationCorrector* flat = Body({10, 0.5f, 0});
    Step();
    for (int i = 0; i < 10; ++i) {
        PressDown();
        Step();
    }
    EXPECT_NEAR(eng::Angle(tilted->CalcNormal(), Vec3::Up()), 20.0f, 1.0f);
    EXPECT_NEAR(eng::Angle(flat->CalcNormal(), Vec3::Up()), 0.0f, 1e-3f);
    EXPECT_NEAR(eng::Angle(tilted->transform()->up(), Vec3::Up()), 20.0f, 1.0f);
    EXPECT_NEAR(flat->transform()->up().y, 1.0f, 1e-4f);
}

TEST_F(RotationCorrectorTest, TheTiltIsLimitedAndOtherLayersAreIgnored) {
    const eng::Quat steep = eng::Quat::AngleAxis(30, Vec3::Forward());
    Box("Steep", {0, 0, 0}, {8, 1, 8}, "Terrain", steep);
    // The same 30 degree slope as Steep but on the Default layer, so only the layer can explain
    // why this normal stays vertical.
    Box("Wall", {30, 0, 0}, {8, 1, 8}, "Default", steep);
    RotationCorrector* limited = Body({0, 1.5f, 0});
    limited->rotateLimit = 10.0f;
    RotationCorrector* ignoring = Body({30, 1.5f, 0});
    Step();
    for (int i = 0; i < 10; ++i) {
        PressDown();
        Step();
    }
    EXPECT_NEAR(eng::Angle(limited->CalcNormal(), Vec3::Up()), 10.0f, 1e-2f);
    EXPECT_NEAR(ignoring->CalcNormal().y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace player_test
