/*
 * Tests the weighted choice of a promoted game and the panel that goes with it. The fixture gives
 * the controller one panel for each of four games; Choose then draws an entry, shows its panel and
 * returns the panel's index, or -1 when there is nothing to show. The platform check is tested
 * apart from that, by running a frame under a different device setting.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/platform/platform.hpp"
#include "engine/scene/game_object.hpp"
#include "game/ui/cross_promo.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using GameId = AdManager::CrossPromoItem::GameId;

class CrossPromoTest : public EngineTest {
  protected:
    // A controller over one panel per game, in GameId order.
    CrossPromoController* Make(const char* platform = "Android") {
        eng::GameObject* root = eng::GameObject::Create("CrossPromo");
        promo = root->AddComponent<CrossPromoController>();
        promo->platform = platform;
        // Panels are added in enum order, so the index returned by Choose equals the game's number
        // and can be used to index the counters.
        for (int g = 0; g < 4; ++g) {
            eng::GameObject* panel = eng::GameObject::Create("Panel", root->transform());
            promo->crossPromoPanels.push_back({panel, static_cast<GameId>(g)});
        }
        return promo;
    }
    int ActivePanels() const {
        int n = 0;
        for (auto& p : promo->crossPromoPanels)
            n += p.panel->activeSelf() ? 1 : 0;
        return n;
    }
    void TearDown() override {
        eng::platform::Platform::Reset();
        EngineTest::TearDown();
    }
    CrossPromoController* promo = nullptr;
};

TEST_F(CrossPromoTest, EntriesAreDrawnInProportionToTheirWeightAndNonPositiveOnesNever) {
    Make();
    // With no positive weight there is nothing to draw from, so no panel may be active either.
    EXPECT_EQ(promo->Choose({{GameId::Dornick, 0}, {GameId::Brasket, 0}}), -1);
    EXPECT_EQ(ActivePanels(), 0);

    std::array<int, 4> shown{};
    const std::vector<AdManager::CrossPromoItem> entries = {
        {GameId::Quillmere, 1}, {GameId::Dornick, 0}, {GameId::Mirrowen, 3}, {GameId::Brasket, -2}};
    for (int i = 0; i < 4000; ++i) {
        const int panel = promo->Choose(entries);
        ASSERT_GE(panel, 0);
        ++shown[panel];
        // Checked after each draw, so a panel left on from the draw before would be noticed.
        ASSERT_EQ(ActivePanels(), 1);
    }
    EXPECT_EQ(shown[1], 0);
    EXPECT_EQ(shown[3], 0);
    // The positive weights are 1 and 3, so about 1000 and 3000 of the 4000 draws are expected, a
    // ratio of 3. Its standard deviation is about 0.11, so the tolerance allows for roughly three
    // of them.
    EXPECT_NEAR(static_cast<double>(shown[2]) / shown[0], 3.0, 0.35);
}

TEST_F(CrossPromoTest, ADrawnGameWithoutAPanelShowsNone) {
    Make();
    promo->crossPromoPanels.resize(2);  // Quillmere and Dornick only
    EXPECT_EQ(promo->Choose({{GameId::Brasket, 1}}), -1);
    EXPECT_EQ(ActivePanels(), 0);
}

TEST_F(CrossPromoTest, OnAnotherPlatformTheWholeAreaHides) {
    // The device reports ios while the controller is set to Android; the mismatch has hidden the
    // controller's own object by the end of the first frame.
    eng::platform::Platform::Load(eng::Json::parse(R"({"device": {"platform": "ios"}})"));
    Make("Android");
    Frames(1);
    EXPECT_FALSE(promo->gameObject()->activeSelf());
    EXPECT_EQ(promo->ShownPanel(), -1);
}

}  // namespace
