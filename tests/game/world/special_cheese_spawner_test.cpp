/*
 * Follows golden cheeses from authored points through the saved flags to the finished collection.
 * In the items manager's list a true flag means that the cheese at that point is still there, and
 * a false one that it is taken. Tests set the flags, build a spawner with Make and call
 * Initialize, which shows the cheeses that remain; picking one then updates the flags and raises
 * the change event counted here.
 */
#include "game/world/special_cheese_spawner.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "game/items/special_cheese.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/spawn_point.hpp"
#include "tests/game/world/spawner_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

namespace spawner_testing {
namespace {

class SpecialCheeseSpawnerTest : public SpawnerTest {
  protected:
    void SetUp() override {
        SpawnerTest::SetUp();
        eng::GameObject* m = testing_support::BuildManagersObject();
        Managers::ResolveManagers(m);
        items = Managers::items();
        connection = items->GoldCheeseChanged.Connect([this](ItemsManager&) { ++changes; });
    }
    // Undoes SetUp in reverse: the connection is dropped while the items manager still exists, and
    // the managers are cleared before the engine is torn down.
    void TearDown() override {
        connection = {};
        Managers::ClearRegistrations();
        SpawnerTest::TearDown();
    }
    // A spawner whose `n` points lie two levels deep (a group of five under it each).
    SpecialCheeseSpawner* Make(int n) {
        eng::GameObject* obj = eng::GameObject::Create("GoldCheese");
        eng::Transform* group = nullptr;
        for (int i = 0; i < n; ++i) {
            if (i % 5 == 0) group = eng::GameObject::Create("Group", obj->transform())->transform();
            auto* p = eng::GameObject::Create("Point", group);
            // The x position equals the point's index, so a test can tell from a cheese's place
            // which point it belongs to.
            p->transform()->SetPosition({static_cast<float>(i), 1, 0});
            p->AddComponent<SpawnPoint>();
        }
        // This local hides the fixture's item spawner of the same name. Its template and pool must
        // be set before a test calls Initialize.
        auto* spawner = obj->AddComponent<SpecialCheeseSpawner>();
        spawner->cheese = Template("TestGoldCheese");
        spawner->objectPool = eng::GameObject::Create("CheesePool")->transform();
        return spawner;
    }
    int Shown(const SpecialCheeseSpawner& s) const {
        int n = 0;
        // A point whose cheese was already taken at Initialize has no object, hence the null check
        // before asking whether it is active.
        for (int i = 0; i < s.PointsCount(); ++i)
            n += s.CheeseObj(i) && s.CheeseObj(i)->activeSelf();
        return n;
    }
    void Pick(const SpecialCheeseSpawner& s, int index) {
        s.CheeseObj(index)->GetComponent<SpecialCheese>()->PickCheese();
    }

    ItemsManager* items = nullptr;
    eng::Connection connection;
    int changes = 0;
};

// 40 points with 29 taken: the 30th completes the collection, the last ten vanish and count as
// taken, and a new scene start makes none.
TEST_F(SpecialCheeseSpawnerTest, TheThirtiethCheeseCompletesTheCollection) {
    items->goldCheeseState.assign(40, true);
    for (int i = 0; i < 29; ++i)
        items->goldCheeseState[static_cast<size_t>(i)] = false;
    SpecialCheeseSpawner* spawner = Make(40);
    spawner->Initialize();
    EXPECT_EQ(Shown(*spawner), 11);
    EXPECT_EQ(spawner->CheeseObj(0), nullptr);
    EXPECT_EQ(spawner->CheeseObj(29)->transform()->position().x, 29.0f);  // hierarchy order
    Pick(*spawner, 29);
    // One pick raises one event, even though the ten other cheeses vanish with it.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(items->IsGoldCheeseCompleted());
    EXPECT_EQ(Shown(*spawner), 0);
    EXPECT_EQ(std::count(items->goldCheeseState.begin(), items->goldCheeseState.end(), true), 0);
    // The count is 30 and not 40, although all forty flags are now false.
    EXPECT_EQ(items->CurGoldCheese(), 30);

    SpecialCheeseSpawner* next = Make(40);
    next->Initialize();
    EXPECT_EQ(Shown(*next), 0);
}

// The saved flags follow the authored points: cut to fewer points, grown (still there) to more.
TEST_F(SpecialCheeseSpawnerTest, TheSavedFlagsFollowTheNumberOfPoints) {
    struct Case {
        size_t saved;
        int points;
    };
    // All saved flags here mean taken. Going from 40 to 35 keeps 35 of them and shows nothing;
    // from 0 to 30 every point is new and shows a cheese; from 3 to 10 the first 3 stay taken and
    // 7 show.
    for (const Case c : {Case{40, 35}, Case{0, 30}, Case{3, 10}}) {
        items->goldCheeseState.assign(c.saved, false);
        SpecialCheeseSpawner* spawner = Make(c.points);
        spawner->Initialize();
        ASSERT_EQ(items->goldCheeseState.size(), static_cast<size_t>(c.points));
        const int kept = std::min(static_cast<int>(c.saved), c.points);
        EXPECT_EQ(Shown(*spawner), c.points - kept) << c.saved << " -> " << c.points;
    }
}

TEST_F(SpecialCheeseSpawnerTest, OnePickCountsOnce) {
    SpecialCheeseSpawner* spawner = Make(5);
    spawner->Initialize();
    Pick(*spawner, 2);
    // The picked cheese is hidden but can still be reached by its index, so this second call hits
    // the same object and must change neither the count nor the number of events.
    spawner->CheeseObj(2)->GetComponent<SpecialCheese>()->PickCheese();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(items->CurGoldCheese(), 1);
    EXPECT_EQ(Shown(*spawner), 4);
}

}  // namespace
}  // namespace spawner_testing
