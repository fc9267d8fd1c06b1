/*
 * Tests two developer aids: a view that lists held items with their holders, and a tester that
 * shows player models in turn. The view copies the state of the static ItemHoldRegistry into
 * sorted lists when it is enabled and follows the changes while it stays enabled, so the tests
 * alter the registry and read the lists back. The model tester is configured while its object is
 * inactive, starts on activation and is then stepped frame by frame.
 */
#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/player/item_hold_registry_debug_view.hpp"
#include "game/player/player_model_swap_tester.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

// A holder that is a scene object, and one that is not.
class HolderComponent : public eng::Component, public IItemHolder {};
struct PlainHolder : IItemHolder {};

class HoldDebugViewTest : public PlayerWorldTest {
  protected:
    void TearDown() override {
        // The registry is static and outlives a test, so holds left in it would show up in the
        // next one. They are released before the base class takes the world down.
        ItemHoldRegistry::ReleaseAll();
        PlayerWorldTest::TearDown();
    }
    Item* MakeItem(const std::string& name) {
        eng::GameObject* go = eng::GameObject::Create(name);
        eng::GameObject::Create("Mesh", go->transform())->AddComponent<eng::SphereCollider>();
        Item* item = go->AddComponent<Item>();
        item->Setup([](Item*) {}, false);
        return item;
    }
    HolderComponent* MakeHolder(const std::string& name) {
        return eng::GameObject::Create(name)->AddComponent<HolderComponent>();
    }
    // Writes each entry as item@holder in the view's own order, so one comparison checks names,
    // holders and sorting. A missing holder becomes a dash, as in Corn@-.
    static std::vector<std::string> ItemNames(const ItemHoldRegistryDebugView& v) {
        std::vector<std::string> names;
        for (const auto& d : v.HeldItems())
            names.push_back(d.item->GetName() + (d.holder ? "@" + d.holder->GetName() : "@-"));
        return names;
    }
};

TEST_F(HoldDebugViewTest, ListsItemsAndHoldersSortedByNameAndFollowsEveryChange) {
    HolderComponent* wife = MakeHolder("Wife");
    HolderComponent* child = MakeHolder("Child");
    PlainHolder plain;
    Item* seed = MakeItem("Seed");
    Item* acorn = MakeItem("acorn");  // ordinal order: capitals first
    Item* berry = MakeItem("Berry");
    Item* corn = MakeItem("Corn");
    ASSERT_TRUE(ItemHoldRegistry::TryHold(seed, wife));
    ASSERT_TRUE(ItemHoldRegistry::TryHold(acorn, child));
    ASSERT_TRUE(ItemHoldRegistry::TryHold(berry, wife));
    ASSERT_TRUE(ItemHoldRegistry::TryHold(corn, &plain));

    // The view is created after the four holds, so it has to read what the registry already
    // contains and not just wait for changes.
    auto* view = eng::GameObject::Create("DevViews")->AddComponent<ItemHoldRegistryDebugView>();
    EXPECT_EQ(ItemNames(*view),
              (std::vector<std::string>{"Berry@Wife", "Corn@-", "Seed@Wife", "acorn@Child"}));
    ASSERT_EQ(view->HoldersCount(), 2) << "a holder that is no component has no record";
    EXPECT_EQ(view->Holders()[0].holder.Get(), child);
    EXPECT_EQ(view->Holders()[1].holder.Get(), wife);
    // Items are sorted within a holder as well: the seed was held first but comes after the berry.
    ASSERT_EQ(view->Holders()[1].items.size(), 2u);
    EXPECT_EQ(view->Holders()[1].items[0].Get(), berry);
    EXPECT_EQ(view->Holders()[1].items[1].Get(), seed);

    ItemHoldRegistry::Release(acorn);
    EXPECT_EQ(view->HeldItemsCount(), 3);
    // A holder's record goes with its last item. Wife remains, and the plain holder never had a
    // record.
    EXPECT_EQ(view->HoldersCount(), 1) << "the child holds nothing now";

    view->SetEnabled(false);
    EXPECT_EQ(view->HeldItemsCount(), 0);
    EXPECT_EQ(view->HoldersCount(), 0);
    // The release goes unseen, so the list after enabling is right only if the view reads the
    // registry afresh instead of bringing back its old entries.
    ItemHoldRegistry::Release(seed);  // not followed while disabled
    view->SetEnabled(true);
    EXPECT_EQ(ItemNames(*view), (std::vector<std::string>{"Berry@Wife", "Corn@-"}));
}

TEST_F(HoldDebugViewTest, HolderColoursComeFromTheInstanceId) {
    const eng::Color none = ItemHoldRegistryDebugView::GetHolderColor(nullptr);
    EXPECT_FLOAT_EQ(none.r, 1.0f) << "hue 0 without a holder";
    // Full brightness with a saturation of 0.65 leaves 1 - 0.65 = 0.35 in the weakest channels.
    EXPECT_NEAR(none.g, 0.35f, 1e-5f);
    EXPECT_NEAR(none.b, 0.35f, 1e-5f);
    HolderComponent* a = MakeHolder("A");
    const eng::Color c = ItemHoldRegistryDebugView::GetHolderColor(a);
    // The hue depends on the instance id, so the test cannot name the channels. At this saturation
    // and brightness the largest is 1 and the smallest 0.35 for every hue.
    EXPECT_FLOAT_EQ(std::max({c.r, c.g, c.b}), 1.0f);
    EXPECT_NEAR(std::min({c.r, c.g, c.b}), 0.35f, 1e-5f);
}

class ModelSwapTesterTest : public PlayerWorldTest {
  protected:
    static eng::PrefabRef Model(const std::string& path) {
        std::string error;
        auto p = eng::Prefab::Load(path, error);
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // prefab cannot do.
        EXPECT_TRUE(p) << error;
        return p;
    }
};

TEST_F(ModelSwapTesterTest, ShowsTheModelsInTurnEveryFiveSecondsSkippingEmptyEntries) {
    eng::RegisterAnimComponents();
    eng::GameObject* go = eng::GameObject::Create("SwapTester");
    // Kept inactive so that the controller, the models and the speed are in place before the
    // tester starts. Activation then shows model 0 and passes the speed to the animator at once.
    go->SetActive(false);
    auto* animator = go->AddComponent<eng::Animator>();
    std::string error;
    // The controller has to declare forwardSpeed, the parameter that is read back below; its
    // single state plays no part in the checks.
    animator->SetRuntimeAnimatorController(
        eng::RuntimeAnimatorController::FromJson(eng::Json::parse(R"({"name": "T", "parameters": [
            {"name": "speed", "type": "Float"}, {"name": "forwardSpeed", "type": "Float"}],
            "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})"),
                                                 "inline", error));
    auto* tester = go->AddComponent<PlayerModelSwapTester>();
    tester->models = {Model("prefabs/skins/Mouse.json"), nullptr,
                      Model("prefabs/skins/MouseWhite.json")};
    tester->speed = 0.5f;
    go->SetActive(true);
    EXPECT_EQ(tester->CurModelIndex(), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("forwardSpeed"), 0.5f);

    // Frame by frame: each model stays 5 s (300 frames), give or take the rounding of one frame.
    int lastSwap = 0;
    // The list has a null at index 1, so the turn goes from 0 to 2, wraps round to 0 and reaches 2
    // again.
    for (int next : {2, 0, 2}) {
        eng::GameObject* before = tester->CurModelInstance();
        int frame = lastSwap;
        // The swap is recognised by a new instance. The limit of 400 frames ends the wait if none
        // comes, and the checks below then fail.
        while (tester->CurModelInstance() == before && frame < lastSwap + 400) {
            Step();
            ++frame;
        }
        EXPECT_NEAR(frame - lastSwap, 300, 1);
        EXPECT_EQ(tester->CurModelIndex(), next);
        Step();  // the previous model goes at the end of the frame it was replaced in
        ++frame;
        EXPECT_EQ(go->transform()->childCount(), 1) << "the previous model is gone";
        lastSwap = frame - 1;
    }
}

}  // namespace
}  // namespace player_test
