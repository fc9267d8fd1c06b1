/*
 * Checks when the mouse counts as hidden while its trigger capsule overlaps trigger boxes on the
 * hiding layer. The fixture records each change event in raised, so the tests can compare both the
 * current state and the exact sequence of changes. Bodies are placed by writing the transform and
 * then running frames, since overlaps are found during the frame step and not by the move itself.
 */
#include "game/player/player_hide.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using eng::Vec3;

// A mouse-sized trigger volume with the hiding component, and hiding places around x = 0.
class PlayerHideTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        eng::GameObject* go = eng::GameObject::Create("Mouse");
        go->SetLayer(Layer("Player"));
        // Starting 20 units away keeps spots created around x = 0 from overlapping the mouse
        // before the test moves it.
        go->transform()->SetPosition(kAway);
        auto* volume = go->AddComponent<eng::CapsuleCollider>();
        volume->isTrigger = true;
        volume->radius = 0.34f;
        volume->height = 0.7f;
        hide = go->AddComponent<PlayerHide>();
        events = hide->HideEvent.Connect([this](bool hidden) { raised.push_back(hidden); });
        Step();
    }
    eng::BoxCollider* Spot(const std::string& name, Vec3 center,
                           const char* layer = PlayerHide::kHideLayerName) {
        eng::BoxCollider* b = Box(name, center, {2, 1.2f, 2}, layer);
        b->isTrigger = true;
        // Box refreshed the collider before the trigger flag was set, so it is refreshed again.
        b->Refresh();
        return b;
    }
    void MoveTo(Vec3 p) {
        hide->transform()->SetPosition(p);
        Step(2);
    }

    static constexpr Vec3 kAway{20, 0.5f, 0};
    PlayerHide* hide = nullptr;
    eng::Connection events;
    std::vector<bool> raised;
};

TEST_F(PlayerHideTest, OverlappingSpotsHideOnceAndUnhideWhenTheLastIsLeft) {
    Spot("GrassA", {0, 0.6f, 0});
    Spot("GrassB", {1.5f, 0.6f, 0});  // overlaps A between x = 0.5 and 1
    // The capsule spans x = 0.41 to 1.09 here, which overlaps both A (-1 to 1) and B (0.5 to 2.5).
    MoveTo({0.75f, 0.5f, 0});
    EXPECT_TRUE(hide->IsHidden());
    EXPECT_EQ(hide->HideCollidersCount(), 2u) << "inside both";
    EXPECT_EQ(raised, std::vector<bool>{true}) << "raised once for both";

    // Leaving B raises nothing because A still holds the mouse: at x = -0.6 the capsule spans
    // -0.94 to -0.26.
    MoveTo({-0.6f, 0.5f, 0});  // only A
    EXPECT_TRUE(hide->IsHidden());
    EXPECT_EQ(raised.size(), 1u);

    MoveTo(kAway);
    EXPECT_FALSE(hide->IsHidden());
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

// This spot comes from the same helper as the hiding places and differs from them in its layer, so
// the layer alone decides the result.
TEST_F(PlayerHideTest, TriggersOnOtherLayersDoNotHide) {
    Spot("Water", {0, 0.6f, 0}, "Water");
    MoveTo({0, 0.5f, 0});
    EXPECT_FALSE(hide->IsHidden());
    EXPECT_TRUE(raised.empty());
}

// A hiding place that goes away while the mouse is inside must not leave it hidden for ever.
struct GoneCase {
    const char* name;
    void (*remove)(eng::BoxCollider*);
};

class PlayerHideGoneTest : public PlayerHideTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(PlayerHideGoneTest, ASpotThatGoesAwayWhileInsideCountsAsLeft) {
    eng::BoxCollider* grass = Spot("Grass", {0, 0.6f, 0});
    MoveTo({0, 0.5f, 0});
    // Asserted first, since being unhidden later proves nothing if the spot never took effect.
    ASSERT_TRUE(hide->IsHidden());
    // The mouse stays put, so the un-hiding has to come from the spot's disappearance and not from
    // movement.
    GetParam().remove(grass);
    Step(2);
    EXPECT_FALSE(hide->IsHidden());
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayerHideGoneTest,
    ::testing::Values(GoneCase{"ColliderDisabled",
                               [](eng::BoxCollider* c) { c->SetEnabled(false); }},
                      GoneCase{"ObjectDeactivated",
                               [](eng::BoxCollider* c) { c->gameObject()->SetActive(false); }},
                      GoneCase{"ObjectDestroyed",
                               [](eng::BoxCollider* c) { eng::Object::Destroy(c->gameObject()); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The mouse does not move here either; a spot that returns around it must count as a new entry,
// which gives the third event.
TEST_F(PlayerHideTest, ASpotEnabledAgainHidesAgain) {
    eng::BoxCollider* grass = Spot("Grass", {0, 0.6f, 0});
    MoveTo({0, 0.5f, 0});
    grass->SetEnabled(false);
    Step(2);
    grass->SetEnabled(true);
    Step(2);
    EXPECT_TRUE(hide->IsHidden());
    EXPECT_EQ(raised, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace player_test
